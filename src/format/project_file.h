// The project file (.tvp): records of 128 bytes, each a 16-bit little-endian
// byte count and that many Windows-1252 bytes. Records 1 to 45 hold the fixed
// settings, record 46 + i list line i. Open, Save and the reader/writer below
// work on the settings record alone.
#pragma once

#include "core/settings_record.h"
#include "core/messages.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tarvo {

constexpr int kRecordSize = 128;
constexpr int kRecordTextMax = 126;
constexpr int kFixedRecords = 45;
constexpr int kFirstLineRecord = 46;
constexpr int kMaxLastLine = 32767;

// A message for the user (always with an OK button; an empty title means the
// program's title).
using UserMessage = Message;

// Texts of records 1..N (index 0 holds record 1).
using ProjectRecords = QVector<QString>;

// The texts Save writes for these settings: 46 + lastLine records.
ProjectRecords projectRecords(const SettingsRecord &record);

// The name of the setting a record holds, for messages: "the text",
// "the seventh list line", ...
QString recordSettingName(int recordNumber);

// Turns record texts into the bytes of a file (every record whole, zero
// padding). Refuses, with a message naming the setting and writing nothing, a
// text over 126 bytes or with a character Windows-1252 cannot hold.
struct EncodedProject {
    bool ok = false;
    QByteArray bytes;
    UserMessage message;
};
EncodedProject encodeProject(const ProjectRecords &records);

// Reading: every record the settings use is read and checked before anything
// is changed.
struct ProjectReadResult {
    enum Status { Ok, NotFound, Unreadable, Damaged };
    Status status = NotFound;
    ProjectRecords records; // records 1 .. 46 (the fixed settings and the first line)
    int lastLine = 0;       // the checked last line index of record 45
    UserMessage message;    // for every status but Ok
    QByteArray bytes;       // the file's bytes (the checked records are read from them)

    // The text of record n, 1 .. 46 + lastLine (beyond the end of the file: empty).
    QString record(int n) const;
};
// Checks file bytes: a byte count over 126, a record cut off by the end of the
// file, or a last line index that is negative, above 32,767 or beyond the
// records present make the file damaged. Records wholly beyond the end read as
// empty texts.
ProjectReadResult parseProject(const QByteArray &bytes, qint64 fileSize);
ProjectReadResult readProjectFile(const QString &path);

// Open applied to a record: what the editor holds after opening these records.
SettingsRecord applyProject(const SettingsRecord &current, const ProjectReadResult &file);

// Open: the record unchanged and a message when the file is missing ("File not
// found"), unreadable or damaged; otherwise the record after Open.
struct OpenResult {
    bool ok = false;
    SettingsRecord record;
    UserMessage message;
};
OpenResult openProject(const SettingsRecord &current, const QString &path);

// Save: writes a temporary file beside the target and renames it into place
// only when every record is written. On failure the old file is intact and the
// message says why.
struct SaveResult {
    bool ok = false;
    UserMessage message;
};
SaveResult saveProject(const SettingsRecord &record, const QString &path);

// The same for a file named by the system's own bytes (a name that need not be UTF-8).
SaveResult saveProjectAt(const SettingsRecord &record, const QByteArray &nativePath);

// True when Save would write the same project for both records: only what the
// file keeps counts, not the selected tab, the size box, the entry boxes or
// the selected list line.
bool sameProject(const SettingsRecord &a, const SettingsRecord &b);

// The question New, Open and Quit ask before they drop settings no Save has
// kept: Yes saves first, No goes on without saving, Cancel stops the command.
Message saveChangesQuestion();

} // namespace tarvo
