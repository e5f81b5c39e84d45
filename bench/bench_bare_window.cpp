// A program that is nothing but a bare Qt window of the main window's size:
// it shows it, paints it, prints its peak resident memory in KiB (VmHWM) and
// exits. bench_gui_startup compares the program's start with it.
#include <QApplication>
#include <QFile>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.setFixedSize(402, 450);
    w.show();
    QCoreApplication::processEvents();
    w.repaint();
    QFile status(QStringLiteral("/proc/self/status"));
    long long peak = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    std::printf("%lld\n", peak);
    if (!qEnvironmentVariableIsEmpty("TARVO_BENCH_SMAPS")) {
        // Where the memory went, for a closer look (its size reads as 0, so no QFile::copy).
        QFile maps(QStringLiteral("/proc/self/smaps")), out(qEnvironmentVariable("TARVO_BENCH_SMAPS"));
        if (maps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(maps.readAll());
    }
    return 0;
}
