// The Preview command: writes the page text to the preview page and asks the
// chosen browser to show it, first through a conversation with a running
// browser (DdeShowFile), otherwise by starting the browser program with the
// page's path as its one argument (program and argument passed separately,
// never through a shell).
#pragma once

#include "platform/dde_show_file.h"
#include "core/seams.h"

#include <QString>
#include <functional>

namespace tarvo {

struct PreviewRequest {
    QString pageText;    // CreateHtmlCode()
    QString pagePath;    // full path of the preview page
    QString browserFile; // BrowserFile, as chosen in the Options dialog
    QString serviceName; // the browser's service name (its file name up to the first dot)
    bool trapErrors = false;
};

enum class PreviewOutcome {
    PageNotWritten,   // the page could not be written; reported, nothing shown
    NoBrowser,        // no browser chosen; reported, the Options dialog was opened
    ShownByBrowser,   // a running browser answered the conversation
    BrowserStarted,   // the browser program was started with the page
    BrowserNotStarted // starting the browser program failed; reported
};

// The page as single-byte text (Windows-1252); a character the code page
// cannot hold becomes an HTML character reference ("&#8364;" style).
QByteArray encodePage(const QString &text);

// Writes `text` followed by CR LF to `path`, replacing the whole file only when
// every byte was written (encodePage). False, with the reason in *error, when
// it could not be written.
bool writePreviewPage(const QString &path, const QString &text, QString *error = nullptr);

// Carries out Preview. `openOptions` opens the Options dialog modally and
// returns when it is closed.
PreviewOutcome runPreview(const PreviewRequest &request, MessageSink &messages,
                          ProcessSeam &processes, const std::function<void()> &openOptions,
                          DdeLink &link = ddeLink());

// Preview as the main window runs it: the page beside the program (or in the
// user's cache folder), the browser and TrapErrors of the process-wide
// settings, the seams for messages and processes.
PreviewOutcome previewCommand(const QString &pageText, const std::function<void()> &openOptions);

// The service name of a browser program: its file name up to the first dot.
// Empty when that cannot be found (the failure is passed on while TrapErrors is on).
QString browserServiceName(const QString &browserFile);

// The messages of Preview.
QString noBrowserText();
QString noBrowserTitle();
QString browserErrorText();
QString browserErrorTitle();
QString pageNotWrittenText(const QString &path, const QString &reason);

} // namespace tarvo
