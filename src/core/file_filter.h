// File-type filters written as "label|pattern|label|pattern" (patterns
// separated by ';') turned into the name filters of a Qt file dialog:
// "TVP (*.tvp)| *.tvp" becomes "TVP (*.tvp)", "Text|*.txt;*.text" becomes
// "Text (*.txt *.text)"; several entries are joined by ";;".
#pragma once

#include <QString>

namespace tarvo {

QString qtNameFilter(const QString &filter);

} // namespace tarvo
