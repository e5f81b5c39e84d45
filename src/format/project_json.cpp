/*
 * Converts a settings record to a JSON form of the project and back. projectToJson takes the
 * record texts Save would write and names them: colours become #RRGGBB, each effect becomes an
 * object keyed by its field labels plus Delay, applet fields go under lowercased labels, and list
 * lines become an array. projectFromJson starts from the current record's texts and overwrites
 * only the members present. Every check throws a Refusal, which is caught in one place, so a bad
 * member changes nothing. On success the texts and lines go through applyProject, the same step
 * Open uses.
 */
#include "format/project_json.h"

#include "core/command_settings.h"
#include "core/effect_catalogue.h"
#include "core/line_list.h"
#include "core/numbers.h"
#include "format/project_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace tarvo {

namespace {
// Record numbers of the settings that are not an effect's or the applet's.
constexpr int kRecText = 1, kRecBack = 2, kRecFore = 3, kRecListSize = 4, kRecTextSize = 5, kRecFontName = 6,
              kRecStyle = 7, kRecRandomJump = 14, kRecPageAlign = 43, kRecLineAlign = 44, kRecLastLine = 45;
constexpr int kSchemaVersion = 1;
const char *const kFormat = "tarvo-project";
// The only words the style member accepts; they are stored in the style record as given.
const char *const kStyles[] = {"normal", "bold", "italic", "bold+italic"};

// Drops a single trailing colon, so a label "Speed:" gives the key "Speed"; a label without a
// colon is kept whole.
QString bareLabel(const char *label)
{
    QString l = QString::fromLatin1(label);
    if (l.endsWith(QLatin1Char(':')))
        l.chop(1);
    return l;
}

// The applet key is the bare label in lower case, so a label "Width:" gives "width"; writing and
// reading both build keys this way.
QString appletKey(const AppletField &a) { return bareLabel(a.label).toLower(); }

// The colour a record written by the program holds, as #RRGGBB.
QString colourOf(const QString &record)
{
    // The record holds the colour as number text; its leading number is taken as the colour value.
    const double v = leadingNumber(record);
    return colorToHex(quint32(v));
}

// Carries "where: why" from any depth of the checks up to the single catch in projectFromJson.
struct Refusal {
    QString text;
};

// For example, refuse("style", "…") gives the text "style: …", which then goes inside the refusal
// message.
[[noreturn]] void refuse(const QString &where, const QString &why)
{
    throw Refusal{where + QStringLiteral(": ") + why};
}

// A member that must be text is refused when it is null, a number, a bool, an array or an object.
QString needString(const QJsonValue &v, const QString &where)
{
    if (!v.isString())
        refuse(where, QStringLiteral("a string is needed"));
    return v.toString();
}

// The first key not in the known list refuses the whole project. At the top level the path is the
// bare key; nested keys are reported as, for example, "applet.key".
void noOthers(const QJsonObject &o, const QStringList &known, const QString &where)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key()))
            refuse(where.isEmpty() ? it.key() : where + QLatin1Char('.') + it.key(),
                   QStringLiteral("no such member (the members are %1)").arg(known.join(QStringLiteral(", "))));
}

// A null value gives an empty text, which is the same form projectToJson writes as null. A word
// must match one of the options' file words exactly, including case.
QString alignWord(const std::vector<AlignOption> &options, const QJsonValue &v, const QString &where)
{
    if (v.isNull())
        return QString();
    const QString word = needString(v, where);
    QStringList words;
    for (const AlignOption &o : options) {
        if (word == QLatin1String(o.fileWord))
            return word;
        words << QString::fromLatin1(o.fileWord);
    }
    // refuse never returns, so no value is needed after it.
    refuse(where, QStringLiteral("one of %1 or null is needed").arg(words.join(QStringLiteral(", "))));
}
} // namespace

