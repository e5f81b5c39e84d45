/*
 * Applies named settings such as effect, lines, font, color or set:<field> to a SettingsRecord by
 * running the same form-state operations the window's controls run. Each call returns an empty
 * Message on success or an Ok-only refusal explaining what is accepted. Every check comes before
 * any change, and setLines works on a copy, so a refused value leaves the record as it was. The
 * hex colour helpers and splitLines serve this parsing and are also public.
 */
#include "core/command_settings.h"

#include "core/effect_catalogue.h"
#include "core/input_rules.h"
#include "core/list_commands.h"
#include "core/numbers.h"
#include "core/tab_selection.h"
#include "core/tool_strip_rules.h"

namespace tarvo {

namespace {

// Every refusal is an exclamation message with one Ok button and the program's title.
Message refusal(const QString &text) { return {text, appTitle(), MsgIcon::Exclamation, MsgButtons::Ok}; }

// A label as the window shows it, without its colon.
QString bareLabel(const char *label)
{
    QString l = QString::fromLatin1(label);
    if (l.endsWith(QLatin1Char(':')))
        l.chop(1);
    return l;
}

// Used for alignment words, labels and PARAM names; control names are compared exactly.
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// on/off words of bold and italic.
int onOff(const QString &value)
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("yes") || v == QLatin1String("on") || v == QLatin1String("true") || v == QLatin1String("1"))
        return 1;
    if (v == QLatin1String("no") || v == QLatin1String("off") || v == QLatin1String("false") || v == QLatin1String("0"))
        return 0;
    return -1;
}

void takeListOutcome(SettingsRecord &record, ListOutcome &&out)
{
    // Copies only the FormState part of the record, then the three button flags.
    static_cast<FormState &>(record) = std::move(out.state);
    record.clearAllEnabled = out.buttons.clearAllEnabled;
    record.editEnabled = out.buttons.editEnabled;
    record.deleteEnabled = out.buttons.deleteEnabled;
    // Both entry boxes take what the command gives them (own and other alike).
    if (out.ownEntry) {
        record.curtainEntry = *out.ownEntry;
        record.marqueeEntry = *out.ownEntry;
    }
}

Message setLines(SettingsRecord &record, const QString &value)
{
    // Works on the copy r, which replaces record only after every line has been added. buttons()
    // reads r's current flags each time, so each add sees the result of the one before. Clearing
    // passes Yes as the answer to the confirmation.
    SettingsRecord r = record;
    auto buttons = [&r] { return ListButtons{r.clearAllEnabled, r.editEnabled, r.deleteEnabled}; };
    takeListOutcome(r, clearAllListLines(std::move(static_cast<FormState &>(r)), buttons(), MsgAnswer::Yes));
    const QStringList lines = splitLines(value);
    for (int i = 0; i < lines.size(); ++i) {
        ListOutcome out = addListLine(std::move(static_cast<FormState &>(r)), buttons(), lines[i]);
        if (!out.message.isEmpty()) {
            Message m = out.message;
            m.text = QStringLiteral("line %1: ").arg(i + 1) + m.text;
            return m;
        }
        takeListOutcome(r, std::move(out));
    }
    record = std::move(r);
    return {};
}

Message setFontSize(SettingsRecord &record, const QString &value)
{
    if (!fontSizeAccepted(value))
        return fontSizeRefusal();
    bool listed = false;
    // The value counts as listed only when it equals a list item exactly, including case.
    for (const char *item : fontSizeItems())
        listed = listed || value == QLatin1String(item);
    int points = 0;
    const bool usable = fontPointSize(value, points);
    if (listed) {
        // Picked from the list: the size of the tab's kind is remembered.
        SizeChoice choice = chooseFontSize(std::move(static_cast<FormState &>(record)), record.currentCaption(), value);
        static_cast<FormState &>(record) = std::move(choice.state);
        // After a choice from the list, the sample size changes only when the list was not laid
        // out again and the value parses as a point size.
        if (!choice.listRelaidOut && usable)
            record.sampleFontSize = points;
    } else if (usable) {
        // Typed and Enter pressed: the sample takes it, the remembered sizes stay.
        record.sampleFontSize = points;
    }
    // In every accepted case the box shows the value as given.
    record.fontSizeBox = value;
    return {};
}

Message setColor(SettingsRecord &record, const QString &value, bool text)
{
    quint32 color = 0;
    if (!colorFromHex(value, color))
        return refusal(QStringLiteral("a colour is written #RRGGBB (six hexadecimal digits), not \"%1\"").arg(value));
    if (text) {
        static_cast<FormState &>(record) = chooseTextColor(std::move(static_cast<FormState &>(record)), color);
        record.sampleForeColor = color;
    } else {
        static_cast<FormState &>(record) = chooseBackgroundColor(std::move(static_cast<FormState &>(record)), color);
        record.sampleBackColor = color;
    }
    return {};
}

