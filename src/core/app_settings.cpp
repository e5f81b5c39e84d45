/*
 * Keeps one process-wide AppSettings and reads and writes tarvo.ini through ProfileFile, each
 * access run as a FailureGuard step. Start-up fills both the returned StartupSettings and the
 * shared settings. When readProgramSettings reads a different file from the one it will write, it
 * records that file as iniSeedFile, and the first SetIniValue copies it into place before writing,
 * so the settings read at start-up carry over.
 */
#include "core/app_settings.h"

#include "core/failure.h"
#include "format/profile_file.h"
#include "format/save_file.h"
#include "format/settings_keys.h"
#include "core/user_files.h"
#include "core/user_state.h"

#include <QFile>
#include <QFileInfo>

namespace tarvo {

AppSettings &appSettings()
{
    // A function-local static, built on the first call; every caller gets the same object.
    static AppSettings settings;
    return settings;
}

QString GetIniValue(const QString &section, const QString &key)
{
    QString result;
    // If the step does not finish, result keeps its initial empty value and the caller gets an
    // empty string.
    FailureGuard::trapErrorsRule().step(
        [&] { result = ProfileFile::read(appSettings().iniFile, section, key); });
    return result;
}

bool SetIniValue(const QString &section, const QString &key, const QString &value)
{
    bool stored = false;
    FailureGuard::skipOnFailure().step([&] {
        const AppSettings &app = appSettings();
        // The first write to a new file starts from the file read at start-up.
        if (!app.iniSeedFile.isEmpty() && !QFileInfo::exists(app.iniFile) && QFileInfo(app.iniSeedFile).isFile()) {
            QFile seed(app.iniSeedFile);
            if (!seed.open(QIODevice::ReadOnly) || !saveWholeFile(app.iniFile, seed.readAll()))
                return;
        }
        // Once the copy has succeeded, iniFile exists, so later calls skip the seed and write
        // straight into it.
        stored = ProfileFile::write(app.iniFile, section, key, value);
    });
    return stored;
}

bool trapErrorsValue(const QString &value)
{
    return value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

QString iniReadFile()
{
    const AppSettings &app = appSettings();
    // This follows the same rule as SetIniValue: with no seed, or once iniFile exists, the written
    // file is also the one read.
    if (app.iniSeedFile.isEmpty() || QFileInfo::exists(app.iniFile))
        return app.iniFile;
    return app.iniSeedFile;
}

bool storeIncludePlayer(bool on)
{
    // The setting in memory changes even when the state file cannot be written; the result only
    // reports the write.
    appSettings().includePlayer = on;
    return writeState(stateKeys::includePlayer, on ? QStringLiteral("On") : QStringLiteral("Off"));
}

bool storePlayerInline(bool on)
{
    appSettings().playerInline = on;
    return writeState(stateKeys::playerInline, on ? QStringLiteral("Yes") : QStringLiteral("No"));
}

namespace {
// The player choices of the user's state, read the same way with or without a settings file.
void readPlayerChoices(StartupSettings &s)
{
    const FailureGuard main = FailureGuard::skipOnFailure();
    main.step([&] {
        const QString include = readState(stateKeys::includePlayer);
        // An empty value, meaning nothing was stored, counts as ticked, just like "On" in any
        // case.
        s.includePlayer = include.isEmpty() || include.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0;
    });
    main.step([&] {
        s.playerInline = readState(stateKeys::playerInline).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    });
    appSettings().includePlayer = s.includePlayer;
    appSettings().playerInline = s.playerInline;
}
} // namespace

StartupSettings readStartupSettings(const QString &programFolder, const QString &iniFile, QChar separator)
{
    StartupSettings s;
    const FailureGuard main = FailureGuard::skipOnFailure();
    AppSettings &app = appSettings();
    // Clearing the seed means readStartupSettings called on its own never keeps a seed from an
    // earlier call. readProgramSettings sets it again afterwards.
    app.iniSeedFile.clear();
    main.step([&] {
        s.iniFile = iniFile.isEmpty() ? JoinPath(programFolder, QStringLiteral("tarvo.ini"), separator)
                                      : iniFile;
        app.iniFile = s.iniFile;
    });
    main.step([&] { s.helpFile = dataFilePath(programFolder, QStringLiteral("Tarvo.hlp"), separator); });
    s.iniFound = FileExists(s.iniFile);
    if (!s.iniFound) {
        s.htmlFolder = programFolder;
        app.htmlFolder = programFolder;
        readPlayerChoices(s);
        return s;
    }
    // GetIniValue reads TrapErrors itself: the first call runs with it off.
    app.trapErrors = false;
    main.step([&] { s.trapErrors = trapErrorsValue(GetIniValue(settingsKeys::trapErrors.section(), settingsKeys::trapErrors.key())); });
    // The flag read from the file is set before the remaining reads, so they run under the file's
    // own TrapErrors rule.
    app.trapErrors = s.trapErrors;
    main.step([&] { s.htmlFolder = GetIniValue(settingsKeys::htmlFolder.section(), settingsKeys::htmlFolder.key()); });
    app.htmlFolder = s.htmlFolder;
    main.step([&] { s.browserFile = GetIniValue(settingsKeys::browserFile.section(), settingsKeys::browserFile.key()); });
    app.browserFile = s.browserFile;
    main.step([&] { s.splashStatus = GetIniValue(settingsKeys::splashStatus.section(), settingsKeys::splashStatus.key()); });
    readPlayerChoices(s);
    return s;
}

StartupSettings readProgramSettings(const QString &programFolder)
{
    const QString written = settingsFilePath(programFolder);
    const QString read = settingsReadPath(programFolder, written);
    StartupSettings s = readStartupSettings(programFolder, read);
    AppSettings &app = appSettings();
    // readStartupSettings pointed iniFile at the file it read. Here it is pointed back at the
    // written path, and the read path becomes the seed only when the two differ.
    app.iniFile = written;
    app.iniSeedFile = read == written ? QString() : read;
    return s;
}

} // namespace tarvo
