// A program that is nothing but a bare Qt window of the main window's size:
// it shows it, paints it, prints its peak resident memory in KiB (VmHWM) and
// exits. bench_gui_startup compares the program's start with it.
//
// With --text the window shows one line of text in a label: the least any
// window that shows text pays (the font database, text layout, one font).
#include "first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.setFixedSize(402, 450);
    if (argc > 1 && qstrcmp(argv[1], "--text") == 0)
        new QLabel(QStringLiteral("Enter Text Here"), &w);
    return showPaintAndPrintPeak(w);
}
