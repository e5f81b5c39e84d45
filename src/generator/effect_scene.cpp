#include "generator/effect_scene.h"

#include "core/effect_catalogue.h"
#include "core/line_list.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "generator/tag_builder.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// A value as a page's parser hands it on: a line break of CR LF or CR is LF,
// a NUL is U+FFFD.
QString asParsed(const QString &value)
{
    if (!value.contains(QLatin1Char('\r')) && !value.contains(QChar(0)))
        return value;   // shared, no copy
    QString out = value;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QChar(0), QChar(0xFFFD));
    return out;
}

// The pairs in the tag's order; messages are not shown.
class SceneParams : public ParamSink, public MessageSink {
public:
    explicit SceneParams(EffectScene &scene) : m_scene(scene) {}
    void param(QLatin1String name, const QString &value, ParamForm) override
    {
        m_scene.params.append({QString(name), asParsed(value)});
    }
    void lines(const LineList &list) override
    {
        const auto &all = list.lines();
        for (int i = 0; i < all.size(); ++i)
            m_scene.params.append({QStringLiteral("line") + QString::number(i + 1), asParsed(all[i].text)});
    }
    MsgAnswer show(const QString &, const QString &, MsgIcon, MsgButtons) override { return MsgAnswer::Ok; }

private:
    EffectScene &m_scene;
};

// A size of the opening tag as a browser's player reads it: the tag carries the
// field's text when it is numeric (else an empty value), and the player takes
// a number from 0 to 9000, rounded, or `fallback`.
int appletSize(const QString &text, int fallback)
{
    double v = 0;
    if (!isNumeric(text, &v) || !(v >= 0))
        return fallback;
    return int(std::floor(std::min(v, 9000.0) + 0.5));
}

} // namespace

EffectScene sceneOf(const SettingsRecord &record)
{
    EffectScene scene;
    const int ei = effectIndex(record.currentCaption());
    if (ei >= 0)
        scene.effect = QString::fromLatin1(effects()[ei].classBase).toLower();
    scene.width = appletSize(record.appletText.value(0), 600);
    scene.height = appletSize(record.appletText.value(1), 100);
    SceneParams sink(scene);
    walkParams(record, sink, sink);
    return scene;
}

EffectScene withoutBackground(EffectScene scene)
{
    if (!isTransparent(scene)) {
        // First, as the first of a name is the one the script reads.
        scene.params.prepend({QString::fromLatin1(kTransparentParam), QString::fromLatin1(kTransparentValue)});
    }
    return scene;
}

bool isTransparent(const EffectScene &scene)
{
    for (const auto &pair : scene.params) {
        if (pair.first.trimmed().compare(QLatin1String(kTransparentParam), Qt::CaseInsensitive) != 0)
            continue;
        // The values the player takes for yes.
        const QString value = pair.second.trimmed().toLower();
        return value == QLatin1String("1") || value == QLatin1String("true") || value == QLatin1String("yes")
            || value == QLatin1String("on");
    }
    return false;
}

quint32 sceneBackground(const EffectScene &scene)
{
    for (const auto &pair : scene.params) {
        if (pair.first.trimmed().compare(QLatin1String("background"), Qt::CaseInsensitive) != 0)
            continue;
        const QStringList parts = pair.second.split(QLatin1Char(','));
        if (parts.size() != 3)
            break;
        quint32 rgb = 0;
        for (const QString &part : parts) {
            bool ok = false;
            const double v = part.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v))
                return 0xFFFFFF;
            rgb = rgb << 8 | quint32(std::clamp(int(std::lround(v)), 0, 255));
        }
        return rgb;
    }
    return 0xFFFFFF;
}

namespace {

// Whether a character leaves no ink of its own: spaces and controls, the
// format characters (zero-width space and joiners, word joiner, byte-order
// mark, direction marks, soft hyphen), variation selectors and the fillers
// that are there only to be ignored.
bool inkless(char32_t c)
{
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || c == 0x034F || c == 0x115F
        || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x180B || c == 0x180C || c == 0x180D || c == 0x180F)
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

// Whether the text draws anything at all.
bool hasInk(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        if (!inkless(c))
            return true;
    return false;
}

} // namespace

QString blankSceneProblem(const EffectScene &scene)
{
    if (scene.effect.isEmpty())
        return QStringLiteral("Nothing to export: no effect is selected.");
    if (scene.width <= 0 || scene.height <= 0)
        return QStringLiteral("Nothing to export: the applet's width and height must be numbers above 0.");
    QString caption;
    bool list = false;
    for (const Effect &e : effects()) {
        if (scene.effect.compare(QLatin1String(e.classBase), Qt::CaseInsensitive) == 0) {
            caption = QString::fromLatin1(e.caption);
            list = isListCaption(caption);
        }
    }
    // What the effect draws: the text, or the list's lines.
    bool anyLine = false, anyInk = false;
    for (const auto &param : scene.params) {
        bool numbered = false;
        param.first.mid(4).toInt(&numbered);
        const bool isLine = numbered && param.first.startsWith(QLatin1String("line"));
        if (list ? isLine : param.first == QLatin1String("text")) {
            anyLine = anyLine || (isLine && !param.second.isEmpty()); // an empty list holds one empty line
            anyInk = anyInk || hasInk(param.second);
        }
    }
    if (list && !anyLine)
        return QStringLiteral("Nothing to export: the %1 list has no lines. Add a line first.").arg(caption);
    if (!anyInk) {
        return list ? QStringLiteral("Nothing to export: every line of the %1 list is blank.").arg(caption)
                    : QStringLiteral("Nothing to export: the text of %1 is blank.").arg(caption);
    }
    return QString();
}

} // namespace tarvo

namespace tarvo {

QString sceneCaption(const EffectScene &scene)
{
    for (const Effect &e : effects())
        if (!scene.effect.isEmpty() && scene.effect.compare(QLatin1String(e.classBase), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(e.caption);
    return QString();
}

QString sceneDescription(const EffectScene &scene)
{
    const QString caption = sceneCaption(scene);
    if (caption.isEmpty())
        return QString();
    // A long list is named by its first lines and how many more there are.
    constexpr int kNamedLines = 10;
    QStringList texts;
    int more = 0;
    for (const auto &param : scene.params) {
        const bool line = param.first.startsWith(QLatin1String("line"))
            && param.first.size() > 4 && param.first.at(4).isDigit();
        if ((param.first == QLatin1String("text") || line) && !param.second.isEmpty()) {
            if (texts.size() < kNamedLines)
                texts.append(param.second);
            else
                ++more;
        }
    }
    if (more > 0)
        texts.append(more == 1 ? QStringLiteral("1 more line") : QStringLiteral("%1 more lines").arg(more));
    return caption + QStringLiteral(": ") + texts.join(QStringLiteral(" / "));
}

} // namespace tarvo
