/*
 * Publishes an effect as a web-page folder and exports a single still picture as a PNG.
 * publishFolder makes the target folder and any missing parents, draws a poster frame when the
 * scene is not blank, builds the page and writes index.html next to the poster; if any step fails,
 * it removes the folders it made. exportStill checks the moment and the file name, draws one frame
 * and saves it as a PNG. Both functions return an empty string on success and a readable message
 * on failure.
 */
#include "tarvo_code_pages.h"

#include "core/settings_record.h"
#include "engine/effect_engine.h"
#include "engine/poster_frame.h"
#include "format/save_file.h"
#include "generator/effect_scene.h"
#include "generator/player_script.h"
#include "generator/published_page.h"

#include <QBuffer>
#include <QFile>
#include <QList>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

namespace {
const char *const kPosterName = "poster.png";

QByteArray pngBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An opaque picture (the effects paint their background) is an RGB
    // picture, as an animated export's frames; one without its background
    // keeps its alpha.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // Set by the first pixel whose alpha is not 255, which also ends the scan. For example, a
    // single pixel with alpha 254 keeps the whole picture ARGB.
    bool clear = false;
    for (int y = 0; y < argb.height() && !clear; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width() && !clear; ++x)
            clear = qAlpha(row[x]) != 255;
    }
    // Callers read an empty result as "could not be drawn".
    if (!(clear ? argb : picture.convertToFormat(QImage::Format_RGB888)).save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}
// Removes the (empty) folders `made`, innermost first.
void removeFolders(const QList<QByteArray> &made)
{
    // `made` lists the innermost folder last, so walking it backwards removes children before
    // their parents. Each rmdir result is ignored.
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        ::rmdir(it->constData());
}

// Makes the folder `native` and every missing folder above it; *made lists
// the ones made, innermost last. False, with the reason in *error, when one
// could not be made (those made until then are removed again).
bool makeFolders(const QByteArray &native, QList<QByteArray> *made, QString *error)
{
    QList<QByteArray> missing;
    QByteArray path = native;
    // Trailing slashes are trimmed so "a/b/" and "a/b" give the same list. A lone "/" is kept as
    // it is.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    struct stat st;
    // Climbs while lstat reports ENOENT, prepending each missing path so the outermost comes
    // first. For example, "out/a/b" with only "out" present gives ["out/a", "out/a/b"]. Any other
    // lstat error stops the climb, leaving mkdir to report the problem.
    while (!path.isEmpty() && path != "/" && path != "." && ::lstat(path.constData(), &st) != 0 && errno == ENOENT) {
        missing.prepend(path);
        const int slash = path.lastIndexOf('/');
        path = slash < 0 ? QByteArray() : path.left(slash);
    }
    for (const QByteArray &folder : missing) {
        // On failure, every folder listed in *made is removed again, and *made is emptied.
        if (::mkdir(folder.constData(), 0777) != 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            removeFolders(*made);
            made->clear();
            return false;
        }
        made->append(folder);
    }
    return true;
}

} // namespace

namespace {

// The publish itself; *made lists the folders it made.
QString publishInto(SettingsRecord record, const QByteArray &folder, MessageSink &messages, QList<QByteArray> *made,
                    bool transparent)
{
    QString why;
    if (!makeFolders(folder, made, &why))
        return QFile::decodeName(folder) + QStringLiteral(": the folder could not be made: ") + why;
    PagePoster poster;
    QByteArray posterBytes;
    const EffectScene scene = transparent ? withoutBackground(sceneOf(record)) : sceneOf(record);
    // The poster is drawn only for a non-blank scene. For a blank scene, the poster stays default,
    // posterBytes stays empty, and the page is still written.
    if (blankSceneProblem(scene).isEmpty()) {
        EffectEngine engine;
        if (!engine.isReady())
            return QStringLiteral("the effect engine could not be loaded: ") + engine.errorString();
        const PosterFrame frame = posterFrame(engine, scene);
        posterBytes = pngBytes(frame.picture);
        if (posterBytes.isEmpty())
            return QStringLiteral("the poster could not be drawn: ") + engine.errorString();
        poster.fileName = QString::fromLatin1(kPosterName);
        poster.width = frame.picture.width();
        poster.height = frame.picture.height();
        poster.ms = qint64(frame.ms);
    }
    // `transparent` is passed on so the page matches a poster drawn without its background.
    const QString page = CreatePublishedPage(record, messages, poster, transparent);
    const PublishResult result
        = publishWebPageAt(folder + "/index.html", page, QFile::encodeName(poster.fileName), posterBytes);
    return result.ok ? QString() : result.error;
}

} // namespace

// On failure, the folders this call made are removed. On success, they stay.
QString publishFolder(SettingsRecord record, const QByteArray &folder, MessageSink &messages, bool transparent)
{
    QList<QByteArray> made;
    QString error = publishInto(record, folder, messages, &made, transparent);
    if (!error.isEmpty())
        removeFolders(made);
    return error;
}

QString exportStill(const SettingsRecord &record, const QString &out, const QByteArray &nativeOut,
                    const QString &msText)
{
    bool ok = false;
    const double ms = msText.toDouble(&ok);
    // NaN fails `ms < 0` as well, so qIsFinite is what rejects NaN and infinity.
    if (!ok || ms < 0 || !qIsFinite(ms))
        return QStringLiteral("--at needs a moment in milliseconds (0 or more), got \"%1\"").arg(msText);
    if (!out.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return QStringLiteral("--at writes one picture: name a .png file");
    const EffectScene scene = sceneOf(record);
    const QString blank = blankSceneProblem(scene);
    if (!blank.isEmpty())
        return blank;
    EffectEngine engine;
    if (!engine.isReady())
        return QStringLiteral("the effect engine could not be loaded: ") + engine.errorString();
    const QByteArray bytes = pngBytes(engine.frame(scene, ms));
    if (bytes.isEmpty())
        return QStringLiteral("the picture could not be drawn: ") + engine.errorString();
    QString error;
    // A non-empty nativeOut takes priority. Otherwise `out` is encoded with the local file-name
    // encoding.
    if (!saveWholeFileAt(nativeOut.isEmpty() ? QFile::encodeName(out) : nativeOut, bytes, &error))
        return out + QStringLiteral(": ") + error;
    return QString();
}

} // namespace tarvo
