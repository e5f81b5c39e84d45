// The picture store: every picture the main window shows at start-up, drawn
// once by the build (program tarvo-artwork) and kept in one file that the
// program carries as a resource. Each picture is kept with its exact pixels
// (format, size and bytes, zlib-compressed), so a stored picture is the very
// image the drawing code makes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tarvo::artwork::store {

// Keys: "icon/<name>", "tool/<name>", "illustration/<name>", "banner/<w>x<h>".
QString iconKey(const QString &name);
QString toolKey(const QString &name);
QString illustrationKey(const QString &name);
QString bannerKey(int width, int height);

// Every picture the build stores: all command icons, tool pictures, the
// illustrations of the effect catalogue and the banner at the window's size.
QStringList pictureKeys();
// Draws the picture of a key; a null pixmap for a key that names none.
QPixmap draw(const QString &key);

// The store file: the pictures of the keys, each encoded on its own.
QByteArray encode(const QMap<QString, QImage> &pictures);
// The encoded pictures of a store file by key; empty when the file is not one.
QMap<QString, QByteArray> entries(const QByteArray &file);
// One encoded picture; a null image when the bytes are damaged.
QImage decode(const QByteArray &entry);

} // namespace tarvo::artwork::store
