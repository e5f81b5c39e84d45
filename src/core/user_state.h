// Tarvo's own per-user state: what the program remembers for its user from one
// run to the next beside the settings of tarvo.ini — whether the live preview
// is shown, the compile dialog's player choices, the last export folder, the
// places of the windows. It lives in its own file, state.ini in the user's
// configuration folder (~/.config/tarvo), written whenever a value changes, so
// that tarvo.ini is created and written only by the Options dialog's OK.
//
// The state file has the layout of the settings file ([Section], key=value,
// UTF-8) and is read and written by the same reader and writer, so a special
// file in its place is never opened and a failed write leaves it as it was.
//
// A new value is one StateKey below (or, for a value per window, a key of its
// own under a section named here) and the calls readState / writeState.
#pragma once

#include <QString>

namespace tarvo {

struct StateKey {
    const char *sectionName;
    const char *keyName;
    // Older versions kept this value in tarvo.ini: while the state file does
    // not hold it, it is read from there (with the rule start-up reads
    // tarvo.ini by: the user's copy, else the program folder's own file).
    bool olderInIni;
    QString section() const { return QString::fromLatin1(sectionName); }
    QString key() const { return QString::fromLatin1(keyName); }
};

namespace stateKeys {
inline constexpr StateKey livePreviewShown{"LivePreview", "Shown", true};  // "No": the live preview starts hidden
inline constexpr StateKey includePlayer{"Compile", "IncludePlayer", true};  // "On" or none: the player comes along with the code
inline constexpr StateKey playerInline{"Compile", "PlayerInline", false};   // "Yes": the whole player inline; else the line that loads tarvo-player.js
inline constexpr StateKey lastExportFolder{"Export", "Folder", false};      // the folder of the last export
inline constexpr char kWindowPlacesSection[] = "WindowPlaces";              // one key per window (its objectName)
} // namespace stateKeys

// The state file: state.ini in the user's configuration folder (the folder
// is not created until a value is written), or the file set below.
QString userStateFilePath();
// Puts the state file elsewhere (tests point it into their own folder); an
// empty path gives the default back.
void setUserStateFile(const QString &path);

// The value of the key: the state file's, else (for an olderInIni key) the
// one tarvo.ini holds, else empty. An empty value counts as none. Never blocks
// and never fails: an unreadable or special file holds nothing.
QString readState(const StateKey &key);
// A value under a key of its own (a window's place): the state file's only.
QString readState(const QString &section, const QString &key);

// Stores the value in the state file (creating the file and its folder when
// missing; every other line stays). False when it could not be written.
bool writeState(const StateKey &key, const QString &value);
bool writeState(const QString &section, const QString &key, const QString &value);

} // namespace tarvo
