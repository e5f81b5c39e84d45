// A program that is nothing but a bare Qt window of the main window's size:
// it shows it, paints it, prints its peak resident memory in KiB (VmHWM) and
// exits. bench_gui_startup compares the program's start with it.
#include "process_status.h"

#include <QApplication>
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
    std::printf("%ld\n", statusKiB("VmHWM"));
    writeSmapsIfAsked();
    return 0;
}
