// The names the export's WebP-against-GIF test walks the looks by: the same
// one table of tests/support/varied_looks.h, under the names it had there.
#pragma once

#include "varied_looks.h"

namespace tarvo::testsupport {

using ExportLook = Look;
inline const std::vector<Look> &kExportLooks = variedLooks();

} // namespace tarvo::testsupport
