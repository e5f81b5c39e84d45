/*
 * Asks a running browser to show a file and then activates the window number it answers with. The
 * show-file conversation must open for a true result, and every later failure is either ignored or
 * thrown as DdeFailure, depending on trapErrors. The link is closed and cleared at the start of
 * each call, and its activation conversation stays open after a successful return.
 */
#include "preview/dde_show_file.h"

#include <QCoreApplication>

namespace tarvo {

// A function-local static, created on first use and shared across calls.
DdeLink &ddeLink()
{
    static DdeLink link;
    return link;
}

bool DdeShowFile(const QString &service, const QString &filePath, bool trapErrors, DdeLink &link)
{
    // A failing step from here on is skipped, or passed to the caller while trapped.
    auto failed = [trapErrors](const QString &what) {
        // Without trapErrors a failure is only dropped, and the function goes on as if the step
        // had succeeded.
        if (trapErrors)
            throw DdeFailure(what.toStdString());
    };

    link.conversation.close();
    link.text.clear();
    const QString showTopic = QStringLiteral("WWW_ShowFile");
    const QString showItem = filePath + QStringLiteral(",text/html,") + QString::number(-1)
                             + QStringLiteral(",");

    // Only this failure returns false.
    if (!link.conversation.open(service, showTopic))
        return false;

    QString reply;
    if (link.conversation.request(showItem, reply))
        link.text = reply; // a request that fails is ignored and changes nothing

    QCoreApplication::processEvents();

    QString windowNumber;
    // With no reply text and trapErrors off, the activation item becomes ",0"; otherwise it is the
    // first character's code point, so 'A' gives "65,0".
    if (link.text.isEmpty())
        failed(QStringLiteral("The browser sent no window number"));
    else
        windowNumber = QString::number(link.text.toUcs4().value(0));

    link.conversation.close();
    const QString activateItem = windowNumber + QStringLiteral(",0");
    QString error;
    // A failed second open leaves the link closed and still returns true.
    if (!link.conversation.open(service, QStringLiteral("WWW_Activate"), &error)) {
        failed(error);
        return true;
    }
    QString ignored;
    if (!link.conversation.request(activateItem, ignored, &error))
        failed(error);
    return true;
}

} // namespace tarvo
