// The main window's undo history, its title and its last projects. Every
// change of the project the window accepts is committed to the core's history
// as a step (typing in the text box gathered into words); Ctrl+Z and
// Ctrl+Shift+Z or Ctrl+Y show the record of the step before or after as Open
// shows a file's. The title names the project file and marks unsaved changes.
#include "gui/main_window/main_form.h"

#include "core/messages.h"
#include "format/project_file.h"
#include "format/recent_projects.h"
#include "gui/dialogs/applet_size_dialog.h"
#include "gui/widgets/field_check.h"
#include "gui/widgets/keyboard_access.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>

namespace tarvo {

namespace {

const QString kTyping = QStringLiteral("txtStringCenter typing");
const QString kErasing = QStringLiteral("txtStringCenter erasing");

// The checked box that is, or holds, the control with the focus.
FieldCheck *checkOf(QWidget *focus)
{
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (FieldCheck *c = FieldCheck::of(w))
            return c;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QLineEdit *lineOf(QWidget *focus)
{
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

void MainForm::watchChanges()
{
    connect(m_stringCenter, &QLineEdit::textEdited, this, &MainForm::noteTyping);
    for (FieldCheck *check : findChildren<FieldCheck *>())
        connect(check, &FieldCheck::accepted, this, [this] { noteChange(); });
    for (QSlider *slider : std::as_const(m_sliders))
        connect(slider, &QSlider::valueChanged, this,
                [this, slider] { noteChange(QStringLiteral("slider ") + slider->objectName()); });
    // One of the two options is always on; the state of Yes says which.
    connect(m_optYes, &QRadioButton::toggled, this, [this] { noteChange(); });
    // A font or size picked from the list has been shown when this runs.
    connect(m_fontName, &QComboBox::activated, this, [this] { noteChange(); });
    connect(m_fontSize, &QComboBox::activated, this, [this] { noteChange(); });

    const auto key = [this](const QKeySequence &sequence, void (MainForm::*slot)()) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Z), &MainForm::onUndo);
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &MainForm::onRedo);
    key(QKeySequence(Qt::CTRL | Qt::Key_Y), &MainForm::onRedo);

    // A box keeps Ctrl+Z and Ctrl+Y for its own typing while that is not yet
    // accepted; every other key of the window's shortcuts goes to the window.
    letWindowKeysThrough(this, [](QWidget *focus, const QKeySequence &sequence) {
        const bool undo = sequence == QKeySequence(Qt::CTRL | Qt::Key_Z);
        const bool redo = sequence == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)
            || sequence == QKeySequence(Qt::CTRL | Qt::Key_Y);
        if (!undo && !redo)
            return false;
        FieldCheck *check = checkOf(focus);
        QLineEdit *line = lineOf(focus);
        if (!check || !line || !check->unfinished())
            return false;
        return undo ? line->isUndoAvailable() : line->isRedoAvailable();
    });
}

void MainForm::watchAppletSizeChanges(AppletSizeDialog *dialog)
{
    for (FieldCheck *check : dialog->findChildren<FieldCheck *>())
        connect(check, &FieldCheck::accepted, this, [this] { noteChange(); });
    for (QRadioButton *option : dialog->findChildren<QRadioButton *>())
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                noteChange();
        });
}

void MainForm::noteChange(const QString &mergeKey)
{
    if (m_applyingStep)
        return;
    m_history.commit(acceptedSnapshot(), mergeKey);
    updateTitle();
}

void MainForm::noteTyping(const QString &text)
{
    // Typing is gathered into words: a letter after a space begins a new step,
    // and erasing is a step of its own.
    const QString before = m_history.current().stringCenterText;
    const int cursor = m_stringCenter->cursorPosition();
    // Erasing takes characters away and puts none in (typing over a selection is typing).
    const bool erasing = text.size() < before.size() && before.startsWith(text.left(cursor))
        && before.endsWith(text.mid(cursor));
    if (!erasing && cursor >= 2 && cursor <= text.size() && text[cursor - 2].isSpace() && !text[cursor - 1].isSpace())
        m_history.breakMerge();
    noteChange(erasing ? kErasing : kTyping);
}

void MainForm::onUndo()
{
    leaveFieldThen([this] {
        if (m_history.canUndo())
            applyStep(m_history.undo());
    });
}

void MainForm::onRedo()
{
    leaveFieldThen([this] {
        if (m_history.canRedo())
            applyStep(m_history.redo());
    });
}

void MainForm::applyStep(const SettingsRecord &record)
{
    m_applyingStep = true;
    showRecord(record);
    m_applyingStep = false;
    updateTitle();
}

void MainForm::keepAsSaved()
{
    m_savedState = snapshot();
    updateTitle();
}

void MainForm::startHistory(const QString &projectPath)
{
    m_projectPath = projectPath;
    m_history.reset(acceptedSnapshot());
    keepAsSaved();
}

void MainForm::updateTitle()
{
    // The platform shows its mark for unsaved changes where "[*]" stands.
    const QString caption = QString::fromLatin1(kWindowCaption);
    const QString name = QFileInfo(m_projectPath).fileName();
    setWindowTitle(name.isEmpty() ? caption + QStringLiteral("[*]")
                                  : name + QStringLiteral("[*] - ") + caption);
    setWindowModified(!sameProject(m_savedState, acceptedSnapshot()));
}

// ---- The last projects ---------------------------------------------------------

void MainForm::buildRecentMenu()
{
    auto *menu = new QMenu(m_cmdOpen);
    menu->setObjectName(QStringLiteral("mnuRecentProjects"));
    m_cmdOpen->setMenu(menu);
    m_cmdOpen->setPopupMode(QToolButton::MenuButtonPopup);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const QStringList projects = recentProjects();
        if (projects.isEmpty())
            menu->addAction(QStringLiteral("No recent projects"))->setEnabled(false);
        for (int i = 0; i < projects.size(); ++i) {
            const QString path = projects[i];
            QAction *a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
            a->setToolTip(path);
            a->setStatusTip(path);
            a->setData(path);
            connect(a, &QAction::triggered, this, [this, path] { openProjectFile(path); });
        }
    });
}

void MainForm::rememberProject(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    addRecentProject(absolute);
    addToRecentlyUsed(absolute);
}

} // namespace tarvo
