/*
 * Serves the program's pictures from the picture store that the build placed in the artwork
 * resource. It falls back to the drawing functions when a key is missing or its entry does not
 * decode. The store file is read and split into compressed entries once, on first use, and the map
 * is kept for the program's life. Each lookup then decodes its entry afresh. The application icon
 * comes from a separate icon resource, with one file per rendered size.
 */
#include "artwork/artwork.h"

#include "artwork/artwork_store.h"

#include <QDir>
#include <QFile>
#include <QMap>

// The pictures the build drew (resource file tarvo_artwork.qrc in the build tree).
static void initArtworkResource() { Q_INIT_RESOURCE(tarvo_artwork); }
// The program's icon in the sizes the build rendered (tarvo_icons.qrc).
static void initIconResource() { Q_INIT_RESOURCE(tarvo_icons); }

namespace tarvo::artwork {

namespace {

const QMap<QString, QByteArray> &storeEntries()
{
    // Built the first time any picture is asked for. An unopenable resource leaves the map empty,
    // so every picture is then drawn instead.
    static const QMap<QString, QByteArray> entries = [] {
        initArtworkResource();
        QFile file(QStringLiteral(":/tarvo/artwork.bin"));
        if (!file.open(QIODevice::ReadOnly))
            return QMap<QString, QByteArray>();
        return store::entries(file.readAll());
    }();
    return entries;
}

} // namespace

QImage storedPicture(const QString &key)
{
    const auto &entries = storeEntries();
    const auto it = entries.constFind(key);
    // A key that is found but fails to decode also gives a null image, so the callers below draw
    // that picture.
    return it == entries.cend() ? QImage() : store::decode(it.value());
}

QPixmap commandIcon(const QString &name)
{
    const QImage stored = storedPicture(store::iconKey(name));
    return stored.isNull() ? drawing::commandIcon(name) : QPixmap::fromImage(stored);
}

QPixmap toolPicture(const QString &name)
{
    const QImage stored = storedPicture(store::toolKey(name));
    return stored.isNull() ? drawing::toolPicture(name) : QPixmap::fromImage(stored);
}

QPixmap illustration(const QString &name)
{
    const QImage stored = storedPicture(store::illustrationKey(name));
    return stored.isNull() ? drawing::illustration(name) : QPixmap::fromImage(stored);
}

QPixmap banner(int width, int height)
{
    const QImage stored = storedPicture(store::bannerKey(width, height));
    return stored.isNull() ? drawing::banner(width, height) : QPixmap::fromImage(stored);
}

QIcon applicationIcon()
{
    initIconResource();
    QIcon icon;
    const QDir sizes(QStringLiteral(":/tarvo/icons"));
    for (const QString &file : sizes.entryList(QDir::Files))
        icon.addFile(sizes.filePath(file));
    return icon;
}

} // namespace tarvo::artwork
