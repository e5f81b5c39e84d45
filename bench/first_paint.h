// How the start-up benchmark's programs end: the window shown and painted
// once, then the process's peak resident memory printed in KiB (and its map
// written out when asked), the same for the program's window and the bare one.
#pragma once

#include "process_status.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdio>

inline int showPaintAndPrintPeak(QWidget &window)
{
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    std::printf("%ld\n", statusKiB("VmHWM"));
    writeSmapsIfAsked();
    return 0;
}
