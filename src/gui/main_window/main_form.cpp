#include "gui/main_window/main_form.h"
#include "gui/widgets/window_geometry.h"
#include "gui/widgets/frame_box.h"
#include "gui/widgets/hint_label.h"

#include "gui/widgets/accessibility.h"
#include "gui/dialogs/applet_size_dialog.h"
#include "artwork/artwork.h"
#include "core/effect_catalogue.h"
#include "gui/main_window/effect_page.h"
#include "gui/widgets/effect_tabs.h"
#include "gui/widgets/field_check.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/line_list_view.h"
#include "core/numbers.h"
#include "core/input_rules.h"
#include "gui/widgets/picture_button.h"
#include "gui/main_window/project_drop.h"
#include "core/tab_selection.h"
#include "core/tool_strip_rules.h"
#include "generator/page_builder.h"
#include "generator/modern_snippet.h"
#include "generator/published_page.h"
#include "generator/effect_scene.h"
#include "gui/modules/motion.h"
#include "generator/tag_builder.h"
#include "core/seams.h"
#include "format/project_file.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>

namespace tarvo {

namespace {

constexpr quint32 kGrey = 0xC0C0C0;

// The point size a size text gives a font; 0 when it gives none.
int pointsOf(const QString &text)
{
    int points = 0;
    return fontPointSize(text, points) ? points : 0;
}

} // namespace

MainForm::MainForm(QWidget *parent) : QWidget(parent), m_history(&sameProject)
{
    // Before any control is named: naming one makes Qt build (and keep) its
    // accessible interface, which must already be Tarvo's where it has one.
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(6030), px(6750));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colorFromRgb(kGrey));
    pal.setColor(QPalette::Button, colorFromRgb(kGrey));
    setPalette(pal);
    setAutoFillBackground(true);
    setMouseTracking(true);
    // The controls are small (sizes in twips); a compact font keeps their captions whole.
    QFont compact = font();
    compact.setPointSizeF(8);
    setFont(compact);

    buildCommandBar();
    buildToolStrip();
    buildTextEntry();
    buildHintLabels();
    buildTabs();
    buildBanner();

    // Window load: centre the window, centre the sample, form-level state,
    // the list hidden with its buttons disabled.
    centreOnScreen(this);
    m_stringCenter->move((m_stringContainer->width() - m_stringCenter->width()) / 2, m_stringCenter->y());
    m_state = FormState();
    m_listView->hide();
    setListButtons(ListButtons());
    m_backgroundDialogColor = 0xFFFFFF;
    m_helpTopic = 0;
    watchChanges();
    watchFocus();
    buildRecentMenu();
    startHistory(QString());

    // A project file dropped on the window opens as Open opens it.
    new ProjectDrop(this, [this](const QString &fileName) { openProjectFile(fileName); });
}

MainForm::~MainForm()
{
    // While the controls are torn down they still send signals and events (the
    // font box losing the focus reports its item as chosen); none of them may
    // reach this window, whose members are gone by then.
    for (QObject *child : findChildren<QObject *>()) {
        child->disconnect(this);
        child->removeEventFilter(this);
    }
    // Nor the focus moves the application reports while they go.
    qApp->disconnect(this);
    delete m_appletSize.data();
}

// ---- Leaving a field --------------------------------------------------------------

void MainForm::leaveFieldThen(const std::function<void()> &action)
{
    // The buttons of the command bar and the tool strip and the lines of the
    // list take no focus: the field being left is checked here, as a Tab
    // would check it, and a refused value stops the action.
    if (FieldCheck::leaveFocusedField(this))
        action();
}

// ---- Quit -----------------------------------------------------------------------------

void MainForm::onQuit()
{
    if (askToSaveChanges())
        quitNow();
}

void MainForm::quitNow()
{
    // Every window closes; nothing is saved.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->hide();
    hide();
    QCoreApplication::quit();
}

void MainForm::closeEvent(QCloseEvent *event)
{
    // With changes to lose, the field being left is checked first, as for a
    // click on Quit, and then the question is asked.
    if (hasUnsavedChanges() && (!FieldCheck::leaveFocusedField(this) || !askToSaveChanges())) {
        event->ignore();
        return;
    }
    event->accept();
    quitNow();
}

// ---- Tabs ----------------------------------------------------------------------

int MainForm::currentTab() const { return m_tabs->currentIndex(); }
QString MainForm::currentCaption() const { return m_tabs->tabText(m_tabs->currentIndex()); }
void MainForm::selectTab(int index) { m_tabs->setCurrentIndex(index); }

