// The project file (.tvp): records of 128 bytes, each a 16-bit little-endian
// byte count and that many bytes of text (at most 126), the rest zero bytes.
// Records 1 to 45 hold the fixed settings, record 46 + i list line i. Open,
// Save and the reader/writer below work on the settings record alone.
//
// A record's text is Windows-1252 whenever the code page holds it, so every
// such file reads and writes byte for byte as it always has. A text the code
// page cannot hold ("東", "👍"), or one whose Windows-1252 bytes would begin
// with EF BB BF ("ï»¿..."), is written as UTF-8 behind the byte-order mark
// EF BB BF, marker and text both inside the record's counted bytes (so at most
// 123 bytes of UTF-8). A reader takes a text that begins with the marker as
// UTF-8; one that is not valid UTF-8 makes the file damaged.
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
// padding). Refuses, with a message naming the setting and saying by how many
// bytes it is too long, and writing nothing, a text that needs more than 126
// bytes (with the marker, when it is written as UTF-8); and a text holding
// half of a surrogate pair, which no encoding holds.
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
    ProjectRecords records; // records 1 .. 46 (the fixed settings and the first line); a
                            // project read from JSON gives every list line here too
    int lastLine = 0;       // the checked last line index of record 45
    UserMessage message;    // for every status but Ok
    QByteArray bytes;       // the file's bytes (the checked records are read from them)

    // The text of record n, 1 .. 46 + lastLine (beyond the end of the file: empty).
    QString record(int n) const;
};
// Checks file bytes: a byte count over 126, a record cut off by the end of the
// file, a record marked as UTF-8 that is not valid UTF-8, or a last line index
// that is negative, above 32,767 or beyond the records present make the file
// damaged. Records wholly beyond the end read as
// empty texts.
ProjectReadResult parseProject(const QByteArray &bytes, qint64 fileSize);
// Reads the file: a missing one gives "File not found"; a folder, a FIFO or a
// device is refused as unreadable, naming what it is, without waiting on it.
ProjectReadResult readProjectFile(const QString &path);
// The same for a file named by the system's own bytes (a name that need not be UTF-8).
ProjectReadResult readProjectFileAt(const QByteArray &nativePath);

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
// The same for a file named by the system's own bytes (a name that need not be UTF-8).
OpenResult openProjectAt(const SettingsRecord &current, const QByteArray &nativePath);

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
