/*
 * Builds the TrapErrors guard and formats the report for a failure that ends the program.
 */
#include "core/failure.h"

#include "core/process_settings.h"

namespace tarvo {

// TrapErrors is read when the guard is made, so a later change leaves this guard as it is.
FailureGuard FailureGuard::trapErrorsRule() { return FailureGuard(appSettings().trapErrors); }

QString failureReport(const std::exception &failure)
{
    if (const auto *f = dynamic_cast<const Failure *>(&failure); f && f->number() != 0)
        return QStringLiteral("Run-time error '%1':\n\n%2").arg(f->number()).arg(f->description());
    return QStringLiteral("Run-time error:\n\n%1").arg(QString::fromLocal8Bit(failure.what()));
}

} // namespace tarvo
