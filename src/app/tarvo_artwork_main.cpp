// tarvo-artwork OUTPUT: draws every picture the main window shows at start-up
// and writes them into one picture store file (see artwork/artwork_store.h).
// The build runs it on the offscreen platform and carries the file as a resource.
#include "artwork/artwork_store.h"
#include "format/save_file.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tarvo-artwork OUTPUT\n");
        return 2;
    }
    QMap<QString, QImage> pictures;
    for (const QString &key : tarvo::artwork::store::pictureKeys()) {
        const QImage image = tarvo::artwork::store::draw(key).toImage();
        if (image.isNull()) {
            std::fprintf(stderr, "tarvo-artwork: no picture drawn for %s\n", qPrintable(key));
            return 1;
        }
        pictures.insert(key, image);
    }
    QString error;
    if (!tarvo::saveWholeFile(args[1], tarvo::artwork::store::encode(pictures), &error)) {
        std::fprintf(stderr, "tarvo-artwork: cannot write %s: %s\n", qPrintable(args[1]), qPrintable(error));
        return 1;
    }
    return 0;
}
