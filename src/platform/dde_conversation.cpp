/*
 * Turns a service name into a well-known session-bus name, then carries a DDE-style client
 * conversation over blocking D-Bus calls to that name. open() checks the name and the bus, asks
 * the peer's Connect method to accept the topic, and only then records the service, topic and bus
 * name. request() reuses those recorded values for each Request call. close() clears them again.
 * Every call waits at most m_timeoutMs, and none of them starts a program through bus activation.
 */
#include "platform/dde_conversation.h"

#include <QDBusMessage>
#include <QVariant>

namespace tarvo {

namespace {

// Plain ASCII range tests that do not depend on the locale; a UTF-8 byte of 0x80 or above fails
// both, whether char is signed or not.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Error text for a failed call: the D-Bus error name and message when the peer or the bus answered
// with an error; otherwise "no answer", which also covers a reply that carried no arguments.
QString callError(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return QStringLiteral("no answer");
}

} // namespace

// Escapes byte by byte over the UTF-8 form, so a non-ASCII character becomes several escapes: "é9"
// is C3 A9 39, giving "_c3_a99" (the digit is kept because it is not first).
QString ddeEscapeService(const QString &service)
{
    const QByteArray utf8 = service.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (int i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (isAsciiLetter(c) || (isAsciiDigit(c) && i > 0)) {
            out += QLatin1Char(c);
        } else {
            // The uchar cast keeps a negative char from printing as a long hex number, and width 2
            // with '0' pads single digits: a tab becomes "_09", '-' becomes "_2d".
            out += QStringLiteral("_%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

// The prefix is 20 characters and a bus name may not pass 255, so an escaped service of 236
// characters or more has no bus name.
QString ddeBusName(const QString &service)
{
    if (service.isEmpty())
        return QString();
    const QString name = QLatin1String(kDdeBusNamePrefix) + ddeEscapeService(service);
    if (name.size() > 255)
        return QString();
    return name;
}

DdeConversation::DdeConversation(const QDBusConnection &bus) : m_bus(bus) {}

bool DdeConversation::open(const QString &service, const QString &topic, QString *error)
{
    // Closing first means a failed open never leaves an earlier conversation open.
    close();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString busName = ddeBusName(service);
    if (busName.isEmpty())
        return fail(QStringLiteral("no bus name for service \"%1\"").arg(service));
    if (!m_bus.isConnected())
        return fail(QStringLiteral("no session bus"));

    QDBusMessage call = QDBusMessage::createMethodCall(busName, QLatin1String(kDdeObjectPath),
                                                       QLatin1String(kDdeInterface),
                                                       QStringLiteral("Connect"));
    call << topic;
    // Never start a program through bus activation: only a running peer answers.
    call.setAutoStartService(false);
    // Blocks the calling thread until the peer answers, the bus reports an error, or m_timeoutMs
    // passes.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return fail(callError(reply));
    const QList<QVariant> args = reply.arguments();
    // A reply without arguments, or whose first argument is not true, counts as a refusal.
    if (args.isEmpty() || !args.first().toBool())
        return fail(QStringLiteral("topic \"%1\" refused").arg(topic));

    // The state is recorded only after the peer accepted; every earlier return leaves the
    // conversation closed.
    m_service = service;
    m_topic = topic;
    m_busName = busName;
    m_open = true;
    return true;
}

// Sends the recorded topic together with the item to the recorded bus name. `reply` is written
// only on success, with the first reply argument converted to text.
bool DdeConversation::request(const QString &item, QString &reply, QString *error)
{
    if (!m_open) {
        if (error)
            *error = QStringLiteral("no conversation");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_busName, QLatin1String(kDdeObjectPath),
                                                       QLatin1String(kDdeInterface),
                                                       QStringLiteral("Request"));
    call << m_topic << item;
    call.setAutoStartService(false);
    const QDBusMessage answer = m_bus.call(call, QDBus::Block, m_timeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        if (error)
            *error = callError(answer);
        return false;
    }
    reply = answer.arguments().first().toString();
    return true;
}

// Only local state is cleared; nothing is sent to the peer.
void DdeConversation::close()
{
    m_open = false;
    m_service.clear();
    m_topic.clear();
    m_busName.clear();
}

} // namespace tarvo
