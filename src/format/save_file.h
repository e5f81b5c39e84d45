// Writing a whole file safely, the one way every writer of the program saves:
// the bytes go to a temporary file beside the target, which replaces the
// target only when every byte was written; on any failure the old file stays
// exactly as it was and no temporary file is left behind.
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

// True when `path` now holds exactly `bytes`. False, with the reason in
// *error (when given), when it could not be written.
bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace tarvo