// Builds the same record texts Save would write, so the JSON holds what the project file holds.
QByteArray projectToJson(const SettingsRecord &record)
{
    const ProjectRecords recs = projectRecords(record);
    // value(n - 1) gives an empty text for a record past the end instead of failing.
    auto rec = [&recs](int n) { return recs.value(n - 1); };
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(kFormat));
    root.insert(QStringLiteral("version"), kSchemaVersion);
    root.insert(QStringLiteral("text"), rec(kRecText));
    root.insert(QStringLiteral("backgroundColor"), colourOf(rec(kRecBack)));
    root.insert(QStringLiteral("textColor"), colourOf(rec(kRecFore)));
    root.insert(QStringLiteral("listFontSize"), rec(kRecListSize));
    root.insert(QStringLiteral("fontSize"), rec(kRecTextSize));
    root.insert(QStringLiteral("font"), rec(kRecFontName));
    root.insert(QStringLiteral("style"), rec(kRecStyle));
    QJsonObject fx;
    for (const Effect &e : effects()) {
        QJsonObject o;
        // Delay is written as a JSON number: the whole part of the speed record's leading number.
        o.insert(QStringLiteral("Delay"), int(leadingNumber(rec(e.speedRecord))));
        for (int fi : e.fields) {
            const EffectField &f = effectFields()[size_t(fi)];
            o.insert(bareLabel(f.label), rec(f.record));
        }
        // Only an effect whose fixed line is Popcorn gets Random Jump, and it is true only when
        // the record reads exactly "True".
        if (e.fixedLine == FixedLine::Popcorn)
            o.insert(QStringLiteral("Random Jump"), rec(kRecRandomJump) == QLatin1String("True"));
        fx.insert(QLatin1String(e.caption), o);
    }
    root.insert(QStringLiteral("effects"), fx);
    QJsonObject applet;
    for (const AppletField &a : appletFields())
        applet.insert(appletKey(a), rec(a.record));
    const QString page = rec(kRecPageAlign), line = rec(kRecLineAlign);
    // An empty alignment is written as null; alignWord reads null back as empty.
    applet.insert(QStringLiteral("align"), page.isEmpty() ? QJsonValue() : QJsonValue(page));
    applet.insert(QStringLiteral("lineAlign"), line.isEmpty() ? QJsonValue() : QJsonValue(line));
    root.insert(QStringLiteral("applet"), applet);
    QJsonArray lines;
    const LineList &list = record.list;
    // An empty list gives an empty lines array.
    if (!list.isEmpty())
        for (const ListLine &l : list.lines())
            lines.append(l.text);
    root.insert(QStringLiteral("lines"), lines);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