Message setSize(SettingsRecord &record, const QString &value)
{
    // The value is split at the first 'x' in either case. "600x100" gives "600" and "100", while
    // "600x100x2" gives "600" and "100x2", and the second part must then pass the height check.
    const int x = value.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    if (x < 0)
        return refusal(QStringLiteral("a size is written WIDTHxHEIGHT (e.g. 600x100), not \"%1\"").arg(value));
    const QString parts[2] = {value.left(x), value.mid(x + 1)};
    const auto &fields = appletFields();
    for (int i = 0; i < 2; ++i)
        if (!appletFieldAccepted(fields[size_t(i)], parts[i]))
            return appletFieldRefusal(fields[size_t(i)]);
    // Both parts have passed their checks before either one is stored.
    record.appletText[0] = parts[0];
    record.appletText[1] = parts[1];
    return {};
}

// An option of an alignment group by its caption, control, tag word or file word.
int alignOption(const std::vector<AlignOption> &options, const QString &value)
{
    const QString v = value.trimmed();
    for (int i = 0; i < int(options.size()); ++i) {
        const AlignOption &o = options[size_t(i)];
        for (const char *word : {o.caption, o.control, o.paramWord, o.fileWord})
            if (sameName(v, QLatin1String(word)))
                return i;
    }
    return -1;
}

Message setAlign(int &index, const std::vector<AlignOption> &options, const QString &value)
{
    const int i = alignOption(options, value);
    if (i < 0) {
        QStringList captions;
        for (const AlignOption &o : options)
            captions << QString::fromLatin1(o.caption);
        return refusal(QStringLiteral("unknown alignment \"%1\"; the choices are %2")
                           .arg(value, captions.join(QStringLiteral(", "))));
    }
    index = i;
    return {};
}

Message setField(SettingsRecord &record, QString name, const QString &value)
{
    // A name without a slash applies to the current tab; "Effect/field" applies to the named
    // effect instead.
    int ei = record.currentTab;
    const int slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        ei = effectIndex(name.left(slash));
        if (ei < 0)
            return refusal(QStringLiteral("unknown effect \"%1\" in \"%2\"").arg(name.left(slash), name));
        name = name.mid(slash + 1);
    }
    // This catches a current tab that is negative or past the end of the catalogue.
    if (ei < 0 || ei >= int(effects().size()))
        return refusal(QStringLiteral("no effect is selected"));
    const Effect &e = effects()[size_t(ei)];
    // The key is trimmed, and bare also drops a trailing colon, so "Field" and "Field:" both match
    // a label.
    const QString key = name.trimmed();
    QString bare = key;
    if (bare.endsWith(QLatin1Char(':')))
        bare.chop(1);
    QStringList known;
    for (int fi : e.fields) {
        const EffectField &f = effectFields()[size_t(fi)];
        known << bareLabel(f.label);
        // A field matches by label (any case), by PARAM name (any case) or by its exact control
        // name. The first matching field in the effect's order wins.
        if (!sameName(bare, bareLabel(f.label)) && !sameName(key, QLatin1String(f.param))
            && key != QLatin1String(f.control))
            continue;
        if (!fieldEnterAccepted(f, value))
            return fieldEnterRefusal(f);
        record.fieldText[fi] = value;
        return {};
    }
    // Delay is offered for every effect, after its own fields, and matches by name or by the
    // effect's speed control.
    known << QStringLiteral("Delay");
    if (sameName(bare, QStringLiteral("Delay")) || key == speedControlName(e)) {
        // The slider moves from Max (0) to Min (50) in whole steps.
        if (!ValidNumericInput(value, kSliderMin, kSliderMax))
            return refusal(QStringLiteral("Delay is the slider's position, a whole number from %1 to %2")
                               .arg(kSliderMin)
                               .arg(kSliderMax));
        double v = 0;
        // ValidNumericInput has already accepted the text, so v holds the slider position, and the
        // speed text shown is worked out from it.
        isNumeric(value, &v);
        record.sliderValue[ei] = int(v);
        record.speedDisplay[ei] = speedDisplayText(e, int(v));
        return {};
    }
    // Random Jump is offered only for effects whose fixed line is Popcorn.
    if (e.fixedLine == FixedLine::Popcorn) {
        known << QStringLiteral("Random Jump");
        if (sameName(bare, QStringLiteral("Random Jump")) || sameName(key, QStringLiteral("popcorn"))) {
            const int on = onOff(value);
            if (on < 0)
                return refusal(QStringLiteral("Random Jump is Yes or No, not \"%1\"").arg(value));
            record.hopscotchRandomYes = on == 1;
            return {};
        }
    }
    // The refusal lists every name that was tried for this effect.
    return refusal(QStringLiteral("%1 has no field \"%2\"; its fields are %3 (or their PARAM names)")
                       .arg(QLatin1String(e.caption), name, known.join(QStringLiteral(", "))));
}

} // namespace

