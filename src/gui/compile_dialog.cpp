/*
 * Builds the compile dialog and, on OK, turns its choices into clipboard text and a message. The
 * text comes from the createHtmlCode callback given by the owner. The player checkbox decides
 * whether the player line is appended and which class-file message is shown. Changes to the radio
 * buttons and the checkbox are re-sent as the dialog's own signals, so the owner can store them.
 */
#include "gui/compile_dialog.h"

#include "gui/window_geometry.h"
#include "generator/class_files.h"
#include "generator/player_script.h"
#include "core/seams.h"

#include <QCheckBox>
#include <QGroupBox>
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

    m_frame1 = new QGroupBox(QStringLiteral("Compile as:"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_optApplet = new QRadioButton(QStringLiteral("APPLET Code"), m_frame1);
    m_optApplet->setObjectName(QStringLiteral("optApplet"));
    m_optHtml = new QRadioButton(QStringLiteral("HTML Code"), m_frame1);
    m_optHtml->setObjectName(QStringLiteral("optHtml"));
    // APPLET Code is the choice until the user or the owner changes it.
    m_optApplet->setChecked(true);
    auto *options = new QHBoxLayout(m_frame1);
    options->addWidget(m_optApplet);
    options->addWidget(m_optHtml);

    m_frame2 = new QGroupBox(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_label3 = new QLabel(QStringLiteral("Applet code copies Applet code to ClipBoard"), m_frame2);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label2 = new QLabel(QStringLiteral("HTML code copies HTML code to ClipBoard"), m_frame2);
    m_label2->setObjectName(QStringLiteral("Label2"));
    auto *labels = new QVBoxLayout(m_frame2);
    labels->addWidget(m_label3);
    labels->addWidget(m_label2);

    m_chkPlayer = new QCheckBox(QStringLiteral("Include player for modern browsers"), this);
    m_chkPlayer->setObjectName(QStringLiteral("chkPlayer"));
    // The checkbox stays off until setPlayerIncluded sets the kept choice.
    m_chkPlayer->setChecked(false);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("sscmdOk"));
    m_ok->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame1);
    layout->addWidget(m_frame2);
    layout->addWidget(m_chkPlayer);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size and prevents resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // toggled fires both when the button turns on and when it turns off, including through
    // setChecked, so htmlSelectedChanged carries true or false.
    connect(m_optHtml, &QRadioButton::toggled, this, &CompileDialog::htmlSelectedChanged);
    // clicked fires only for user clicks, not for setChecked, so setPlayerIncluded does not emit
    // playerIncludedChanged.
    connect(m_chkPlayer, &QCheckBox::clicked, this, &CompileDialog::playerIncludedChanged);
    connect(m_ok, &QPushButton::clicked, this, &CompileDialog::onOk);

    // Centred on the screen when it is created.
    adjustSize();
    // This runs after adjustSize, so centring uses the final size.
    centreOnScreen(this);
}

bool CompileDialog::htmlSelected() const { return m_optHtml->isChecked(); }

bool CompileDialog::playerIncluded() const { return m_chkPlayer->isChecked(); }

void CompileDialog::setPlayerIncluded(bool on) { m_chkPlayer->setChecked(on); }

void CompileDialog::onOk()
{
    // With no callback set, an empty text is copied.
    QString code = m_createHtmlCode ? m_createHtmlCode() : QString();
    if (playerIncluded())
        code = withPlayerLine(code);
    seams().clipboard->setText(code);
    // The dialog is hidden before the message box opens, so only the message stays on screen.
    hide();
    const QString caption = m_caption ? m_caption() : QString();
    // The same checkbox state chooses the message, so tarvo-player.js is listed exactly when its
    // line was copied.
    const QString message = playerIncluded() ? classFileMessageWithPlayer(caption) : classFileMessage(caption);
    seams().messages->show(message, QStringLiteral("Information"), MsgIcon::Information, MsgButtons::Ok);
}

} // namespace tarvo
