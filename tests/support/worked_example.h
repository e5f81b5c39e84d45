// The worked example every front must produce byte for byte: Ricochet with
// Hello in Arial 24, bold, red on white, 600 x 100, Top, vspace 20, hspace 10,
// centred on the page. Lines end with CR LF except the last.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace tarvo::fixtures {

inline QStringList workedTagLines()
{
    return {
        "<P Align=\"center\"><applet",
        " code= ricochet.class",
        " width=600 height=100",
        " align = Top",
        " vspace = 20 hspace = 10",
        ">",
        "<param name=\"speed\" value=\"500\">",
        "<param name=\"startPosition\" value=\"20\">",
        "<param name=\"horizontal\" value=\"5\">",
        "<param name=\"vertical\" value=\"1\">",
        "<param name=\"text\" value=\"Hello\">",
        "<param name=\"font\" value=\"Helvetica\">",
        "<param name=\"fontsize\" value=\" 24\">",
        "<param name=\"style\" value=\"bold\">",
        "<param name=\"color\" value=\"255,0,0\">",
        "<param name=\"background\" value=\"255,255,255\">",
        "</applet></P>",
    };
}

inline QByteArray workedTag() { return workedTagLines().join(QStringLiteral("\r\n")).toUtf8(); }

} // namespace tarvo::fixtures