void MainForm::onTabSelected(int index)
{
    SettingsRecord record = snapshot();
    const TabSelection shown = tarvo::selectTab(record, index);
    m_fontSize->setEditText(record.fontSizeBox);
    if (!shown.listShown) {
        QFont f = m_stringCenter->font();
        if (f.pointSize() != record.sampleFontSize && record.sampleFontSize > 0) {
            f.setPointSize(record.sampleFontSize);
            m_stringCenter->setFont(f);
        }
        fitHeight();
    }
    m_frame1->setTitle(shown.frameCaption);
    m_listView->setVisible(shown.listShown);
    m_stringCenter->setVisible(!shown.listShown);
    // The white box goes with its text: one of the two boxes is shown at a
    // time (and Tab cannot stop at a box whose text is hidden).
    m_stringContainer->setVisible(!shown.listShown);
    m_helpTopic = shown.helpTopic;
}

// ---- Number fields ---------------------------------------------------------------

bool MainForm::ValidNumericInput(const QString &stringtext, int MinSize, int MaxSize) const
{
    return tarvo::ValidNumericInput(stringtext, MinSize, MaxSize);
}

void MainForm::focusSuccessor(int field)
{
    const QString next = QString::fromLatin1(effectFields()[field].successor);
    QWidget *target = nullptr;
    if (next == QLatin1String("optYes|optNo"))
        target = m_optYes->isChecked() ? static_cast<QWidget *>(m_optYes) : m_optNo;
    else
        target = findChild<QWidget *>(next);
    if (target)
        target->setFocus(Qt::TabFocusReason);
}

// ---- Text, font and colour -----------------------------------------------------------

void MainForm::recentre()
{
    m_stringCenter->move(m_stringCenter->x(), (m_stringContainer->height() - m_stringCenter->height()) / 2);
}

void MainForm::fitHeight()
{
    const int need = QFontMetrics(m_stringCenter->font()).height() + 2;
    m_stringCenter->resize(m_stringCenter->width(), qMax(px(222), need));
    recentre();
}

void MainForm::applyFontName(const QString &name)
{
    m_state.listFontName = name;
    applyListAppearance();
    QFont f = m_stringCenter->font();
    f.setFamily(name);
    m_stringCenter->setFont(f);
    recentre();
}

void MainForm::checkFontName()
{
    // Accepted by the check: on a single-text tab the sample takes the name.
    if (!isListCaption(currentCaption())) {
        QFont f = m_stringCenter->font();
        f.setFamily(m_fontName->currentText());
        m_stringCenter->setFont(f);
    }
    recentre();
}

void MainForm::applyFontSize(const QString &size)
{
    SizeChoice choice = tarvo::chooseFontSize(std::move(m_state), currentCaption(), size);
    m_state = std::move(choice.state);
    if (choice.listRelaidOut) {
        listChanged();
    } else {
        QFont f = m_stringCenter->font();
        if (const int points = pointsOf(size)) {
            f.setPointSize(points);
            m_stringCenter->setFont(f);
        }
        fitHeight();
    }
}

void MainForm::checkFontSize()
{
    // A typed size goes to the sample only; the remembered sizes stay.
    QFont f = m_stringCenter->font();
    if (const int points = pointsOf(m_fontSize->currentText())) {
        f.setPointSize(points);
        m_stringCenter->setFont(f);
    }
    fitHeight();
}

void MainForm::toggleStyle(bool bold)
{
    m_state = tarvo::toggleStyle(std::move(m_state), bold ? FontStyle::Bold : FontStyle::Italic);
    const bool on = styleOn(bold ? m_state.boldState : m_state.italicState);
    QFont f = m_stringCenter->font();
    if (bold)
        f.setBold(on);
    else
        f.setItalic(on);
    m_stringCenter->setFont(f);
    applyListAppearance();
    (bold ? m_bold : m_italic)->setBevelWidth(on ? 5 : 2);
    noteChange();
}

void MainForm::applyListAppearance()
{
    m_listView->setLineAppearance(m_state.listFontName, styleOn(m_state.boldState), styleOn(m_state.italicState),
                                  m_state.line0ForeColor);
}

