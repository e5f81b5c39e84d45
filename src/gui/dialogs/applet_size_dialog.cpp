#include "gui/dialogs/applet_size_dialog.h"

#include "gui/widgets/window_geometry.h"
#include "gui/widgets/frame_box.h"
#include "core/effect_catalogue.h"
#include "gui/widgets/field_check.h"
#include "core/input_rules.h"
#include "core/numbers.h"
#include "core/seams.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace tarvo {

namespace {

// A limit on the length of what the user types into a box. Unlike a line
// edit's maxLength it does not cut a text the program sets (a project file may
// hold a longer one): a longer text stays whole until the user edits it down.
class TypingLimit : public QValidator {
public:
    TypingLimit(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString &input, int &) const override
    {
        return input.size() <= m_limit ? Acceptable : Invalid;
    }

private:
    int m_limit;
};

} // namespace

AppletSizeDialog::AppletSizeDialog(NumberCheck check, QWidget *parent)
    : QDialog(parent), m_check(std::move(check))
{
    setObjectName(QStringLiteral("frmAppletSize"));
    setWindowTitle(QStringLiteral("Applet Size (Pixels) & Alignment"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(4170), px(5265));
    setSizeGripEnabled(false);
    QFont compact = font();
    compact.setPointSizeF(8);
    setFont(compact);

    auto frame = [this](const char *caption, QRect r) {
        auto *g = new FrameBox(QString::fromLatin1(caption), this);
        g->setGeometry(r);
        return g;
    };
    QGroupBox *size = frame("Applet Size", twips(120, 120, 3885, 900));
    QGroupBox *space = frame("Space between applet and its surrounding text", twips(120, 1170, 3885, 945));
    QGroupBox *page = frame("Applet Alignment relative to page", twips(120, 2280, 3885, 825));
    QGroupBox *line = frame("Applet Alignment to a single line of Text", twips(120, 3270, 3885, 1215));
    size->setObjectName(QStringLiteral("FrameAppletSize"));
    space->setObjectName(QStringLiteral("FrameSpace"));
    page->setObjectName(QStringLiteral("FramePageAlign"));
    line->setObjectName(QStringLiteral("FrameLineAlign"));

    const auto &fields = appletFields();
    for (int i = 0; i < int(fields.size()); ++i) {
        const AppletField &f = fields[i];
        QGroupBox *g = i < 2 ? size : space;
        const int left = (i % 2 == 0) ? 1176 : 2760;
        auto *label = new QLabel(QString::fromLatin1(f.label), g);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(px(left) - 74, px(360), 70, px(285));
        auto *edit = new QLineEdit(QString::fromLatin1(f.initial), g);
        edit->setObjectName(QString::fromLatin1(f.control));
        edit->setGeometry(twips(left, 360, 585, 285));
        label->setBuddy(edit);
        // Named with their frame: both frames have a horizontal and a vertical.
        const QString own = label->text().endsWith(QLatin1Char(':')) ? label->text().chopped(1) : label->text();
        edit->setAccessibleName(i < 2 ? QStringLiteral("Applet %1").arg(own.toLower())
                                      : QStringLiteral("%1 space around the applet").arg(own));
        if (f.maxLength > 0)
            edit->setValidator(new TypingLimit(f.maxLength, edit));
        m_fields.append(edit);

        const int min = f.min, max = f.max;
        FieldCheck::Rule rule;
        rule.text = [edit] { return edit->text(); };
        rule.clear = [edit] { edit->setText(QString()); };
        rule.enterOk = rule.leaveOk = [this, min, max](const QString &t) { return m_check(t, min, max); };
        rule.enterRefused = rule.leaveRefused = [min, max] { showMessage(numberFieldRefusal(min, max)); };
        new FieldCheck(edit, rule);
    }

    const auto &pageOpts = pageAlignOptions();
    for (int i = 0; i < int(pageOpts.size()); ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(pageOpts[i].caption), page);
        b->setObjectName(QString::fromLatin1(pageOpts[i].control));
        b->setGeometry(px(360) + i * px(1200), px(330), px(1100), px(285));
        m_page.append(b);
    }
    // Nine options in three rows of three, placed by name.
    static const char *const grid[3][3] = {
        {"optleft", "optMiddle", "optTop"},
        {"optRight", "optTextTop", "optAbsMiddle"},
        {"optBottom", "optAbsBottom", "optBaseLine"},
    };
    const auto &lineOpts = lineAlignOptions();
    m_line.resize(int(lineOpts.size()));
    QRadioButton *cells[3][3] = {};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            int index = -1;
            for (int k = 0; k < int(lineOpts.size()); ++k)
                if (qstrcmp(lineOpts[k].control, grid[row][col]) == 0)
                    index = k;
            if (index < 0)
                continue;
            auto *b = new QRadioButton(QString::fromLatin1(lineOpts[index].caption), line);
            b->setObjectName(QString::fromLatin1(lineOpts[index].control));
            cells[row][col] = b;
            m_line[index] = b;
        }
    }
    // Each column as wide as its widest caption, the room left over shared out
    // evenly before, between and after the columns, so every caption is whole.
    int colWidth[3] = {};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            if (cells[row][col])
                colWidth[col] = qMax(colWidth[col], cells[row][col]->sizeHint().width());
    const int gap = qMax(2, (line->width() - colWidth[0] - colWidth[1] - colWidth[2]) / 4);
    for (int col = 0, x = gap; col < 3; x += colWidth[col] + gap, ++col)
        for (int row = 0; row < 3; ++row)
            if (cells[row][col])
                cells[row][col]->setGeometry(x, px(300) + row * px(285), colWidth[col], px(285));
    select(m_page, kDefaultPageAlign);
    select(m_line, kDefaultLineAlign);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("sscmdOk"));
    m_ok->setGeometry(twips(1470, 4620, 1125, 495));
    m_ok->setAutoDefault(false);
    // Ok leaves the field being edited: a refused value keeps the dialog open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (FieldCheck::leaveFocusedField(this))
            hide();
    });

    // Centred on the screen when it is created.
    centreOnScreen(this);
}

