// frmAppletSize: the applet's width and height, the space around it, its
// alignment on the page and to a line of text. Ok only hides the dialog, so its
// values persist; the close box (and Escape) destroys it with its values. Ok,
// the close box and Escape leave the field being edited first: a refused value
// is reported and keeps the dialog open.
#pragma once

#include <QDialog>
#include <QVector>
#include <functional>

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace tarvo {

class AppletSizeDialog : public QDialog {
    Q_OBJECT
public:
    using NumberCheck = std::function<bool(const QString &, int, int)>;
    explicit AppletSizeDialog(NumberCheck check, QWidget *parent = nullptr);

    // Field texts, indexed like appletFields().
    QString fieldText(int i) const;
    void setFieldText(int i, const QString &text);
    QLineEdit *field(int i) const { return m_fields.value(i); }

    // Selected option of each group (index into pageAlignOptions() /
    // lineAlignOptions()), or -1 when none is selected.
    int pageAlign() const;
    int lineAlign() const;
    void setPageAlign(int index);
    void setLineAlign(int index);

    // Help topic F1 opens in this dialog (the page of the applet size button).
    static constexpr int kHelpTopic = 80;
    // Help file F1 opens (set by the main window).
    void setHelpFile(const QString &file) { m_helpFile = file; }

    // Shows the dialog modally without blocking the caller.
    void showModal();

public slots:
    // Escape: the same as the close box.
    void reject() override;

signals:
    // The close box was used: the dialog goes away with its values.
    void discarded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // F1: the page of this dialog

private:
    static void select(const QVector<QRadioButton *> &group, int index);
    static int selected(const QVector<QRadioButton *> &group);

    NumberCheck m_check;
    QVector<QLineEdit *> m_fields;
    QVector<QRadioButton *> m_page;
    QVector<QRadioButton *> m_line;
    QPushButton *m_ok;
    QString m_helpFile;
};

} // namespace tarvo
