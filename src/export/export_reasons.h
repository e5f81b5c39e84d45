// The reasons the encoders give that the export words on its own.
#pragma once

#include <QString>

namespace tarvo {

// An allocation failed somewhere in the export.
inline QString noMemoryReason() { return QStringLiteral("not enough memory to export this"); }

} // namespace tarvo
