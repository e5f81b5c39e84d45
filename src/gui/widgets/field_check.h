// The Enter and leave checks of an input box (a number field, a font box).
// Enter: the box's text is checked; accepted -> onAccepted, refused -> onRefused,
// then the box is emptied and gets the focus back. Leaving the box (focus moves
// to another control of the program) runs the same check with the leave rule,
// after the focus change has finished, so a refused value can be reported
// outside the focus change and the box cannot be left while its value is refused.
//
// Some ways out of a box move no focus: a click on a button that takes none
// (the command bar, the tool strip), an access key, Escape, a click on a line
// of the painted list. Every such action first passes leaveFocusedField(),
// which runs the leave check of the box being left at once, exactly as a Tab
// would; the action is carried out only when the box accepted its value.
//
// The check keeps the box's accepted text: the last one a check accepted or
// the program put into the box. While the user's typing is unfinished (not
// yet accepted) the settings a window hands on take the accepted text.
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
    ~FieldCheck() override;

    // Runs the leave check now (used when the check was queued).
    void runLeaveCheck();

    // The last text a check accepted or the program set (typing counts only
    // once accepted), and whether the box holds typing not yet accepted.
    QString acceptedText() const { return m_accepted; }
    bool unfinished() const;
    // The check of this box; null when it has none.
    static FieldCheck *of(const QWidget *box);

signals:
    // A check accepted the box's text (after the rule's own accepted action).
    void accepted();

public:

    // The gate of every action that leaves a box without moving the focus.
    // Runs the leave checks still queued, then the leave check of the box that
    // holds `window`'s focus (when it is a checked box). True when no box
    // refused its value; on a refusal the box has shown its message, been
    // emptied and got the focus back, and the caller does nothing more.
    static bool leaveFocusedField(QWidget *window);
    // The same for one control: true unless `focus` is (or is inside) a
    // checked box that refuses its value.
    static bool leaveField(QWidget *focus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuse(bool leaving);
    // The leave check of a box that is being left now; false when refused.
    bool leaveNow();

    void accept(bool leaving);

    QPointer<QWidget> m_box;
    Rule m_rule;
    bool m_queued = false;
    QString m_accepted;
    bool m_clearing = false;
};

} // namespace tarvo
