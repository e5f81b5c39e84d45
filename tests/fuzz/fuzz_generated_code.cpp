// The tag and the page of every effect from any accepted project file: no
// text of the file reaches the code as markup. Every PARAM value is free of
// < > " and every & starts an entity (only the fixed centre line has an
// unquoted value); the numbers of the opening tag are
// numbers or an empty quoted value. The code is pure ASCII.
#include "core/effect_catalogue.h"
#include "core/tab_selection.h"
#include "format/project_file.h"
#include "fuzz_support.h"
#include "generator/page_builder.h"

#include <QRegularExpression>
#include <QStringList>

using namespace tarvo;
using namespace tarvo::fuzz;

namespace {

class NoMessages : public MessageSink {
public:
    MsgAnswer show(const QString &, const QString &, MsgIcon, MsgButtons) override { return MsgAnswer::Ok; }
};

bool cleanValue(const QString &v)
{
    static const QRegularExpression entity(QStringLiteral("^&(amp|quot|lt|gt|#[0-9]+);"));
    for (int i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"'))
            return false;
        if (c == QLatin1Char('&') && !entity.match(v.mid(i, 12)).hasMatch())
            return false;
    }
    return true;
}

void checkParams(const QString &code)
{
    // Every PARAM element: a name, then a quoted value (or the fixed
    // value=true of the centre line). The value ends at the first quote, so a
    // quote inside a value shows as a missing ">" after it. Values may hold the
    // line breaks of the file's texts.
    static const QString open = QStringLiteral("<param name=\"");
    static const QRegularExpression name(QStringLiteral("\\G[A-Za-z0-9]+\" value="));
    for (qsizetype at = code.indexOf(open); at >= 0; at = code.indexOf(open, at + 1)) {
        const QRegularExpressionMatch m = name.match(code, at + open.size());
        require(m.hasMatch(), "a PARAM element without a plain name and value");
        const qsizetype valueStart = m.capturedEnd();
        if (code.mid(valueStart, 5) == QLatin1String("true>"))
            continue;
        require(code.mid(valueStart, 1) == QLatin1String("\""), "a PARAM value is not quoted");
        const qsizetype close = code.indexOf(QLatin1Char('"'), valueStart + 1);
        require(close > 0 && code.mid(close, 2) == QLatin1String("\">"), "a PARAM value does not end with \">");
        require(cleanValue(code.mid(valueStart + 1, close - valueStart - 1)), "a PARAM value holds markup");
    }
}

void checkCode(const QString &code)
{
    checkParams(code);
    for (QChar c : code)
        require(c.unicode() < 0x80, "the code is not pure ASCII");
    static const QRegularExpression number(QStringLiteral("^(\"\"|[ 0-9.+-]*)$"));
    static const QRegularExpression sizes(QStringLiteral("^ width=(.*) height=(.*)$"));
    static const QRegularExpression spaces(QStringLiteral("^ vspace = (.*) hspace = (.*)$"));
    for (const QString &line : code.split(QStringLiteral("\r\n"))) {
        for (const QRegularExpression *re : {&sizes, &spaces}) {
            const QRegularExpressionMatch m = re->match(line);
            if (m.hasMatch())
                require(number.match(m.captured(1)).hasMatch() && number.match(m.captured(2)).hasMatch(),
                        "a number of the opening tag is not a number");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ProjectReadResult read =
        parseProject(QByteArray(reinterpret_cast<const char *>(data), int(size)), qint64(size));
    if (read.status != ProjectReadResult::Ok)
        return 0;
    const SettingsRecord opened = applyProject(SettingsRecord(), read);
    NoMessages messages;
    for (int tab = 0; tab < kEffectCount; ++tab) {
        for (bool page : {false, true}) {
            SettingsRecord r = opened;
            selectTab(r, tab);
            r.htmlSelected = page;
            checkCode(CreateHtmlCode(r, messages));
        }
    }
    return 0;
}
