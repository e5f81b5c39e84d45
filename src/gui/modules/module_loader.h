// Modules of the program: parts with heavy libraries (the effect engine and
// exporters, the sound player) that are loaded only when first used. A build
// keeps them beside the program; an installed program finds them in its
// module folder (kInstalledModuleFolder of core/build_info.h).
#pragma once

#include <QFunctionPointer>
#include <QString>

namespace tarvo {

// The function `entry` of the module `fileName`, loading the module when it
// is not loaded yet (it stays loaded). Null when the module is missing or
// cannot be loaded or has no such function; `why` then says why.
QFunctionPointer moduleEntry(const char *fileName, const char *entry, QString *why = nullptr);

// Where the module `fileName` is looked for: beside the program, then in the
// installed module folder.
QString modulePath(const QString &programFolder, const QString &fileName);

} // namespace tarvo
