// The project file reader on any bytes. A refused file leaves the settings
// exactly as they were; an accepted one saves, and the saved file opens to
// the same settings and saves to the same bytes.
#include "format/project_file.h"
#include "fuzz_support.h"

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
