// The two failure modes, as one helper.
//
// Skip-on-failure: a step that fails is abandoned, whatever it was assigning
// keeps its value, and the caller goes on with the next step.
// The TrapErrors rule: while TrapErrors is off a routine runs in skip-on-failure
// mode; while it is on, its first failure ends it and passes to its caller.
//
//     int result = 0;                               // the result found so far
//     FailureGuard::trapErrorsRule().step([&] { ... result = p; ... });
//     return result;
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>
#include <utility>

namespace tarvo {

// A failed step: a description and, where the platform has one, its error number
// (53 file not found, 6 overflow, ...).
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &description, int number = 0)
        : std::runtime_error(description.toStdString()), m_number(number) {}
    int number() const { return m_number; }
    QString description() const { return QString::fromStdString(what()); }

private:
    int m_number;
};

class FailureGuard {
public:
    // Skip-on-failure, whatever TrapErrors says.
    static FailureGuard skipOnFailure() { return FailureGuard(false); }
    // The TrapErrors rule with the process-wide TrapErrors as it is now.
    static FailureGuard trapErrorsRule();
    // The TrapErrors rule with a given switch.
    static FailureGuard trapErrorsRule(bool trapErrors) { return FailureGuard(trapErrors); }

    // Runs one step. True when it ran to its end; false when it failed and was
    // skipped. A failure is passed on to the caller instead when this guard
    // follows the TrapErrors rule while TrapErrors is on.
    template <class Step>
    bool step(Step &&s) const
    {
        try {
            std::forward<Step>(s)();
            return true;
        } catch (const std::exception &) {
            if (m_rethrow)
                throw;
            return false;
        }
    }

private:
    explicit FailureGuard(bool rethrow) : m_rethrow(rethrow) {}
    bool m_rethrow;
};

// The report for a failure that reached the outermost level: its description
// (and number when it has one). The program shows it and ends.
QString failureReport(const std::exception &failure);

} // namespace tarvo
