// tarvo-icons SVG SIZE OUTPUT [SIZE OUTPUT ...]: renders the drawing SVG as a
// square PNG of SIZE pixels into each OUTPUT. The build runs it on the
// offscreen platform for the program's icon and the project file's icon in
// the sizes the desktop's icon theme wants.
#include "format/save_file.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4 || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: tarvo-icons SVG SIZE OUTPUT [SIZE OUTPUT ...]\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "tarvo-icons: cannot read the drawing %s\n", qPrintable(args[1]));
        return 1;
    }
    for (int i = 2; i < args.size(); i += 2) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "tarvo-icons: %s is not a size\n", qPrintable(args[i]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(0, 0, size, size));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!image.save(&buffer, "PNG") || !tarvo::saveWholeFile(args[i + 1], png, &error)) {
            std::fprintf(stderr, "tarvo-icons: cannot write %s: %s\n", qPrintable(args[i + 1]), qPrintable(error));
            return 1;
        }
    }
    return 0;
}
