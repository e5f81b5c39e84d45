/*
 * Builds the list of class files an effect needs and the message shown after Compile that names
 * them. Both functions look up the effect's own file through effectClassFile, so the list and the
 * message always agree on it; the support files follow it in the order supportClassFiles gives.
 * The message ends with pasteInstructions, which the player messages reuse as well.
 */
#include "generator/class_files.h"

#include "core/effect_catalogue.h"

namespace tarvo {

namespace {
// An unknown caption (effectIndex below 0) gives an empty name, and callers then list only the
// support files.
QString effectClassFile(const QString &caption)
{
    const int i = effectIndex(caption);
    return i < 0 ? QString() : QString::fromLatin1(effects()[i].classBase) + QLatin1String(".class");
}
} // namespace

QStringList classFilesFor(const QString &caption)
{
    QStringList files;
    const QString own = effectClassFile(caption);
    if (!own.isEmpty())
        files << own;
    for (const char *f : supportClassFiles())
        files << QString::fromLatin1(f);
    return files;
}

QString classFileMessage(const QString &caption, const QString &extraFile)
{
    // Eleven blanks, the indent the header promises; playerFileMessage uses the same width.
    const QString indent(11, QLatin1Char(' '));
    QStringList support;
    for (const char *f : supportClassFiles())
        support << QString::fromLatin1(f);
    if (!extraFile.isEmpty())
        support << extraFile;
    QString m;
    m += QLatin1String("The following files need to be copied to the same directory as the HTML file\r\n");
    m += QLatin1String("(Make sure the .class files are copied EXACTLY as they're shown below) :-\r\n\n");
    const QString own = effectClassFile(caption);
    if (!own.isEmpty())
        m += indent + own + QLatin1String("\r\n");
    // Each support name gets a lone LF before it and CR LF after it. One more LF after the last
    // name leaves a blank line before the paste instructions; with no support names, nothing is
    // added here.
    for (int i = 0; i < support.size(); ++i) {
        m += QLatin1Char('\n') + indent + support[i] + QLatin1String("\r\n");
        if (i == support.size() - 1)
            m += QLatin1Char('\n');
    }
    m += pasteInstructions();
    return m;
}

QString pasteInstructions()
{
    return QStringLiteral("The Tarvo code has been copied to the Clipboard.\r\n"
                          "Open your HTML editor, then use the paste function in the File\r\n"
                          "menu to insert the Tarvo code into your HTML document.");
}

} // namespace tarvo
