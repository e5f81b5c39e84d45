// The settings file: a profile file of sections ("[Browser]") and key lines
// ("File=/usr/bin/firefox"). Section and key names are compared ignoring case.
// Writing updates the one line in place and keeps every other line of the file
// exactly as it was; the file, the section and the key are created when missing.
#pragma once

#include <QString>

namespace tarvo {

class ProfileFile {
public:
    // The longest value a read gives (longer values are cut).
    static constexpr int kMaxValueChars = 249;

    // The value of key in section: blanks around it dropped, and one pair of
    // matching quotes around it. Empty for a missing file, section or key.
    static QString read(const QString &path, const QString &section, const QString &key,
                        int maxChars = kMaxValueChars);

    // Stores value under key in section as "key=value" ("key=" for an empty
    // value; the key stays). The file is written as UTF-8 (keeping a
    // byte-order mark); one read as Windows-1252 is rewritten as UTF-8 with the
    // same values. Returns false when the file cannot be read or written or
    // the value holds a line break; the file is then unchanged.
    static bool write(const QString &path, const QString &section, const QString &key,
                      const QString &value);

    // The same on the text of a file.
    static QString valueIn(const QString &content, const QString &section, const QString &key);
    static QString withValue(const QString &content, const QString &section, const QString &key,
                             const QString &value);
};

} // namespace tarvo