JsonOpenResult projectFromJson(const SettingsRecord &current, const QByteArray &json)
{
    JsonOpenResult result;
    // The record starts as the current one, so every refusal returns it unchanged with ok still
    // false.
    result.record = current;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    auto refused = [&result](const QString &why) {
        result.message = {QStringLiteral("The project JSON was refused (%1). Nothing was changed.").arg(why), appTitle(),
                          MsgIcon::Exclamation, MsgButtons::Ok};
        return result;
    };
    if (error.error != QJsonParseError::NoError)
        return refused(QStringLiteral("not JSON at byte %1: %2").arg(error.offset).arg(error.errorString()));
    if (!doc.isObject())
        return refused(QStringLiteral("the project is a JSON object"));
    // Starts from the current fixed settings, records 1 to 45. A member that is absent keeps its
    // current text, and the list records are rebuilt further down.
    ProjectRecords recs = projectRecords(current);
    recs.resize(kFixedRecords);
    QStringList lines;
    bool hasLines = false;
    try {
        const QJsonObject root = doc.object();
        noOthers(root,
                 {QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("text"),
                  QStringLiteral("backgroundColor"), QStringLiteral("textColor"), QStringLiteral("listFontSize"),
                  QStringLiteral("fontSize"), QStringLiteral("font"), QStringLiteral("style"),
                  QStringLiteral("effects"), QStringLiteral("applet"), QStringLiteral("lines")},
                 QString());
        auto set = [&recs](int n, const QString &text) { recs[n - 1] = text; };
        // format and version may be left out; when present, each must match exactly.
        if (root.contains(QStringLiteral("format")) && root.value(QStringLiteral("format")) != QLatin1String(kFormat))
            refuse(QStringLiteral("format"), QStringLiteral("\"%1\" is needed").arg(QLatin1String(kFormat)));
        // A version that is not a whole JSON number, such as the string "1", reads as -1 and is
        // refused.
        if (root.contains(QStringLiteral("version")) && root.value(QStringLiteral("version")).toInt(-1) != kSchemaVersion)
            refuse(QStringLiteral("version"), QStringLiteral("only version %1 is known").arg(kSchemaVersion));
        const std::pair<const char *, int> texts[] = {{"text", kRecText},
                                                      {"listFontSize", kRecListSize},
                                                      {"fontSize", kRecTextSize},
                                                      {"font", kRecFontName}};
        for (const auto &t : texts)
            if (root.contains(QLatin1String(t.first)))
                set(t.second, needString(root.value(QLatin1String(t.first)), QLatin1String(t.first)));
        // Colours are stored as the signed number text of the parsed value, which is the form
        // colourOf reads back.
        const std::pair<const char *, int> colours[] = {{"backgroundColor", kRecBack}, {"textColor", kRecFore}};
        for (const auto &c : colours) {
            if (!root.contains(QLatin1String(c.first)))
                continue;
            quint32 colour = 0;
            if (!colorFromHex(needString(root.value(QLatin1String(c.first)), QLatin1String(c.first)), colour))
                refuse(QLatin1String(c.first), QStringLiteral("a colour \"#RRGGBB\" is needed"));
            set(c.second, signedNumberText(colour));
        }
        if (root.contains(QStringLiteral("style"))) {
            const QString style = needString(root.value(QStringLiteral("style")), QStringLiteral("style"));
            bool known = false;
            for (const char *s : kStyles)
                known = known || style == QLatin1String(s);
            if (!known)
                refuse(QStringLiteral("style"), QStringLiteral("one of normal, bold, italic, bold+italic is needed"));
            set(kRecStyle, style);
        }
        if (root.contains(QStringLiteral("effects"))) {
            const QJsonValue fxValue = root.value(QStringLiteral("effects"));
            if (!fxValue.isObject())
                refuse(QStringLiteral("effects"), QStringLiteral("an object is needed"));
            const QJsonObject fx = fxValue.toObject();
            QStringList captions;
            for (const Effect &e : effects())
                captions << QString::fromLatin1(e.caption);
            noOthers(fx, captions, QStringLiteral("effects"));
            // Each effect is handled only when its caption is present. Its allowed keys are
            // collected as the fields are read, so noOthers can check them at the end.
            for (const Effect &e : effects()) {
                const QString where = QStringLiteral("effects.") + QLatin1String(e.caption);
                if (!fx.contains(QLatin1String(e.caption)))
                    continue;
                const QJsonValue ev = fx.value(QLatin1String(e.caption));
                if (!ev.isObject())
                    refuse(where, QStringLiteral("an object is needed"));
                const QJsonObject o = ev.toObject();
                QStringList known{QStringLiteral("Delay")};
                for (int fi : e.fields) {
                    const EffectField &f = effectFields()[size_t(fi)];
                    const QString key = bareLabel(f.label);
                    known << key;
                    if (o.contains(key))
                        set(f.record, needString(o.value(key), where + QLatin1Char('.') + key));
                }
                if (o.contains(QStringLiteral("Delay"))) {
                    const QJsonValue d = o.value(QStringLiteral("Delay"));
                    const double v = d.toDouble(-1);
                    // Delay must be a JSON number, whole, and within the slider's range. For
                    // example, 2.5 fails the v != int(v) test, and the string "3" fails isDouble.
                    if (!d.isDouble() || v != int(v) || v < kSliderMin || v > kSliderMax)
                        refuse(where + QStringLiteral(".Delay"),
                               QStringLiteral("a whole number from %1 to %2 is needed").arg(kSliderMin).arg(kSliderMax));
                    set(e.speedRecord, signedNumberText(v));
                }
                // Random Jump is allowed only on the Popcorn effect; for any other effect the key
                // is unknown and noOthers refuses it.
                if (e.fixedLine == FixedLine::Popcorn) {
                    known << QStringLiteral("Random Jump");
                    if (o.contains(QStringLiteral("Random Jump"))) {
                        const QJsonValue b = o.value(QStringLiteral("Random Jump"));
                        if (!b.isBool())
                            refuse(where + QStringLiteral(".Random Jump"), QStringLiteral("true or false is needed"));
                        set(kRecRandomJump, b.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
                    }
                }
                noOthers(o, known, where);
            }
        }
        if (root.contains(QStringLiteral("applet"))) {
            const QJsonValue av = root.value(QStringLiteral("applet"));
            if (!av.isObject())
                refuse(QStringLiteral("applet"), QStringLiteral("an object is needed"));
            const QJsonObject a = av.toObject();
            // align and lineAlign are read after the label fields and checked against their own
            // option lists.
            QStringList known{QStringLiteral("align"), QStringLiteral("lineAlign")};
            for (const AppletField &f : appletFields()) {
                known << appletKey(f);
                if (a.contains(appletKey(f)))
                    set(f.record, needString(a.value(appletKey(f)), QStringLiteral("applet.") + appletKey(f)));
            }
            noOthers(a, known, QStringLiteral("applet"));
            if (a.contains(QStringLiteral("align")))
                set(kRecPageAlign, alignWord(pageAlignOptions(), a.value(QStringLiteral("align")), QStringLiteral("applet.align")));
            if (a.contains(QStringLiteral("lineAlign")))
                set(kRecLineAlign,
                    alignWord(lineAlignOptions(), a.value(QStringLiteral("lineAlign")), QStringLiteral("applet.lineAlign")));
        }
        if (root.contains(QStringLiteral("lines"))) {
            hasLines = true;
            const QJsonValue lv = root.value(QStringLiteral("lines"));
            if (!lv.isArray())
                refuse(QStringLiteral("lines"), QStringLiteral("an array of strings is needed"));
            const QJsonArray array = lv.toArray();
            // Refused before any line is read when the array holds more lines than a list can
            // hold.
            if (array.size() > kListMaxLines)
                refuse(QStringLiteral("lines"),
                       QStringLiteral("%1 lines, but a list holds at most %2").arg(array.size()).arg(kListMaxLines));
            lines.reserve(array.size());
            // Each entry must be a string; a bad entry is named by its index, for example
            // "lines[3]".
            for (int i = 0; i < array.size(); ++i)
                lines << needString(array.at(i), QStringLiteral("lines[%1]").arg(i));
        }
    } catch (const Refusal &r) {
        return refused(r.text);
    }
    // Without a lines member the current list is kept line for line.
    if (!hasLines) {
        if (!current.list.isEmpty())
            for (const ListLine &l : current.list.lines())
                lines << l.text;
    }
    ProjectReadResult file;
    file.status = ProjectReadResult::Ok;
    // The last line index is the count less one, so 3 lines give 2. No lines give 0 and one empty
    // line record, so record 46 always exists.
    file.lastLine = lines.isEmpty() ? 0 : int(lines.size()) - 1;
    // Record 45 holds the last line index as number text, the same way the project file keeps it.
    recs[kRecLastLine - 1] = signedNumberText(file.lastLine);
    file.records = recs;
    if (lines.isEmpty())
        file.records.append(QString());
    else
        file.records.append(lines);
    // The records are marked Ok and carry every list line after record 45. applyProject then turns
    // them into the editor's record just as Open would.
    result.record = applyProject(current, file);
    result.ok = true;
    return result;
}

} // namespace tarvo
