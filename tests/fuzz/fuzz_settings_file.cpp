// The settings file (tarvo.ini) on any bytes: read every key, write one, read
// again. Every value reads back as it was, the written one as written; a
// refused write leaves the file's bytes as they were.
#include "format/profile_file.h"
#include "format/settings_keys.h"
#include "fuzz_support.h"

#include <QStringList>

using namespace tarvo;
using namespace tarvo::fuzz;

namespace {

struct Key {
    QString section, key;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = scratch(QStringLiteral("tarvo.ini"));
    if (size < 1)
        return 0;
    // The first byte picks the key written and the value; the rest is the file.
    const int pick = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    writeBytes(file, bytes);

    QList<Key> keys;
    for (const SettingsKey &k : {settingsKeys::trapErrors, settingsKeys::htmlFolder, settingsKeys::browserFile,
                                 settingsKeys::splashStatus})
        keys.append({k.section(), k.key()});
    // A key named by the file itself: the text before the first '=' of its second line.
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() > 1 && lines[1].contains('='))
        keys.append({QStringLiteral("Browser"), QString::fromLatin1(lines[1].left(lines[1].indexOf('=')))});

    QStringList before;
    for (const Key &k : keys)
        before << ProfileFile::read(file, k.section, k.key);

    const int written = pick % int(keys.size());
    // A value that reads back unchanged: no blanks or quotes at its ends, no line break.
    const QString value = (pick & 0x80) ? QStringLiteral("/srv/caf\u00e9/\u4e2d%1").arg(pick)
                                        : QStringLiteral("v%1").arg(pick);
    const bool stored = ProfileFile::write(file, keys[written].section, keys[written].key, value);
    if (!stored) {
        require(readBytes(file) == bytes, "a refused write changed the file");
        return 0;
    }
    const QString key = keys[written].key.trimmed();
    const bool plainKey = !key.isEmpty() && !key.startsWith(QLatin1Char(';')) && !key.contains(QLatin1Char('['));
    for (int i = 0; i < keys.size(); ++i) {
        const QString now = ProfileFile::read(file, keys[i].section, keys[i].key);
        const bool sameKey = keys[i].section.compare(keys[written].section, Qt::CaseInsensitive) == 0
                             && keys[i].key.trimmed().compare(key, Qt::CaseInsensitive) == 0;
        if (sameKey) {
            if (plainKey)
                require(now == value, "the written value does not read back");
        } else {
            require(now == before[i], "a write changed another key's value");
        }
    }
    return 0;
}
