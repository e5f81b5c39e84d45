/*
 * Packs pictures into one store file and reads them back. encode writes each image's format, size,
 * row length and raw pixels, compressed, under its key, behind a magic number and version. entries
 * splits a file into its still-compressed entries, and decode turns one entry back into an image.
 * pictureKeys and draw let the build fill the store with the same keys the program looks up. Any
 * unreadable part gives an empty map or a null image, not an error.
 */
#include "artwork/artwork_store.h"

#include "artwork/artwork_drawing.h"
#include "core/effect_catalogue.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

namespace tarvo::artwork::store {

namespace {

constexpr quint32 kMagic = 0x54415254; // "TART"
constexpr quint32 kVersion = 1;
// Four qint32 fields: format, width, height and bytes per line.
constexpr int kHeaderBytes = 4 * 4;
constexpr int kLargestSide = 4096;

// Only raw pixels are written, with no colour table, so encode converts these formats to ARGB32
// premultiplied and decode rejects them.
bool hasColourTable(QImage::Format f)
{
    return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
}

} // namespace

QString iconKey(const QString &name) { return QStringLiteral("icon/") + name; }
QString toolKey(const QString &name) { return QStringLiteral("tool/") + name; }
QString illustrationKey(const QString &name) { return QStringLiteral("illustration/") + name; }
QString bannerKey(int width, int height)
{
    return QStringLiteral("banner/%1x%2").arg(width).arg(height);
}

QStringList pictureKeys()
{
    QStringList keys;
    for (const QString &name : drawing::commandIconNames())
        keys << iconKey(name);
    for (const QString &name : drawing::toolPictureNames())
        keys << toolKey(name);
    for (const Effect &effect : effects())
        keys << illustrationKey(QString::fromLatin1(effect.illustration));
    keys << bannerKey(kBannerWidth, kBannerHeight);
    return keys;
}

QPixmap draw(const QString &key)
{
    const int slash = int(key.indexOf(QLatin1Char('/')));
    if (slash < 0)
        return {};
    // The key splits at its first slash, so "banner/377x40" gives kind "banner" and name "377x40".
    const QString kind = key.left(slash), name = key.mid(slash + 1);
    if (kind == QLatin1String("icon") && drawing::commandIconNames().contains(name))
        return drawing::commandIcon(name);
    if (kind == QLatin1String("tool") && drawing::toolPictureNames().contains(name))
        return drawing::toolPicture(name);
    if (kind == QLatin1String("illustration")) {
        for (const Effect &effect : effects())
            if (name == QLatin1String(effect.illustration))
                return drawing::illustration(name);
        return {};
    }
    if (kind == QLatin1String("banner")) {
        const QStringList size = name.split(QLatin1Char('x'));
        bool okW = false, okH = false;
        const int w = size.size() == 2 ? size[0].toInt(&okW) : 0;
        const int h = size.size() == 2 ? size[1].toInt(&okH) : 0;
        // Both parts must be whole positive numbers no larger than kLargestSide; anything else
        // draws nothing.
        if (okW && okH && w > 0 && h > 0 && w <= kLargestSide && h <= kLargestSide)
            return drawing::banner(w, h);
    }
    return {};
}

QByteArray encode(const QMap<QString, QImage> &pictures)
{
    QMap<QString, QByteArray> encoded;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        QImage image = it.value();
        if (hasColourTable(image.format()))
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QByteArray raw;
        QDataStream out(&raw, QIODevice::WriteOnly);
        out << qint32(image.format()) << qint32(image.width()) << qint32(image.height())
            << qint32(image.bytesPerLine());
        out.writeRawData(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
        encoded.insert(it.key(), qCompress(raw));
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    // The version is fixed here and in entries so the map reads back in the same layout it was
    // written in.
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << encoded;
    return file;
}

QMap<QString, QByteArray> entries(const QByteArray &file)
{
    QDataStream in(file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    QMap<QString, QByteArray> encoded;
    in >> magic >> version;
    // A file with another magic number or version gives an empty map, so every picture is then
    // drawn.
    if (magic != kMagic || version != kVersion)
        return {};
    in >> encoded;
    if (in.status() != QDataStream::Ok)
        return {};
    return encoded;
}

QImage decode(const QByteArray &entry)
{
    if (entry.isEmpty())
        return {};
    const QByteArray raw = qUncompress(entry);
    if (raw.size() < kHeaderBytes)
        return {};
    QDataStream in(raw);
    qint32 format = 0, width = 0, height = 0, bytesPerLine = 0;
    in >> format >> width >> height >> bytesPerLine;
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats
        || hasColourTable(QImage::Format(format)) || width <= 0 || height <= 0 || width > kLargestSide
        || height > kLargestSide)
        return {};
    // The pixels must be all there before room is made for them.
    if (raw.size() - kHeaderBytes != qsizetype(bytesPerLine) * height)
        return {};
    QImage image(width, height, QImage::Format(format));
    // If a fresh image's row length differs from the stored one, the pixel block cannot be copied
    // in one piece, so the entry is refused.
    if (image.isNull() || bytesPerLine != image.bytesPerLine())
        return {};
    std::memcpy(image.bits(), raw.constData() + kHeaderBytes, size_t(raw.size() - kHeaderBytes));
    return image;
}

} // namespace tarvo::artwork::store
