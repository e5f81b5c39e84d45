// The commands of the main window's command bar that other parts of the program
// carry out: Preview, New, Open, Save, Compile and Option are wired here.
#include "gui/main_window/main_form.h"
#include "gui/dialogs/compile_dialog.h"
#include "format/app_settings.h"
#include "generator/player_script.h"
#include "platform/preview.h"
#include "core/new_project.h"
#include "format/project_file.h"
#include "core/file_filter.h"
#include "core/seams.h"
#include "gui/startup/startup.h"
#include "format/user_files.h"
#include <QFileInfo>

#include <QFile>
#include <QLineEdit>
#include <QVariant>

namespace tarvo {

namespace {

// The project file dialog: its filter and default extension; the file name it
// offers carries over from one Save or Open to the next.
const QString kProjectFilter = QStringLiteral("TVP (*.tvp)| *.tvp");
const QString kProjectSuffix = QStringLiteral("tvp");
const char kFileNameProperty[] = "projectFileName";


// Shows the project file dialog; false when it was cancelled or gave no name.
bool chooseProjectFile(QObject *form, FileDialogSeam::Mode mode, QString &fileName)
{
    fileName = form->property(kFileNameProperty).toString();
    if (!seams().files->run(mode, qtNameFilter(kProjectFilter), kProjectSuffix, fileName))
        return false;
    form->setProperty(kFileNameProperty, fileName);
    return !fileName.isEmpty();
}

} // namespace

void MainForm::onPreview()
{
    // Current browsers run no applets: the browser player follows the code
    // inline, so the preview shows the effect moving.
    previewCommand(withInlinePlayer(CreateHtmlCode()), [] { openOptionsDialog(); });
}

void MainForm::onNew()
{
    if (!askToSaveChanges())
        return;
    showRecord(newProject(snapshot()));
    startHistory(QString());
    // The focus goes to the Curtain entry box; while another tab is shown the
    // box cannot take it and the focus stays where it is.
    if (m_txtCurtain->isVisible())
        m_txtCurtain->setFocus(Qt::OtherFocusReason);
}

void MainForm::onOpen()
{
    if (!askToSaveChanges())
        return;
    QString fileName;
    if (!chooseProjectFile(this, FileDialogSeam::Mode::Open, fileName))
        return;
    openChosenFile(QFile::encodeName(fileName));
}

void MainForm::openProjectFile(const QString &fileName) { openProjectFileAt(QFile::encodeName(fileName)); }

void MainForm::openProjectFileAt(const QByteArray &nativeName)
{
    leaveFieldThen([this, nativeName] {
        if (!askToSaveChanges())
            return;
        // The name is remembered as Open's dialog remembers the name it gives.
        setProperty(kFileNameProperty, QFile::decodeName(nativeName));
        openChosenFile(nativeName);
    });
}

void MainForm::openChosenFile(const QByteArray &nativeName)
{
    const OpenResult result = openProjectAt(snapshot(), nativeName);
    if (!result.ok) {
        showMessage(result.message); // nothing changes
        return;
    }
    showRecord(result.record);
    startHistory(QFile::decodeName(nativeName));
    rememberProject(QFile::decodeName(nativeName));
}

void MainForm::onSave() { saveWithDialog(); }

bool MainForm::saveWithDialog()
{
    QString fileName;
    if (!chooseProjectFile(this, FileDialogSeam::Mode::Save, fileName))
        return false;
    const SettingsRecord record = snapshot();
    const SaveResult result = saveProject(record, fileName);
    if (!result.ok) {
        showMessage(result.message);
        return false;
    }
    m_savedState = record;
    m_projectPath = fileName;
    updateTitle();
    rememberProject(fileName);
    return true;
}

bool MainForm::hasUnsavedChanges() const { return !sameProject(m_savedState, snapshot()); }

bool MainForm::askToSaveChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const MsgAnswer answer = showMessage(saveChangesQuestion());
    if (answer == MsgAnswer::Yes)
        return saveWithDialog();
    return answer != MsgAnswer::Cancel;
}

void MainForm::showFilledSample(const QString &text)
{
    if (m_stringCenter->text() == text)
        return;
    const bool unchanged = !hasUnsavedChanges();
    m_stringCenter->setText(text);
    noteChange();
    if (unchanged)
        keepAsSaved();
}

void MainForm::onCompile()
{
    auto *dialog = findChild<CompileDialog *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        // Created on first use, with "APPLET Code" chosen; the choice lives in the dialog.
        dialog = new CompileDialog([this] { return CreateHtmlCode(); },
                                   [this] { return currentCaption(); }, this);
        setHtmlCodeSelected(dialog->htmlSelected());
        connect(dialog, &CompileDialog::htmlSelectedChanged, this,
                [this](bool html) { setHtmlCodeSelected(html); });
        // The player choices are kept in the user's state from one run to the next.
        dialog->setPlayerIncluded(appSettings().includePlayer);
        dialog->setPlayerInline(appSettings().playerInline);
        connect(dialog, &CompileDialog::playerIncludedChanged, this, [](bool on) { storeIncludePlayer(on); });
        connect(dialog, &CompileDialog::playerInlineChanged, this, [](bool on) { storePlayerInline(on); });
        dialog->setWebPageSource([this] { return createWebPage(); });
        dialog->setModernSource([this] { return createModernCode(); });
        dialog->setPlayerFilePath(QFileInfo(dataFilePath(playerFileName())).absoluteFilePath());
        dialog->setWebPageFolder(appSettings().htmlFolder);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainForm::onOption()
{
    openOptionsDialog();
}

} // namespace tarvo