void MainForm::chooseTextColor()
{
    // The dialog opens at the text's colour as it is shown now (after Open, New
    // or an undo too), not at the colour it last gave.
    quint32 chosen = 0;
    m_textDialogColor = m_state.line0ForeColor;
    if (!seams().textColorDialog->choose(m_textDialogColor, chosen))
        return;
    m_textDialogColor = chosen;
    m_state = tarvo::chooseTextColor(std::move(m_state), chosen);
    QPalette pal = m_stringCenter->palette();
    pal.setColor(QPalette::Text, colorFromRgb(m_state.textColor));
    m_stringCenter->setPalette(pal);
    applyListAppearance();
    noteChange();
}

void MainForm::chooseBackgroundColor()
{
    quint32 chosen = 0;
    m_backgroundDialogColor = m_state.multitextBackColor;
    if (!seams().backgroundColorDialog->choose(m_backgroundDialogColor, chosen))
        return;
    m_backgroundDialogColor = chosen;
    m_state = tarvo::chooseBackgroundColor(std::move(m_state), chosen);
    m_listView->setPanelColor(m_state.backgroundColor);
    QPalette pal = m_stringContainer->palette();
    pal.setColor(QPalette::Window, colorFromRgb(m_state.backgroundColor));
    m_stringContainer->setPalette(pal);
    pal = m_stringCenter->palette();
    pal.setColor(QPalette::Base, colorFromRgb(m_state.backgroundColor));
    m_stringCenter->setPalette(pal);
    listChanged();
    noteChange();
}

// ---- Applet size dialog ------------------------------------------------------------

AppletSizeDialog *MainForm::appletSizeDialog()
{
    if (!m_appletSize) {
        m_appletSize = new AppletSizeDialog(
            [](const QString &t, int min, int max) { return tarvo::ValidNumericInput(t, min, max); }, this);
        // The close box takes the dialog's values with it: a change of the project.
        connect(m_appletSize.data(), &AppletSizeDialog::discarded, this, [this] {
            m_appletSize = nullptr;
            noteChange();
        });
        m_appletSize->setHelpFile(helpFile());
        watchAppletSizeChanges(m_appletSize);
    }
    return m_appletSize;
}

void MainForm::onAppletSize() { appletSizeDialog()->showModal(); }

// ---- Settings exchange -------------------------------------------------------------------

SettingsRecord MainForm::snapshot() const
{
    SettingsRecord r;
    r.currentTab = m_tabs->currentIndex();
    r.stringCenterText = m_stringCenter->text();
    const QFont sample = m_stringCenter->font();
    r.sampleFontName = sample.family();
    r.sampleFontSize = sample.pointSize();
    r.sampleForeColor = rgbFromColor(m_stringCenter->palette().color(QPalette::Text));
    r.sampleBackColor = rgbFromColor(m_stringCenter->palette().color(QPalette::Base));
    r.fontNameBox = m_fontName->currentText();
    r.fontSizeBox = m_fontSize->currentText();
    static_cast<FormState &>(r) = m_state;
    r.curtainEntry = m_txtCurtain->text();
    r.marqueeEntry = m_txtMarquee->text();
    r.clearAllEnabled = m_clear[Curtain]->isEnabled();
    r.editEnabled = m_edit[Curtain]->isEnabled();
    r.deleteEnabled = m_delete[Curtain]->isEnabled();
    for (int i = 0; i < m_fields.size(); ++i)
        r.fieldText[i] = m_fields[i]->text();
    for (int e = 0; e < m_sliders.size(); ++e) {
        r.sliderValue[e] = m_sliders[e]->value();
        r.speedDisplay[e] = m_speedDisplays[e]->text();
    }
    r.hopscotchRandomYes = m_optYes->isChecked();
    if (m_appletSize) {
        for (int i = 0; i < r.appletText.size(); ++i)
            r.appletText[i] = m_appletSize->fieldText(i);
        r.pageAlign = m_appletSize->pageAlign();
        r.lineAlign = m_appletSize->lineAlign();
    }
    r.htmlSelected = m_htmlSelected;
    return r;
}

SettingsRecord MainForm::acceptedSnapshot() const
{
    SettingsRecord r = snapshot();
    const auto accepted = [](const QWidget *box, QString &text) {
        if (const FieldCheck *check = FieldCheck::of(box))
            text = check->acceptedText();
    };
    for (int i = 0; i < m_fields.size(); ++i)
        accepted(m_fields[i], r.fieldText[i]);
    accepted(m_fontName, r.fontNameBox);
    accepted(m_fontSize, r.fontSizeBox);
    if (m_appletSize)
        for (int i = 0; i < r.appletText.size(); ++i)
            accepted(m_appletSize->field(i), r.appletText[i]);
    return r;
}

