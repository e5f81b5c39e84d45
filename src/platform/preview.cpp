/*
 * Runs Preview in a fixed order. It writes the page (Windows-1252, with character references for
 * anything else), checks that a browser was chosen, tries DdeShowFile, and falls back to starting
 * the browser program detached. Each failing stage shows its message through the MessageSink and
 * returns its own PreviewOutcome, so later stages do not run. previewCommand fills a
 * PreviewRequest from the process-wide settings and hands it to runPreview with the process-wide
 * seams and link.
 */
#include "platform/preview.h"

#include "format/app_settings.h"
#include "core/failure.h"
#include "core/paths.h"
#include "format/user_files.h"

#include "format/cp1252.h"
#include "format/save_file.h"

namespace tarvo {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kLfCr = QStringLiteral("\n\r");
} // namespace

QString noBrowserText()
{
    return QStringLiteral("You must choose a Browser before Applet can be previewed") + kCrLf
           + QStringLiteral("Click on OPTIONS to select Browser");
}

QString noBrowserTitle() { return QStringLiteral("WARNING Browser has not been selected"); }

QString browserErrorText()
{
    return QStringLiteral("An Error occured While trying to load the browser you have specified")
           + kLfCr
           + QStringLiteral("Click the OPTIONS button to check that the Browser name and path are correct")
           + kLfCr + QStringLiteral("or choose another browser");
}

QString browserErrorTitle() { return QStringLiteral("WARNING Browser Error"); }

QString pageNotWrittenText(const QString &path, const QString &reason)
{
    return QStringLiteral("The preview page could not be written:") + kCrLf + path + kCrLf + reason;
}

// Encodes the longest encodable run at once, then writes one character reference and continues
// after it. "a€ő" gives 'a', 0x80, then "&#337;" for U+0151; U+1F525 gives "&#128293;".
QByteArray encodePage(const QString &text)
{
    QByteArray bytes;
    QStringView rest(text);
    while (!rest.isEmpty()) {
        QByteArray part;
        int bad = -1;
        if (cp1252::encode(rest.toString(), part, &bad)) {
            bytes += part;
            break;
        }
        QByteArray before;
        // Every character before `bad` is encodable, so this second encode always succeeds.
        cp1252::encode(rest.left(bad).toString(), before);
        bytes += before;
        // A character the code page cannot hold: an HTML character reference.
        const char32_t code = QStringView(rest.mid(bad)).toUcs4().value(0);
        bytes += "&#" + QByteArray::number(uint(code)) + ';';
        // Steps past both UTF-16 units of a character outside the BMP, so its low surrogate is not
        // treated as a second bad character.
        rest = rest.mid(bad + (QChar::requiresSurrogates(code) ? 2 : 1));
    }
    return bytes;
}

bool writePreviewPage(const QString &path, const QString &text, QString *error)
{
    // The CR LF is appended before encoding, so it is part of the bytes written.
    const QByteArray bytes = encodePage(text + kCrLf);
    // The old page is replaced only when every byte of the new one is written.
    return saveWholeFile(path, bytes, error);
}

PreviewOutcome runPreview(const PreviewRequest &request, MessageSink &messages,
                          ProcessSeam &processes, const std::function<void()> &openOptions,
                          DdeLink &link)
{
    // The page is written before the browser check, so a preview page exists even when no browser
    // is chosen.
    QString error;
    if (!writePreviewPage(request.pagePath, request.pageText, &error)) {
        messages.show(pageNotWrittenText(request.pagePath, error), appTitle(),
                      MsgIcon::Exclamation, MsgButtons::Ok);
        return PreviewOutcome::PageNotWritten;
    }

    // Only leading blanks are ignored, and only for this test.
    int first = 0;
    // "" and "   " both count as no browser; "  /usr/bin/x" keeps its leading blanks for the
    // program name below.
    while (first < request.browserFile.size() && request.browserFile.at(first) == QLatin1Char(' '))
        ++first;
    if (first == request.browserFile.size()) {
        messages.show(noBrowserText(), noBrowserTitle(), MsgIcon::Exclamation, MsgButtons::Ok);
        if (openOptions)
            openOptions();
        return PreviewOutcome::NoBrowser;
    }

    bool shown = false;
    try {
        // With trapErrors on, DdeShowFile may throw; any std::exception it throws is treated as
        // not shown, and the program is started instead.
        shown = DdeShowFile(request.serviceName, request.pagePath, request.trapErrors, link);
    } catch (const std::exception &) {
        shown = false; // the failure passed to us: the browser is started as well
    }
    if (shown)
        return PreviewOutcome::ShownByBrowser;

    // Blanks after the program's name belong to no file name.
    QString program = request.browserFile;
    // "/usr/bin/firefox  " is started as "/usr/bin/firefox"; only trailing blanks are removed
    // here.
    while (program.endsWith(QLatin1Char(' ')))
        program.chop(1);
    // The page path is the program's only argument. The reason in `error` is not shown; the user
    // sees only the fixed browser-error text.
    if (!processes.startDetached(program, QStringList{request.pagePath}, &error)) {
        messages.show(browserErrorText(), browserErrorTitle(), MsgIcon::Exclamation, MsgButtons::Ok);
        return PreviewOutcome::BrowserNotStarted;
    }
    return PreviewOutcome::BrowserStarted;
}

QString browserServiceName(const QString &browserFile)
{
    return StripExtension(GetFileName(browserFile));
}

PreviewOutcome previewCommand(const QString &pageText, const std::function<void()> &openOptions)
{
    // Settings are read once here, so the browser file and TrapErrors used all come from one
    // snapshot.
    const AppSettings &settings = appSettings();
    PreviewRequest request;
    request.pageText = pageText;
    request.pagePath = previewPagePath(programFolder());
    request.browserFile = settings.browserFile;
    request.trapErrors = settings.trapErrors;
    // A failure here leaves the service name empty: no browser answers it.
    FailureGuard::skipOnFailure().step(
        [&] { request.serviceName = browserServiceName(settings.browserFile); });

    // The DDE link is the process-wide default.
    return runPreview(request, *seams().messages, *seams().processes, openOptions);
}

} // namespace tarvo
