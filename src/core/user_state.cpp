/*
 * Finds the per-user state file and reads and writes its keys through ProfileFile. The path is
 * either a test override kept in a function-local static or state.ini under the generic config
 * location. A key marked olderInIni whose value in the state file is empty is read from the ini
 * file instead. Writing creates the folder before the file.
 */
#include "core/user_state.h"

#include "core/app_settings.h"
#include "format/profile_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvo {

namespace {
QString &stateFileOverride()
{
    // An empty override means the default path is used.
    static QString path;
    return path;
}

constexpr int kMaxStateChars = 4096;
} // namespace

QString userStateFilePath()
{
    const QString &set = stateFileOverride();
    if (!set.isEmpty())
        return set;
    // The same folder whichever program asks (tarvo or tarvo-code).
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // With no config location the path is empty, and writeState then returns false.
    return config.isEmpty() ? QString() : config + QStringLiteral("/tarvo/state.ini");
}

void setUserStateFile(const QString &path) { stateFileOverride() = path; }

QString readState(const QString &section, const QString &key)
{
    // 4096 is passed to ProfileFile::read as the limit.
    return ProfileFile::read(userStateFilePath(), section, key, kMaxStateChars);
}

QString readState(const StateKey &key)
{
    const QString own = readState(key.section(), key.key());
    if (!own.isEmpty() || !key.olderInIni)
        return own;
    // This fallback read passes no limit.
    return ProfileFile::read(iniReadFile(), key.section(), key.key());
}

bool writeState(const QString &section, const QString &key, const QString &value)
{
    const QString path = userStateFilePath();
    // mkpath also succeeds when the folder already exists.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    return ProfileFile::write(path, section, key, value);
}

bool writeState(const StateKey &key, const QString &value) { return writeState(key.section(), key.key(), value); }

} // namespace tarvo