QString AppletSizeDialog::fieldText(int i) const
{
    return i >= 0 && i < m_fields.size() ? m_fields[i]->text() : QString();
}

void AppletSizeDialog::setFieldText(int i, const QString &text)
{
    if (i >= 0 && i < m_fields.size())
        m_fields[i]->setText(text);
}

void AppletSizeDialog::select(const QVector<QRadioButton *> &group, int index)
{
    // Option buttons of a frame exclude each other; "none selected" is possible
    // only for records read from elsewhere, so exclusivity is lifted to clear.
    for (QRadioButton *b : group) {
        b->setAutoExclusive(false);
        b->setChecked(false);
    }
    if (index >= 0 && index < group.size())
        group[index]->setChecked(true);
    for (QRadioButton *b : group)
        b->setAutoExclusive(true);
}

int AppletSizeDialog::selected(const QVector<QRadioButton *> &group)
{
    for (int i = 0; i < group.size(); ++i)
        if (group[i]->isChecked())
            return i;
    return -1;
}

int AppletSizeDialog::pageAlign() const { return selected(m_page); }
int AppletSizeDialog::lineAlign() const { return selected(m_line); }
void AppletSizeDialog::setPageAlign(int index) { select(m_page, index); }
void AppletSizeDialog::setLineAlign(int index) { select(m_line, index); }

void AppletSizeDialog::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void AppletSizeDialog::reject()
{
    // Escape goes the way of the close box.
    close();
}

void AppletSizeDialog::closeEvent(QCloseEvent *event)
{
    // The close box (and Escape) leaves the field being edited first, as any
    // other way out of it: a refused value keeps the dialog open.
    if (!FieldCheck::leaveFocusedField(this)) {
        event->ignore();
        return;
    }
    // The close box discards the dialog and its values; the next use creates
    // it again with the initial values.
    event->accept();
    hide();
    emit discarded();
    deleteLater();
}

} // namespace tarvo

namespace tarvo {

void AppletSizeDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        seams().help->showTopic(m_helpFile, kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tarvo
