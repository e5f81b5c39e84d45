// The project file reader on any bytes. A refused file leaves the settings
// exactly as they were; an accepted one saves, and the saved file opens to
// the same settings and saves to the same bytes. Record 1, which every file
// has, is checked on its own as well: marked as UTF-8 (EF BB BF), it opens
// to its UTF-8 text, and text that is not UTF-8 makes the file damaged.
#include "format/project_file.h"
#include "fuzz_support.h"

#include <QStringDecoder>

#include <cstring>

using namespace tarvo;
using namespace tarvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = scratch(QStringLiteral("input.tvp"));
    const QString saved = scratch(QStringLiteral("saved.tvp"));
    writeBytes(input, QByteArray(reinterpret_cast<const char *>(data), int(size)));

    SettingsRecord before;
    before.stringCenterText = QStringLiteral("the settings before Open");
    before.boldState = 1;
    const ProjectRecords beforeRecords = projectRecords(before);

    const OpenResult opened = openProject(before, input);
    const int count = size >= 2 ? data[0] | (data[1] << 8) : 0;
    if (count >= 3 && count <= 126 && size_t(2 + count) <= size && std::memcmp(data + 2, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = utf8(QByteArrayView(reinterpret_cast<const char *>(data) + 5, count - 3));
        if (utf8.hasError())
            require(!opened.ok && opened.message.text.startsWith(QLatin1String("The project file is damaged (record 1 ")),
                    "a record 1 marked as UTF-8 that is not UTF-8 is not refused as damaged");
        else if (opened.ok)
            require(opened.record.stringCenterText == text, "a UTF-8 record 1 opens to another text");
    }
    if (!opened.ok) {
        require(!opened.message.isEmpty(), "a refused file gives no message");
        require(projectRecords(opened.record) == beforeRecords, "a refused file changed the settings");
        return 0;
    }
    const SaveResult first = saveProject(opened.record, saved);
    require(first.ok, "an accepted file does not save");
    const QByteArray firstBytes = readBytes(saved);
    const OpenResult again = openProject(before, saved);
    require(again.ok, "a saved file does not open");
    require(projectRecords(again.record) == projectRecords(opened.record), "a saved file opens to other settings");
    require(saveProject(again.record, saved).ok, "the reopened settings do not save");
    require(readBytes(saved) == firstBytes, "saving the reopened settings gives other bytes");
    return 0;
}