void MainForm::showRecord(const SettingsRecord &r)
{
    {
        QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(r.currentTab);
    }
    const bool list = isListCaption(r.currentCaption());
    m_frame1->setTitle(list ? QString() : QStringLiteral("Enter Text"));
    m_stringCenter->setVisible(!list);
    m_stringContainer->setVisible(!list);
    m_listView->setVisible(list);

    m_stringCenter->setText(r.stringCenterText);
    QFont sample = m_stringCenter->font();
    sample.setFamily(r.sampleFontName);
    sample.setPointSize(qMax(1, r.sampleFontSize));
    sample.setBold(styleOn(r.boldState));
    sample.setItalic(styleOn(r.italicState));
    m_stringCenter->setFont(sample);
    setBoxColors(m_stringCenter, r.sampleForeColor, r.sampleBackColor);
    QPalette pal = m_stringContainer->palette();
    pal.setColor(QPalette::Window, colorFromRgb(r.multitextBackColor));
    m_stringContainer->setPalette(pal);
    fitHeight();

    m_fontName->setEditText(r.fontNameBox);
    m_fontSize->setEditText(r.fontSizeBox);
    m_state = r;
    m_bold->setBevelWidth(styleOn(m_state.boldState) ? 5 : 2);
    m_italic->setBevelWidth(styleOn(m_state.italicState) ? 5 : 2);
    m_listView->setPanelColor(m_state.multitextBackColor);
    applyListAppearance();
    listChanged();
    m_txtCurtain->setText(r.curtainEntry);
    m_txtMarquee->setText(r.marqueeEntry);
    setListButtons({r.clearAllEnabled, r.editEnabled, r.deleteEnabled});
    for (int i = 0; i < m_fields.size() && i < r.fieldText.size(); ++i)
        m_fields[i]->setText(r.fieldText[i]);
    for (int e = 0; e < m_sliders.size() && e < r.sliderValue.size(); ++e) {
        QSignalBlocker block(m_sliders[e]);
        m_sliders[e]->setValue(r.sliderValue[e]);
        m_speedDisplays[e]->setText(r.speedDisplay.value(e));
    }
    m_optYes->setChecked(r.hopscotchRandomYes);
    m_optNo->setChecked(!r.hopscotchRandomYes);

    AppletSizeDialog *dialog = appletSizeDialog();
    for (int i = 0; i < r.appletText.size(); ++i)
        dialog->setFieldText(i, r.appletText[i]);
    dialog->setPageAlign(r.pageAlign);
    dialog->setLineAlign(r.lineAlign);
    m_htmlSelected = r.htmlSelected;
}

// ---- Generated code ------------------------------------------------------------------------

QString MainForm::CreateApplet()
{
    SettingsRecord record = snapshot();
    const QString text = tarvo::CreateApplet(record, *seams().messages);
    showFilledSample(record.stringCenterText);
    return text;
}

WebPageFiles MainForm::createWebPage()
{
    SettingsRecord record = snapshot();
    // The poster: the moment where the whole text shows, drawn by the effect
    // engine when it can be loaded (without it the page names no poster).
    PagePoster poster;
    QByteArray posterPng;
    const EffectScene scene = sceneOf(record);
    Motion *motion = blankSceneProblem(scene).isEmpty() ? loadMotion() : nullptr;
    if (motion) {
        double ms = 0;
        const QImage picture = motion->poster(scene, &ms);
        QBuffer buffer(&posterPng);
        if (!picture.isNull() && buffer.open(QIODevice::WriteOnly)
            && picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG")) {
            poster = PagePoster{QStringLiteral("poster.png"), picture.width(), picture.height(), qint64(ms)};
        } else {
            posterPng.clear();
        }
    }
    const QString page = CreatePublishedPage(record, *seams().messages, poster);
    showFilledSample(record.stringCenterText);
    return WebPageFiles(page, posterPng);
}

QString MainForm::createModernCode()
{
    SettingsRecord record = snapshot();
    const QString text = tarvo::CreateModernSnippet(record, *seams().messages);
    showFilledSample(record.stringCenterText);
    return text;
}

QString MainForm::CreateHtmlCode()
{
    SettingsRecord record = snapshot();
    const QString text = tarvo::CreateHtmlCode(record, *seams().messages);
    showFilledSample(record.stringCenterText);
    return text;
}

} // namespace tarvo
