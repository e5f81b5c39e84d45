// A browser-side peer for the preview tests: answers the conversations of
// src/platform/dde_conversation.h for one service on the session bus and writes
// every call it receives to a log file, one line per call:
//     Connect<TAB>topic
//     Request<TAB>topic<TAB>item
// Options:
//     --service NAME      service name to answer for (required)
//     --log FILE          log file (required)
//     --reply TEXT        reply to requests on WWW_ShowFile (default "A")
//     --fail-request      answer requests on WWW_ShowFile with an error
//     --refuse TOPIC      refuse conversations on TOPIC
// Prints "ready" on standard output once the bus name is owned.
#include "platform/dde_conversation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QFile>
#include <QTextStream>

#include <cstdio>

class Peer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tarvo.DdeServer")
public:
    QString logPath;
    QString reply;
    bool failRequest = false;
    QStringList refused;

public slots:
    bool Connect(const QString &topic)
    {
        log(QStringList{QStringLiteral("Connect"), topic});
        return !refused.contains(topic);
    }
    QString Request(const QString &topic, const QString &item)
    {
        log(QStringList{QStringLiteral("Request"), topic, item});
        if (topic == QLatin1String("WWW_ShowFile")) {
            if (failRequest) {
                sendErrorReply(QStringLiteral("org.tarvo.DdeServer.Error.NotShown"),
                               QStringLiteral("cannot show it"));
                return QString();
            }
            return reply;
        }
        return QString();
    }

private:
    void log(const QStringList &fields)
    {
        QFile f(logPath);
        if (f.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream(&f) << fields.join(QLatin1Char('\t')) << '\n';
        }
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption serviceOpt(QStringLiteral("service"), QString(), QStringLiteral("name"));
    QCommandLineOption logOpt(QStringLiteral("log"), QString(), QStringLiteral("file"));
    QCommandLineOption replyOpt(QStringLiteral("reply"), QString(), QStringLiteral("text"),
                                QStringLiteral("A"));
    QCommandLineOption failOpt(QStringLiteral("fail-request"));
    QCommandLineOption refuseOpt(QStringLiteral("refuse"), QString(), QStringLiteral("topic"));
    parser.addOptions({serviceOpt, logOpt, replyOpt, failOpt, refuseOpt});
    parser.process(app);

    Peer peer;
    peer.logPath = parser.value(logOpt);
    peer.reply = parser.value(replyOpt);
    peer.failRequest = parser.isSet(failOpt);
    peer.refused = parser.values(refuseOpt);

    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = tarvo::ddeBusName(parser.value(serviceOpt));
    if (!bus.isConnected() || name.isEmpty()
        || !bus.registerObject(QLatin1String(tarvo::kDdeObjectPath), &peer,
                               QDBusConnection::ExportScriptableSlots
                                   | QDBusConnection::ExportAllSlots)
        || !bus.registerService(name)) {
        std::fprintf(stderr, "dde_peer: cannot register %s\n", qPrintable(name));
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "dde_peer.moc"
