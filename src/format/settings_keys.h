// The keys of the settings file (tarvo.ini), each with its section: the one
// table every reader and writer of the file uses. What the program remembers
// for itself (the live preview shown, the player choices) is the user's state
// (core/user_state.h), not a key of this file.
#pragma once

#include <QString>

namespace tarvo {

struct SettingsKey {
    const char *sectionName;
    const char *keyName;
    QString section() const { return QString::fromLatin1(sectionName); }
    QString key() const { return QString::fromLatin1(keyName); }
};

namespace settingsKeys {
inline constexpr SettingsKey trapErrors{"Debug", "Trap Errors"};       // "yes" turns the TrapErrors rule on
inline constexpr SettingsKey htmlFolder{"Browser", "HTMLPath"};        // the user's folder for HTML files
inline constexpr SettingsKey browserFile{"Browser", "File"};           // the browser program of the preview
inline constexpr SettingsKey splashStatus{"SplashScreen", "OnOffStatus"}; // "Off" suppresses the splash
} // namespace settingsKeys

} // namespace tarvo
