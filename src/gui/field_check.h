// The Enter and leave checks of an input box (a number field, a font box).
// Enter: the box's text is checked; accepted -> onAccepted, refused -> onRefused,
// then the box is emptied and gets the focus back. Leaving the box (focus moves
// to another control of the program) runs the same check with the leave rule,
// after the focus change has finished, so a refused value can be reported
// outside the focus change and the box cannot be left while its value is refused.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace tarvo {

class FieldCheck : public QObject {
    Q_OBJECT
public:
    struct Rule {
        std::function<QString()> text;            // the box's text
        std::function<void()> clear;              // empties the box
        std::function<bool(const QString &)> enterOk;
        std::function<bool(const QString &)> leaveOk;
        std::function<void()> enterRefused;       // shows the message of the Enter check
        std::function<void()> leaveRefused;       // message, and whatever else the leave check does
        std::function<void()> enterAccepted;      // e.g. focus to the successor
        std::function<void()> leaveAccepted;      // optional
    };

    FieldCheck(QWidget *box, Rule rule);

    // Runs the leave check now (used when the check was queued).
    void runLeaveCheck();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuse(bool leaving);

    QPointer<QWidget> m_box;
    Rule m_rule;
    bool m_queued = false;
};

} // namespace tarvo
