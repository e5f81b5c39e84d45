/*
 * Builds the modeless compile dialog: three mutually exclusive "Compile as:" choices, their
 * explanatory labels, a player check box with two sub-choices, and the OK and Save Web Page
 * buttons. The dialog never makes code itself. The owner supplies callbacks: code and caption in
 * the constructor, then setModernSource and setWebPageSource. The dialog only chooses which
 * callback to call and where the result goes. OK puts the chosen text, with the player if asked,
 * on the clipboard, hides the dialog and reports what else the code needs. Save Web Page asks for
 * a file name and passes the page, player and optional poster to publishWebPage. User changes to
 * the choices go out through signals so the owner can keep them.
 */
#include "gui/dialogs/compile_dialog.h"

#include "gui/widgets/window_geometry.h"
#include "gui/widgets/frame_box.h"
#include "generator/class_files.h"
#include "generator/modern_snippet.h"
#include "generator/player_script.h"
#include "core/seams.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarvo {

CompileDialog::CompileDialog(std::function<QString()> createHtmlCode,
                             std::function<QString()> caption, QWidget *parent)
    : QDialog(parent), m_createHtmlCode(std::move(createHtmlCode)), m_caption(std::move(caption))
{
    setObjectName(QStringLiteral("frmCompile"));
    setWindowTitle(QStringLiteral("Compile"));
    setModal(false);

    m_frame1 = new FrameBox(QStringLiteral("Compile as:"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_optApplet = new QRadioButton(QStringLiteral("APPLET Code"), m_frame1);
    m_optApplet->setObjectName(QStringLiteral("optApplet"));
    m_optHtml = new QRadioButton(QStringLiteral("HTML Code"), m_frame1);
    m_optHtml->setObjectName(QStringLiteral("optHtml"));
    // The code without APPLET, which page editors that clean pasted code keep.
    m_optModern = new QRadioButton(QStringLiteral("Modern Code"), m_frame1);
    m_optModern->setObjectName(QStringLiteral("optModern"));
    // APPLET Code is the default. OK calls the same m_createHtmlCode for APPLET and HTML Code, so
    // that callback must tell them apart from the state htmlSelectedChanged reports.
    m_optApplet->setChecked(true);
    auto *options = new QHBoxLayout(m_frame1);
    options->addWidget(m_optApplet);
    options->addWidget(m_optHtml);
    options->addWidget(m_optModern);
    options->addStretch(); // the choices keep their own width in a wider dialog

    m_frame2 = new FrameBox(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_label3 = new QLabel(QStringLiteral("Applet code copies Applet code to ClipBoard"), m_frame2);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label2 = new QLabel(QStringLiteral("HTML code copies HTML code to ClipBoard"), m_frame2);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_labelModern = new QLabel(QStringLiteral("Modern code copies code without an APPLET tag to ClipBoard"), m_frame2);
    m_labelModern->setObjectName(QStringLiteral("lblModern"));
    auto *labels = new QVBoxLayout(m_frame2);
    labels->addWidget(m_label3);
    labels->addWidget(m_label2);
    labels->addWidget(m_labelModern);

    m_chkPlayer = new QCheckBox(QStringLiteral("Include player for modern browsers"), this);
    m_chkPlayer->setObjectName(QStringLiteral("chkPlayer"));
    m_chkPlayer->setChecked(false);
    // How the player comes along: its own group, so the two choices exclude
    // each other apart from "Compile as:".
    auto *playerForm = new QWidget(this);
    playerForm->setObjectName(QStringLiteral("playerForm"));
    m_optPlayerFile = new QRadioButton(QStringLiteral("A line that loads tarvo-player.js (a file beside the page)"),
                                       playerForm);
    m_optPlayerFile->setObjectName(QStringLiteral("optPlayerFile"));
    m_optPlayerInline = new QRadioButton(QStringLiteral("The whole player inline (no second file)"), playerForm);
    m_optPlayerInline->setObjectName(QStringLiteral("optPlayerInline"));
    m_optPlayerFile->setChecked(true);
    auto *forms = new QVBoxLayout(playerForm);
    forms->setContentsMargins(20, 0, 0, 0);
    forms->addWidget(m_optPlayerFile);
    forms->addWidget(m_optPlayerInline);
    // The player form starts disabled to match the unticked box; the toggled connection below
    // keeps the two in step afterwards.
    playerForm->setEnabled(false);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("sscmdOk"));
    m_ok->setDefault(true);
    m_saveWebPage = new QPushButton(QStringLiteral("Save &Web Page..."), this);
    m_saveWebPage->setObjectName(QStringLiteral("cmdSaveWebPage"));
    m_saveWebPage->setToolTip(
        QStringLiteral("Saves a page with the code and tarvo-player.js beside it: a folder ready to upload"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_saveWebPage);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame1);
    layout->addWidget(m_frame2);
    layout->addWidget(m_chkPlayer);
    layout->addWidget(playerForm);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // toggled fires on both check and uncheck, so leaving "HTML Code" emits
    // htmlSelectedChanged(false).
    connect(m_optHtml, &QRadioButton::toggled, this, &CompileDialog::htmlSelectedChanged);
    connect(m_chkPlayer, &QCheckBox::toggled, playerForm, &QWidget::setEnabled);
    // clicked, not toggled: only the user's own tick emits playerIncludedChanged, so
    // setPlayerIncluded restoring saved state does not echo back, while toggled still enables the
    // form in both cases.
    connect(m_chkPlayer, &QCheckBox::clicked, this, &CompileDialog::playerIncludedChanged);
    connect(m_optPlayerInline, &QRadioButton::clicked, this, [this] { emit playerInlineChanged(true); });
    connect(m_optPlayerFile, &QRadioButton::clicked, this, [this] { emit playerInlineChanged(false); });
    connect(m_ok, &QPushButton::clicked, this, &CompileDialog::onOk);
    connect(m_saveWebPage, &QPushButton::clicked, this, &CompileDialog::onSaveWebPage);

    // Centred on the screen when it is created.
    adjustSize();
    // adjustSize runs first so the centring uses the laid-out size.
    centreOnScreen(this);
}

bool CompileDialog::htmlSelected() const { return m_optHtml->isChecked(); }

bool CompileDialog::modernSelected() const { return m_optModern->isChecked(); }

bool CompileDialog::playerIncluded() const { return m_chkPlayer->isChecked(); }

void CompileDialog::setPlayerIncluded(bool on) { m_chkPlayer->setChecked(on); }

bool CompileDialog::playerInline() const { return m_optPlayerInline->isChecked(); }

// Checking one button unchecks the other through auto-exclusivity, and no playerInlineChanged is
// emitted because no click happened.
void CompileDialog::setPlayerInline(bool on) { (on ? m_optPlayerInline : m_optPlayerFile)->setChecked(true); }

void CompileDialog::onOk()
{
    // An empty std::function, for example when setModernSource was never called, yields empty text
    // rather than a throw; the clipboard is still set.
    const std::function<QString()> &source = modernSelected() ? m_createModern : m_createHtmlCode;
    QString code = source ? source() : QString();
    const bool player = playerIncluded();
    if (player)
        code = withPlayer(code, playerInline() ? PlayerForm::Inline : PlayerForm::Line);
    // The clipboard is filled before the dialog hides, and the message box comes after, so the box
    // stands alone.
    seams().clipboard->setText(code);
    hide();
    const QString caption = m_caption ? m_caption() : QString();
    // With the player, the message tells what the code needs: the player
    // file and where it lies, or nothing when the player is inline.
    const QString message = !player        ? classFileMessage(caption)
                            : playerInline() ? inlinePlayerMessage()
                                             : playerFileMessage(m_playerFilePath);
    seams().messages->show(message, QStringLiteral("Information"), MsgIcon::Information, MsgButtons::Ok);
}

void CompileDialog::onSaveWebPage()
{
    // The name offered is the last page saved from this dialog, else index.html in the web page
    // folder, else a bare index.html that leaves the folder to the file dialog.
    QString fileName = m_webPageFile;
    if (fileName.isEmpty())
        fileName = m_webPageFolder.isEmpty() ? QStringLiteral("index.html")
                                             : QDir(m_webPageFolder).filePath(QStringLiteral("index.html"));
    // The chosen name comes back in fileName; a cancelled dialog or an empty name ends here with
    // nothing written.
    if (!seams().files->run(FileDialogSeam::Mode::Save, QStringLiteral("Web pages (*.html *.htm)"),
                            QStringLiteral("html"), fileName)
        || fileName.isEmpty())
        return;
    // Without a page source an empty WebPageFiles is passed on.
    const WebPageFiles files = m_createPage ? m_createPage() : WebPageFiles();
    // posterName stays empty when there are no poster bytes; the message below then lists two
    // files instead of three.
    const QString posterName = files.poster.isEmpty() ? QString() : QStringLiteral("poster.png");
    const PublishResult saved = publishWebPage(fileName, files.page, posterName, files.poster);
    if (!saved.ok) {
        seams().messages->show(QStringLiteral("The web page could not be saved: %1.").arg(saved.error),
                               QStringLiteral("Save Web Page"), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    // Stored only after a successful save, so the next Save Web Page offers this file again.
    m_webPageFile = fileName;
    const QString indent(11, QLatin1Char(' '));
    // The player's path is built from the page's folder and playerFileName(), not read from the
    // save result.
    const QString player = QFileInfo(fileName).absoluteDir().filePath(playerFileName());
    const QString poster = posterName.isEmpty() ? QString()
                                                : indent + QDir::toNativeSeparators(QFileInfo(fileName).absoluteDir().filePath(posterName))
            + QStringLiteral("\r\n");
    seams().messages->show(QStringLiteral("The web page and the player are saved:\r\n\r\n") + indent
                               + QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()) + QStringLiteral("\r\n")
                               + indent + QDir::toNativeSeparators(player) + QStringLiteral("\r\n") + poster
                               + (poster.isEmpty() ? QStringLiteral("\r\nUpload both files into the same folder of your web site.")
                                                   : QStringLiteral("\r\nUpload the three files into the same folder of your web site.")),
                           QStringLiteral("Save Web Page"), MsgIcon::Information, MsgButtons::Ok);
}

} // namespace tarvo