const QStringList &settingNames()
{
    // The fixed setting names; "set:<field>" is recognised separately by isSettingName.
    static const QStringList names = {
        QStringLiteral("effect"),     QStringLiteral("text"),      QStringLiteral("lines"),
        QStringLiteral("font"),       QStringLiteral("font-size"), QStringLiteral("bold"),
        QStringLiteral("italic"),     QStringLiteral("color"),     QStringLiteral("background"),
        QStringLiteral("size"),       QStringLiteral("align"),     QStringLiteral("valign"),
    };
    return names;
}

bool isSettingName(const QString &name)
{
    // "set:" needs at least one character after it to count.
    return settingNames().contains(name) || (name.startsWith(QLatin1String("set:")) && name.size() > 4);
}

Message applySetting(SettingsRecord &record, const QString &name, const QString &value)
{
    // Names are compared exactly, including case, and in this order; a name matching none of them
    // is refused.
    if (name == QLatin1String("effect")) {
        const int tab = effectIndex(value);
        if (tab < 0) {
            QStringList names;
            for (const Effect &e : effects())
                names << QString::fromLatin1(e.caption);
            return refusal(QStringLiteral("unknown effect \"%1\"; the effects are %2")
                               .arg(value, names.join(QStringLiteral(", "))));
        }
        selectTab(record, tab);
        return {};
    }
    if (name == QLatin1String("text")) {
        record.stringCenterText = value;
        return {};
    }
    if (name == QLatin1String("lines"))
        return setLines(record, value);
    if (name == QLatin1String("font")) {
        if (!fontNameAccepted(value))
            return fontNameRefusal();
        // Picked from the box's list: the sample, the list and the box take it.
        record.fontNameBox = value;
        record.sampleFontName = value;
        record.listFontName = value;
        return {};
    }
    if (name == QLatin1String("font-size"))
        return setFontSize(record, value);
    if (name == QLatin1String("bold") || name == QLatin1String("italic")) {
        const int on = onOff(value);
        if (on < 0)
            return refusal(QStringLiteral("%1 is on or off (yes, no), not \"%2\"").arg(name, value));
        const FontStyle style = name == QLatin1String("bold") ? FontStyle::Bold : FontStyle::Italic;
        // The lambda reads the state again after each toggle. The loop toggles until the style's
        // on state matches the request, so a style that already matches is not toggled at all.
        auto state = [&record, style] { return style == FontStyle::Bold ? record.boldState : record.italicState; };
        while (styleOn(state()) != (on == 1))
            static_cast<FormState &>(record) = toggleStyle(std::move(static_cast<FormState &>(record)), style);
        return {};
    }
    if (name == QLatin1String("color") || name == QLatin1String("background"))
        return setColor(record, value, name == QLatin1String("color"));
    if (name == QLatin1String("size"))
        return setSize(record, value);
    if (name == QLatin1String("align"))
        return setAlign(record.pageAlign, pageAlignOptions(), value);
    if (name == QLatin1String("valign"))
        return setAlign(record.lineAlign, lineAlignOptions(), value);
    if (name.startsWith(QLatin1String("set:")))
        return setField(record, name.mid(4), value);
    return refusal(QStringLiteral("unknown setting \"%1\"").arg(name));
}

bool colorFromHex(const QString &text, quint32 &color)
{
    // Exactly '#' followed by six characters, each a digit or a to f in either case.
    if (text.size() != 7 || text[0] != QLatin1Char('#'))
        return false;
    bool ok = false;
    const uint rgb = text.mid(1).toUInt(&ok, 16);
    for (int i = 1; i < 7; ++i)
        ok = ok && (text[i].isDigit() || (text[i].toLower() >= QLatin1Char('a') && text[i].toLower() <= QLatin1Char('f')));
    if (!ok)
        return false;
    // The stored colour is 0x00BBGGRR: "#112233" parses as 0x112233 and is stored as 0x332211.
    color = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

QString colorToHex(quint32 color)
{
    // This reverses colorFromHex: 0x332211 gives "#112233", padded to six digits and upper-cased.
    const uint rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

QStringList splitLines(const QString &text)
{
    // "a\r\nb\n" gives ["a","b"]. Only one trailing empty line is dropped, so "a\n\n" gives
    // ["a",""], and an empty text gives an empty list.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

} // namespace tarvo
