// The tag and the page of every effect from any accepted project file: no
// text of the file reaches the code as markup. Every PARAM value is free of
// < > " and every & starts an entity (only the fixed centre line has an
// unquoted value); the numbers of the opening tag are
// numbers or an empty quoted value.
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

void checkCode(const QString &code)
{
    // A value is quoted, but for the one fixed line <param name="center" value=true>.
    static const QRegularExpression param(
        QStringLiteral("^<param name=\"([A-Za-z0-9]+)\" value=(?:\"(.*)\"|true)>$"));
    static const QRegularExpression number(QStringLiteral("^(\"\"|[ 0-9.+-]*)$"));
    static const QRegularExpression sizes(QStringLiteral("^ width=(.*) height=(.*)$"));
    static const QRegularExpression spaces(QStringLiteral("^ vspace = (.*) hspace = (.*)$"));
    for (const QString &line : code.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("<param"))) {
            const QRegularExpressionMatch m = param.match(line);
            require(m.hasMatch(), "a PARAM line is not one name and one quoted value");
            require(cleanValue(m.captured(2)), "a PARAM value holds markup");
            continue;
        }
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
