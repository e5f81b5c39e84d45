// The module tarvo-sound.so: plays a sound file with Qt Multimedia, whose
// libraries the program loads only when it first plays a sound.
#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT void tarvo_play_sound(const QString &wavFile)
{
    static QPointer<QSoundEffect> effect;
    if (!effect)
        effect = new QSoundEffect(qApp);
    effect->setSource(QUrl::fromLocalFile(wavFile));
    effect->play();
}
