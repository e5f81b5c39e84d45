// Client conversations with a running browser, in the shape of DDE client
// conversations: open a conversation for a service and a topic, request an
// item as text, close it. Linux has no DDE, so the conversations travel over
// the desktop session bus (D-Bus).
//
// How a browser-side program answers
// ----------------------------------
// A program that wants to serve the service name S (the browser program's file
// name up to its first dot, e.g. "Browse" for /opt/web/Browse.bin) owns the
// well-known bus name
//
//     org.tarvo.DdeServer.<escaped S>
//
// on the session bus, where <escaped S> keeps the ASCII letters and digits of S
// and writes every other byte of S's UTF-8 form as "_" followed by two
// lower-case hex digits; a digit in the first place is escaped the same way
// ("Browse" -> "Browse", "my-browser" -> "my_2dbrowser", "9x" -> "_39x",
// "web_view" -> "web_5fview"). An empty S, or one whose bus name would be
// longer than 255 characters, has no bus name: no conversation can open.
//
// It exports, at the object path /org/tarvo/DdeServer, the interface
// org.tarvo.DdeServer with two methods:
//
//     Connect(in s topic) -> (out b accepted)
//         Opening a conversation on `topic`. Answer true for the topics the
//         program serves; false (or an error) refuses the conversation.
//     Request(in s topic, in s item) -> (out s reply)
//         A request for `item` in a conversation on `topic`. The reply text is
//         the item's data; an error reply means the request failed.
//
// Tarvo uses the topics "WWW_ShowFile" (item "<page path>,text/html,-1,",
// reply: a text whose first character's code is the window number) and
// "WWW_Activate" (item "<window number>,0", reply unused). Closing a
// conversation sends nothing: a conversation holds no state on the peer's side.
//
// With no session bus, no owner of the bus name, a refused topic or no answer
// within the time-out, opening fails, exactly as when no browser answers DDE.
#pragma once

#include <QDBusConnection>
#include <QString>

namespace tarvo {

inline constexpr char kDdeBusNamePrefix[] = "org.tarvo.DdeServer.";
inline constexpr char kDdeObjectPath[] = "/org/tarvo/DdeServer";
inline constexpr char kDdeInterface[] = "org.tarvo.DdeServer";
inline constexpr int kDdeDefaultTimeoutMs = 5000;

// The escaped form of a service name (see above); empty when none exists.
QString ddeEscapeService(const QString &service);
// The well-known bus name for a service, or an empty string when it has none.
QString ddeBusName(const QString &service);

// One client conversation. Not copyable; lives as long as its owner.
class DdeConversation {
public:
    explicit DdeConversation(const QDBusConnection &bus = QDBusConnection::sessionBus());
    DdeConversation(const DdeConversation &) = delete;
    DdeConversation &operator=(const DdeConversation &) = delete;

    // Opens a conversation with `service` on `topic` (closing any open one).
    // False, with a reason in *error, when nobody answers for them.
    bool open(const QString &service, const QString &topic, QString *error = nullptr);
    // Requests `item` once; the reply's text goes to `reply`. False when the
    // conversation is not open or the request fails or times out (`reply` unchanged).
    bool request(const QString &item, QString &reply, QString *error = nullptr);
    // Closes the conversation; nothing happens when none is open.
    void close();

    bool isOpen() const { return m_open; }
    QString service() const { return m_service; }
    QString topic() const { return m_topic; }

    // Time-out for each call to the peer, in milliseconds.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }

private:
    QDBusConnection m_bus;
    QString m_service;
    QString m_topic;
    QString m_busName;
    bool m_open = false;
    int m_timeoutMs = kDdeDefaultTimeoutMs;
};

} // namespace tarvo
