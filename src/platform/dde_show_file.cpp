/*
 * Keeps one process-wide client link and runs the show-file exchange over it. A conversation on
 * "WWW_ShowFile" requests the page, and the first character of the reply becomes the window
 * number. A second conversation on "WWW_Activate" then requests that window. Only the first open
 * can make the result false. Steps after the first request run under a FailureGuard chosen by
 * trapErrors, and the activation conversation is left open in the link.
 */
#include "platform/dde_show_file.h"

#include "format/app_settings.h"
#include "core/failure.h"

#include <QCoreApplication>

namespace tarvo {

// A function-local static, built on the first call and shared by every later call.
DdeLink &ddeLink()
{
    static DdeLink link;
    return link;
}

// TrapErrors is read from the process-wide settings each time this is called.
bool DdeShowFile(const QString &service, const QString &filePath)
{
    return DdeShowFile(service, filePath, appSettings().trapErrors);
}

bool DdeShowFile(const QString &service, const QString &filePath, bool trapErrors, DdeLink &link)
{
    // Drops the activation conversation left open by the previous call, and that call's reply
    // text.
    link.conversation.close();
    link.text.clear();
    // For "/tmp/p.html" the item is "/tmp/p.html,text/html,-1,".
    const QString showItem = filePath + QStringLiteral(",text/html,") + QString::number(-1)
                             + QStringLiteral(",");

    if (!link.conversation.open(service, QStringLiteral("WWW_ShowFile")))
        return false;

    QString reply;
    if (link.conversation.request(showItem, reply))
        link.text = reply; // a request that fails is ignored and changes nothing

    // From here a failing step is skipped, or passed to the caller while trapped.
    const FailureGuard guard = FailureGuard::trapErrorsRule(trapErrors);
    QCoreApplication::processEvents();

    QString windowNumber;
    // The window number is the decimal code point of the reply's first character: a reply starting
    // with U+0003 gives "3", and one starting with 'A' gives "65". When this step is skipped,
    // windowNumber stays empty and the activation item is just ",0".
    guard.step([&] {
        if (link.text.isEmpty())
            throw Failure(QStringLiteral("Invalid procedure call or argument"), 5);
        windowNumber = QString::number(link.text.toUcs4().value(0));
    });

    link.conversation.close();
    const QString activateItem = windowNumber + QStringLiteral(",0");
    bool activated = false;
    guard.step([&] {
        QString error;
        if (!link.conversation.open(service, QStringLiteral("WWW_Activate"), &error))
            throw Failure(error);
        activated = true;
    });
    // The activation request is sent only when the second conversation opened.
    if (activated) {
        guard.step([&] {
            QString ignored, error;
            if (!link.conversation.request(activateItem, ignored, &error))
                throw Failure(error);
        });
    }
    return true;
}

} // namespace tarvo
