#include "format/profile_file.h"

#include "format/cp1252.h"
#include "format/save_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace tarvo {

namespace {
// A section header's name, or a null string when the line is no header.
QString sectionName(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    const QStringView name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    return name.trimmed().toString() + QString(); // never null for a header
}

bool isHeader(QStringView line) { return line.trimmed().startsWith(QLatin1Char('[')); }

// The key of a key line, or empty.
QStringView keyOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return QStringView();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return QStringView();
    return line.left(eq).trimmed();
}

QString valueOf(QStringView line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    QStringView v = line.mid(eq + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
        && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.toString();
}

bool sameName(QStringView a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// The text of a settings file: UTF-8, or Windows-1252 for a file that is not
// valid UTF-8 (one written by an older program). A UTF-8 byte-order mark is
// not part of the text; `bom` says whether the file starts with one.
QString decodeFile(QByteArray bytes, bool *bom = nullptr)
{
    const bool hasBom = bytes.startsWith(kUtf8Bom);
    if (hasBom)
        bytes.remove(0, kUtf8Bom.size());
    if (bom)
        *bom = hasBom;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? cp1252::decode(bytes) : text;
}

// The settings file as text; false when it exists but cannot be read, or is
// no regular file (a FIFO would block the program).
bool readText(const QString &path, QString &text, bool *bom = nullptr)
{
    if (isSpecialFile(path))
        return false;
    QFile f(path);
    if (!f.exists()) {
        text.clear();
        if (bom)
            *bom = false;
        return true;
    }
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text = decodeFile(f.readAll(), bom);
    return true;
}

QStringList splitLines(const QString &content)
{
    QStringList lines = content.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}
} // namespace

QString ProfileFile::valueIn(const QString &content, const QString &section, const QString &key)
{
    bool inSection = false;
    for (const QString &line : splitLines(content)) {
        if (isHeader(line)) {
            inSection = sameName(sectionName(line), section.trimmed());
            continue;
        }
        if (inSection) {
            const QStringView k = keyOf(line);
            if (!k.isEmpty() && sameName(k, key.trimmed()))
                return valueOf(line);
        }
    }
    return QString();
}

QString ProfileFile::withValue(const QString &content, const QString &section, const QString &key,
                               const QString &value)
{
    const QString eol = content.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n")
                                                                 : QStringLiteral("\n");
    const QString newLine = key + QLatin1Char('=') + value;
    // Split keeping each line's own ending so that untouched lines stay byte for byte.
    QStringList lines = content.split(QLatin1Char('\n'));
    const bool endsWithBreak = content.endsWith(QLatin1Char('\n'));
    if (endsWithBreak)
        lines.removeLast();
    auto plain = [](const QString &l) { return l.endsWith(QLatin1Char('\r')) ? l.left(l.size() - 1) : l; };
    auto ending = [](const QString &l) { return l.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString(); };

    int sectionStart = -1; // index of the header
    int lastInSection = -1; // last non-blank line of the section
    int keyLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString l = plain(lines[i]);
        if (isHeader(l)) {
            if (sectionStart >= 0)
                break; // the section ended
            if (sameName(sectionName(l), section.trimmed())) {
                sectionStart = i;
                lastInSection = i;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (!l.trimmed().isEmpty())
            lastInSection = i;
        const QStringView k = keyOf(l);
        if (!k.isEmpty() && sameName(k, key.trimmed())) {
            keyLine = i;
            break;
        }
    }

    const QString cr = eol == QLatin1String("\r\n") ? QStringLiteral("\r") : QString();
    if (keyLine >= 0) {
        lines[keyLine] = newLine + ending(lines[keyLine]);
        QString out = lines.join(QLatin1Char('\n'));
        return endsWithBreak ? out + QLatin1Char('\n') : out;
    }
    if (content.isEmpty())
        lines.clear();
    else if (!endsWithBreak)
        lines.last() += cr; // the old last line gets its line end
    if (sectionStart >= 0)
        lines.insert(lastInSection + 1, newLine + cr);
    else {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']') + cr);
        lines.append(newLine + cr);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString ProfileFile::read(const QString &path, const QString &section, const QString &key, int maxChars)
{
    QString content;
    if (path.isEmpty() || !readText(path, content))
        return QString();
    return valueIn(content, section, key).left(maxChars);
}

bool ProfileFile::write(const QString &path, const QString &section, const QString &key,
                        const QString &value)
{
    if (path.isEmpty() || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))
        || key.contains(QLatin1Char('=')) || key.trimmed().isEmpty())
        return false;
    QString content;
    bool bom = false;
    if (!readText(path, content, &bom))
        return false;
    // Written as UTF-8, which holds every value. A file read as Windows-1252
    // becomes UTF-8 with every other value's text kept, so that no value reads
    // back differently; a byte-order mark stays.
    const QByteArray bytes = (bom ? kUtf8Bom : QByteArray()) + withValue(content, section, key, value).toUtf8();
    return saveWholeFile(path, bytes);
}

} // namespace tarvo
