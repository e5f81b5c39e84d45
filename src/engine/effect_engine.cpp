#include "engine/effect_engine.h"

#include "engine/canvas_context.h"
#include "generator/player_script.h"

#include <QJSEngine>
#include <QJSValue>
#include <QPainter>

#include <cmath>
#include <new>

#include <sys/mman.h>

namespace tarvo {

namespace {

// The script engine ends the whole program when it cannot get memory. So the
// script runs only when there is room for what it may ask for: this much
// address space could be had (asked for and given back at once; no page is
// touched, so it costs microseconds).
constexpr size_t kScriptRoom = size_t(32) << 20;

bool roomForScript()
{
    void *room = mmap(nullptr, kScriptRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return false;
    munmap(room, kScriptRoom);
    return true;
}

const char kNoRoom[] = "there is not enough memory to draw the effect";

} // namespace

struct EffectEngine::Private {
    QJSEngine js;
    CanvasContext canvas;
    QJSValue canvasValue;
    QJSValue create;        // TarvoEngine.create
    QString error;
    // The last scene's effect object from the script, and its draw method.
    bool haveScene = false;
    EffectScene scene;
    QJSValue effect;
    QJSValue drawFn;
    QJSValue loopFn;

    bool load();
    bool prepare(const EffectScene &s);
    // The prepared effect's background colour (white when it tells none).
    QColor background() const;
    bool failed(const QJSValue &v, const QString &what);
    // False, with the error said, when the script has no room to run.
    bool roomForScript()
    {
        if (tarvo::roomForScript())
            return true;
        error = QLatin1String(kNoRoom);
        return false;
    }
};

bool EffectEngine::Private::failed(const QJSValue &v, const QString &what)
{
    if (!v.isError())
        return false;
    error = what + QStringLiteral(": ") + v.toString() + QStringLiteral(" (line ")
        + v.property(QStringLiteral("lineNumber")).toString() + QLatin1Char(')');
    return true;
}

bool EffectEngine::Private::load()
{
    const QString script = playerScript();
    if (script.isEmpty()) {
        error = QStringLiteral("the player script is missing from the program");
        return false;
    }
    // Only the engine part runs here: the page part finds no window and stops.
    const QJSValue result = js.evaluate(script, QStringLiteral("tarvo-player.js"));
    if (failed(result, QStringLiteral("the player script failed")))
        return false;
    create = js.globalObject().property(QStringLiteral("TarvoEngine")).property(QStringLiteral("create"));
    if (!create.isCallable()) {
        error = QStringLiteral("the player script has no TarvoEngine.create");
        return false;
    }
    QJSEngine::setObjectOwnership(&canvas, QJSEngine::CppOwnership);
    canvasValue = js.newQObject(&canvas);
    return true;
}

bool EffectEngine::Private::prepare(const EffectScene &s)
{
    if (haveScene && s == scene)
        return !effect.isNull();
    haveScene = true;
    scene = s;
    canvas.forgetTexts();
    effect = QJSValue(QJSValue::NullValue);
    drawFn = QJSValue();
    loopFn = QJSValue();
    QJSValue pairs = js.newArray(uint(s.params.size()));
    for (int i = 0; i < s.params.size(); ++i) {
        QJSValue pair = js.newArray(2);
        pair.setProperty(0, s.params[i].first);
        pair.setProperty(1, s.params[i].second);
        pairs.setProperty(quint32(i), pair);
    }
    const QJSValue made = create.call({s.effect, pairs, s.width, s.height});
    if (failed(made, QStringLiteral("the effect could not be set up")))
        return false;
    if (!made.isObject()) {
        error = QStringLiteral("no such effect: ") + s.effect;
        return false;
    }
    effect = made;
    drawFn = made.property(QStringLiteral("draw"));
    loopFn = made.property(QStringLiteral("loop"));
    return true;
}

QColor EffectEngine::Private::background() const
{
    // The effect's colour as the script read it: [r, g, b].
    const QJSValue bg = effect.property(QStringLiteral("bg"));
    if (!bg.isArray())
        return Qt::white;
    return QColor(qBound(0, bg.property(0).toInt(), 255), qBound(0, bg.property(1).toInt(), 255),
                  qBound(0, bg.property(2).toInt(), 255));
}

EffectEngine::EffectEngine() : d(std::make_unique<Private>())
{
    d->load();
}

EffectEngine::~EffectEngine() = default;

bool EffectEngine::isReady() const { return d->create.isCallable(); }

QString EffectEngine::errorString() const { return d->error; }

bool EffectEngine::draw(QPainter &painter, const EffectScene &scene, double ms)
{
    if (!d->roomForScript() || !isReady() || !d->prepare(scene))
        return false;
    d->canvas.begin(&painter);
    const QJSValue r = d->drawFn.callWithInstance(d->effect, {d->canvasValue, ms});
    d->canvas.end();
    return !d->failed(r, QStringLiteral("the effect could not be drawn"));
}

namespace {

// The picture a scene is drawn on: premultiplied 8 bits a channel for an
// opaque one; for one without its background, 16 bits a channel, so that
// the colours of its faint edge pixels survive being divided by their alpha.
QImage canvasFor(const EffectScene &scene)
{
    QImage image(scene.width, scene.height,
                 isTransparent(scene) ? QImage::Format_RGBA64_Premultiplied : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw std::bad_alloc();
    image.fill(Qt::transparent);
    return image;
}

// The drawn picture as frame() gives it.
QImage finished(QImage image)
{
    if (image.format() != QImage::Format_RGBA64_Premultiplied)
        return image;
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    if (straight.isNull())
        throw std::bad_alloc();
    return straight;
}

} // namespace

QImage EffectEngine::frame(const EffectScene &scene, double ms)
{
    if (scene.width <= 0 || scene.height <= 0)
        return QImage();
    QImage image = canvasFor(scene);
    QPainter painter(&image);
    const bool ok = draw(painter, scene, ms);
    painter.end();
    if (!ok && d->error == QLatin1String(kNoRoom))
        throw std::bad_alloc();
    return ok ? finished(std::move(image)) : QImage();
}

QImage EffectEngine::frame(const EffectScene &scene, double ms, const OutputFit &fit)
{
    if (fit.isIdentity() || fit.applet.isEmpty())
        return frame(scene, ms);
    if (scene.width <= 0 || scene.height <= 0 || fit.output.isEmpty())
        return QImage();
    const bool clear = isTransparent(scene);
    QImage image(fit.output, clear ? QImage::Format_RGBA64_Premultiplied : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw std::bad_alloc();
    // The space the effect leaves (a fit of another shape) is its background,
    // or nothing when the background is left out.
    if (clear)
        image.fill(Qt::transparent);
    else
        image.fill(d->roomForScript() && isReady() && d->prepare(scene) ? d->background() : QColor(Qt::white));
    QPainter painter(&image);
    painter.translate(fit.offset());
    painter.scale(fit.scale(), fit.scale());
    const bool ok = draw(painter, scene, ms);
    painter.end();
    if (!ok && d->error == QLatin1String(kNoRoom))
        throw std::bad_alloc();
    return ok ? finished(std::move(image)) : QImage();
}

QImage EffectEngine::stillFrame(const EffectScene &scene)
{
    if (scene.width <= 0 || scene.height <= 0 || !d->roomForScript() || !isReady() || !d->prepare(scene))
        return QImage();
    QImage image = canvasFor(scene);
    QPainter painter(&image);
    d->canvas.begin(&painter);
    const QJSValue r = d->effect.property(QStringLiteral("still")).callWithInstance(d->effect, {d->canvasValue});
    d->canvas.end();
    painter.end();
    return d->failed(r, QStringLiteral("the effect could not be drawn")) ? QImage() : finished(std::move(image));
}

double EffectEngine::stepMs(const EffectScene &scene)
{
    if (!d->roomForScript())
        return 0;
    if (!isReady() || !d->prepare(scene))
        return 0;
    return d->effect.property(QStringLiteral("delay")).toNumber();
}

double EffectEngine::loopMs(const EffectScene &scene)
{
    if (!d->roomForScript())
        return -1;
    if (!isReady() || !d->prepare(scene))
        return -1;
    if (!d->loopFn.isCallable()) {
        d->error = QStringLiteral("the player script tells no loop length");
        return -1;
    }
    // The text is measured on the context that draws it, so the loop is the
    // one the frames show.
    const QJSValue r = d->loopFn.callWithInstance(d->effect, {d->canvasValue});
    if (d->failed(r, QStringLiteral("the loop length could not be worked out")))
        return -1;
    const double ms = r.toNumber();
    return std::isfinite(ms) && ms >= 0 ? ms : 0;
}

LoopShape EffectEngine::loopShape(const EffectScene &scene)
{
    LoopShape shape;
    shape.loopMs = loopMs(scene);
    if (shape.loopMs < 0)
        return shape;
    const QJSValue seam = d->effect.property(QStringLiteral("seam")).callWithInstance(d->effect, {d->canvasValue});
    if (d->failed(seam, QStringLiteral("the loop length could not be worked out"))) {
        shape.loopMs = -1;
        return shape;
    }
    const double seamMs = seam.toNumber();
    shape.seamMs = std::isfinite(seamMs) && seamMs > 0 && seamMs < shape.loopMs ? seamMs : 0;
    if (d->effect.property(QStringLiteral("isList")).toBool())
        shape.lines = d->effect.property(QStringLiteral("lines")).property(QStringLiteral("length")).toInt();
    return shape;
}

int EffectEngine::linesShown(const EffectScene &scene, double ms)
{
    if (!d->roomForScript() || !isReady() || !d->prepare(scene))
        return -1;
    const QJSValue r = d->effect.property(QStringLiteral("shown")).callWithInstance(d->effect, {d->canvasValue, ms});
    if (d->failed(r, QStringLiteral("the lines shown could not be worked out")))
        return -1;
    return r.toInt();
}

void EffectEngine::setCacheBudget(qint64 bytes) { d->canvas.setTextBudget(bytes); }

qint64 EffectEngine::cacheBytes() const { return d->canvas.textBytes(); }

} // namespace tarvo
