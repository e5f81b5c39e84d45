#include "tarvo_code_pages.h"

#include "core/settings_record.h"
#include "engine/effect_engine.h"
#include "engine/poster_frame.h"
#include "format/save_file.h"
#include "generator/effect_scene.h"
#include "generator/player_script.h"
#include "generator/published_page.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace tarvo {

namespace {
const char *const kPosterName = "poster.png";

QByteArray pngBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The frames are opaque: an RGB picture, as an animated export's frames.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}
} // namespace

QString publishFolder(SettingsRecord record, const QString &folder, MessageSink &messages)
{
    const QFileInfo dir(folder);
    if (!dir.exists() && !dir.isSymLink() && !QDir().mkpath(folder))
        return folder + QStringLiteral(": the folder could not be made");
    PagePoster poster;
    QByteArray posterBytes;
    const EffectScene scene = sceneOf(record);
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
    const QString page = CreatePublishedPage(record, messages, poster);
    const PublishResult result = publishWebPage(QDir(folder).filePath(QStringLiteral("index.html")), page,
                                                poster.fileName, posterBytes);
    return result.ok ? QString() : result.error;
}

QString exportStill(const SettingsRecord &record, const QString &out, const QString &msText)
{
    bool ok = false;
    const double ms = msText.toDouble(&ok);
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
    if (!saveWholeFile(out, bytes, &error))
        return out + QStringLiteral(": ") + error;
    return QString();
}

} // namespace tarvo
