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
constexpr quint32 kYellowColor = 0x00FFFF;

void setBoxColors(QWidget *w, quint32 fore, quint32 back)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, colorFromRgb(fore));
    pal.setColor(QPalette::WindowText, colorFromRgb(fore));
    pal.setColor(QPalette::Base, colorFromRgb(back));
    pal.setColor(QPalette::Window, colorFromRgb(back));
    w->setPalette(pal);
}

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

// ---- Building the window ---------------------------------------------------

void MainForm::buildCommandBar()
{
    m_picture1 = new QFrame(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(twips(90, 0, 5895, 915));
    m_hidesHints.insert(m_picture1);
    watchPointer(m_picture1);

    struct Command {
        QToolButton **button;
        const char *name, *caption, *icon;
        int topic;
        void (MainForm::*slot)();
        QKeyCombination shortcut; // the desktop's usual key for the command, if any
    };
    const Command commands[] = {
        {&m_cmdPreview, "sscmdPreview", "&Preview", "preview", 5, &MainForm::onPreview, {}},
        {&m_cmdNew, "sscmdNew", "&New", "new", 10, &MainForm::onNew, Qt::CTRL | Qt::Key_N},
        {&m_cmdOpen, "sscmdOpen", "&Open", "open", 15, &MainForm::onOpen, Qt::CTRL | Qt::Key_O},
        {&m_cmdSave, "sscmdSave", "&Save", "save", 20, &MainForm::onSave, Qt::CTRL | Qt::Key_S},
        {&m_cmdCompile, "sscmdCompile", "&Compile", "compile", 25, &MainForm::onCompile, {}},
        {&m_cmdOption, "sscmdOption", "&Option", "option", 30, &MainForm::onOption, {}},
        {&m_cmdQuit, "sscmdQuit", "&Quit", "quit", 35, &MainForm::onQuit, Qt::CTRL | Qt::Key_Q},
        {&m_cmdHelp, "sscmdHelp", "&Help", "help", 2, &MainForm::onHelp, {}},
    };
    int x = 0;
    for (const Command &c : commands) {
        auto *b = new QToolButton(m_picture1);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setText(QString::fromLatin1(c.caption));
        b->setIcon(QIcon(artwork::commandIcon(QString::fromLatin1(c.icon))));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        QFont captionFont = b->font();
        captionFont.setPointSizeF(7.5);
        b->setFont(captionFont);
        b->setGeometry(x, px(30), px(735), px(855));
        x += px(735);
        // Tab reaches the button (a click gives it no focus); Space or Enter presses it.
        b->setFocusPolicy(Qt::TabFocus);
        pressOnEnter(b);
        const auto run = [this, slot = c.slot] { leaveFieldThen([this, slot] { (this->*slot)(); }); };
        connect(b, &QToolButton::clicked, this, run);
        // The key moves no focus either: the same gate as a click.
        if (c.shortcut.key() != Qt::Key_unknown)
            connect(new QShortcut(QKeySequence(c.shortcut), this), &QShortcut::activated, this, run);
        m_topicOf.insert(b, c.topic);
        watchPointer(b);
        *c.button = b;
    }
}

void MainForm::buildToolStrip()
{
    m_picture4 = new QFrame(this);
    m_picture4->setObjectName(QStringLiteral("Picture4"));
    m_picture4->setGeometry(twips(420, 900, 5085, 465));
    m_hidesHints.insert(m_picture4);
    watchPointer(m_picture4);

    auto tool = [this](const char *name, const char *picture, int left, int topic) {
        auto *b = new PictureButton(m_picture4);
        b->setObjectName(QString::fromLatin1(name));
        b->setPicture(artwork::toolPicture(QString::fromLatin1(picture)));
        b->setGeometry(px(left), px(60), px(360), px(330));
        m_topicOf.insert(b, topic);
        watchPointer(b);
        return b;
    };
    m_bold = tool("vsecmdBold", "bold", 60, 50);
    m_italic = tool("vsecmdItalic", "italic", 450, 55);

    m_fontName = new QComboBox(m_picture4);
    m_fontName->setObjectName(QStringLiteral("cmbFontName"));
    m_fontName->setEditable(true);
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    for (const FontMapping &f : fontMap())
        m_fontName->addItem(QString::fromLatin1(f.name));
    m_fontName->setGeometry(px(870), px(60), px(1995), px(330));
    m_fontName->setCurrentIndex(m_fontName->findText(QStringLiteral("Times New Roman")));
    m_fontName->lineEdit()->setCursorPosition(0);

    m_fontSize = new QComboBox(m_picture4);
    m_fontSize->setObjectName(QStringLiteral("cmbFontsize"));
    m_fontSize->setEditable(true);
    m_fontSize->setInsertPolicy(QComboBox::NoInsert);
    for (const char *s : fontSizeItems())
        m_fontSize->addItem(QString::fromLatin1(s));
    m_fontSize->setGeometry(px(2910), px(60), px(870), px(330));
    m_fontSize->setCurrentIndex(m_fontSize->findText(QStringLiteral("20")));

    m_foreground = tool("vsecmdForeground", "foreground", 3840, 70);
    m_background = tool("vsecmdBackground", "background", 4230, 75);
    m_appletSizeButton = tool("vsecmdAppletSize", "appletsize", 4620, 80);

    connect(m_bold, &QAbstractButton::clicked, this, [this] { leaveFieldThen([this] { toggleStyle(true); }); });
    connect(m_italic, &QAbstractButton::clicked, this, [this] { leaveFieldThen([this] { toggleStyle(false); }); });
    connect(m_foreground, &QAbstractButton::clicked, this,
            [this] { leaveFieldThen([this] { chooseTextColor(); }); });
    connect(m_background, &QAbstractButton::clicked, this,
            [this] { leaveFieldThen([this] { chooseBackgroundColor(); }); });
    connect(m_appletSizeButton, &QAbstractButton::clicked, this,
            [this] { leaveFieldThen([this] { onAppletSize(); }); });

    // Screen readers name the boxes as their help pages do.
    for (const auto &box : {std::make_pair(m_fontName, QStringLiteral("Font name")),
                            std::make_pair(m_fontSize, QStringLiteral("Font size"))}) {
        box.first->setAccessibleName(box.second);
        box.first->lineEdit()->setAccessibleName(box.second);
        box.first->view()->setAccessibleName(box.second + QStringLiteral(" list"));
    }

    // The boxes are checked by their own rules when Enter is pressed or they
    // are left: the typed text is neither completed nor matched to an item.
    for (QComboBox *box : {m_fontName, m_fontSize}) {
        box->setCompleter(nullptr);
        QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
    }

    connect(m_fontName, &QComboBox::activated, this,
            [this](int index) { applyFontName(m_fontName->itemText(index)); });
    connect(m_fontSize, &QComboBox::activated, this,
            [this](int index) { applyFontSize(m_fontSize->itemText(index)); });

    // Font name box: one of the four names, exactly.
    FieldCheck::Rule name;
    name.text = [this] { return m_fontName->currentText(); };
    name.clear = [this] { m_fontName->setEditText(QString()); };
    name.enterOk = name.leaveOk = [](const QString &t) { return fontNameAccepted(t); };
    name.enterRefused = name.leaveRefused = [] { showMessage(fontNameRefusal()); };
    name.enterAccepted = name.leaveAccepted = [this] { checkFontName(); };
    new FieldCheck(m_fontName, name);

    // Font size box: whole numbers 6 to 200.
    FieldCheck::Rule size;
    size.text = [this] { return m_fontSize->currentText(); };
    size.clear = [this] { m_fontSize->setEditText(QString()); };
    size.enterOk = size.leaveOk = [](const QString &t) { return fontSizeAccepted(t); };
    size.enterRefused = size.leaveRefused = [] { showMessage(fontSizeRefusal()); };
    size.enterAccepted = size.leaveAccepted = [this] { checkFontSize(); };
    new FieldCheck(m_fontSize, size);
}

void MainForm::buildTextEntry()
{
    m_frame1 = new FrameBox(QStringLiteral("Enter Text"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(twips(90, 1380, 5835, 1395));
    m_hidesHints.insert(m_frame1);
    watchPointer(m_frame1);

    m_stringContainer = new QFrame(m_frame1);
    m_stringContainer->setObjectName(QStringLiteral("pStringContainer"));
    m_stringContainer->setGeometry(twips(120, 240, 5565, 1035));
    m_stringContainer->setAutoFillBackground(true);
    setBoxColors(m_stringContainer, 0x404040, 0xFFFFFF);
    m_hidesHints.insert(m_stringContainer);
    watchPointer(m_stringContainer);

    m_stringCenter = new QLineEdit(QString::fromLatin1(kInitialText), m_stringContainer);
    m_stringCenter->setObjectName(QStringLiteral("txtStringCenter"));
    m_stringCenter->setFrame(false);
    QFont sample(QStringLiteral("Times New Roman"));
    sample.setPointSize(20);
    m_stringCenter->setFont(sample);
    setBoxColors(m_stringCenter, 0x404040, 0xFFFFFF);
    m_stringCenter->setGeometry(0, 0, px(5565), px(222));
    m_stringCenter->setAccessibleName(QStringLiteral("Enter Text"));
    m_hidesHints.insert(m_stringCenter);
    watchPointer(m_stringCenter);
    fitHeight();
    // The text line is only as high as its font; a click anywhere in the white
    // box around it puts the focus into the text as well.
    m_stringContainer->setFocusPolicy(Qt::ClickFocus);
    m_stringContainer->setFocusProxy(m_stringCenter);

    m_listView = new LineListView(&m_state.list, m_frame1);
    m_listView->setObjectName(QStringLiteral("picMultitext"));
    m_listView->setGeometry(twips(120, 240, 5565, 1035));
    m_listView->setLineAppearance(m_state.listFontName, false, false, m_state.line0ForeColor);
    m_listView->setPanelColor(m_state.multitextBackColor);
    m_listView->raise();
    m_hidesHints.insert(m_listView);
    watchPointer(m_listView);
    connect(m_listView, &LineListView::lineClicked, this,
            [this](int line) { leaveFieldThen([this, line] { listSelect(line); }); });
    connect(m_listView, &LineListView::scrolled, this, &MainForm::listScroll);
    // The keys of the focused list: as a click on the line, as the Delete
    // button of the tab that shows the list.
    connect(m_listView, &LineListView::lineKeyed, this,
            [this](int line) { leaveFieldThen([this, line] { listSelectByKey(line); }); });
    connect(m_listView, &LineListView::deletePressed, this, [this] {
        leaveFieldThen([this] { listDelete(currentCaption() == QLatin1String("Marquee") ? Marquee : Curtain); });
    });
}

void MainForm::buildHintLabels()
{
    auto hint = [this](const char *name, const char *text, int left, int width) {
        auto *l = new HintLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        setBoxColors(l, 0x000000, kYellowColor);
        l->setGeometry(twips(left, 1380, width, 285));
        l->hide();
        return l;
    };
    m_hintBold = hint("txtBoldHelp", "Bold", 510, 555);
    m_hintItalic = hint("txtItalicHelp", "Italic", 900, 555);
    m_hintTextColor = hint("txtTextColorHelp", "Text Color", 4170, 975);
    m_hintBackColor = hint("txtBackColorHelp", "Background Color", 3330, 1635);
    m_hintAppletSize = hint("txtAppletSizeHelp", "Applet Size", 4320, 1095);
    m_hintOf.insert(m_bold, m_hintBold);
    m_hintOf.insert(m_italic, m_hintItalic);
    m_hintOf.insert(m_foreground, m_hintTextColor);
    m_hintOf.insert(m_background, m_hintBackColor);
    m_hintOf.insert(m_appletSizeButton, m_hintAppletSize);
    // A tool button has no caption: screen readers name it by its hint.
    for (auto it = m_hintOf.cbegin(); it != m_hintOf.cend(); ++it)
        static_cast<QWidget *>(it.key())->setAccessibleName(it.value()->text());
}

void MainForm::buildTabs()
{
    m_tabs = new EffectTabs(this);
    m_tabs->setObjectName(QStringLiteral("ssTabs"));
    m_tabs->setGeometry(twips(60, 2820, 5775, 3315));
    watchPointer(m_tabs);
    m_fields.resize(int(effectFields().size()));
    for (int e = 0; e < int(effects().size()); ++e) {
        const EffectPage page = buildEffectPage(m_tabs, e, this, [this](int field) { focusSuccessor(field); });
        for (const auto &field : page.fields)
            m_fields[field.first] = field.second;
        if (page.optYes) {
            m_optYes = page.optYes;
            m_optNo = page.optNo;
        }
        if (page.entry) {
            const ListTab t = QLatin1String(effects()[e].caption) == QLatin1String("Curtain") ? Curtain : Marquee;
            (t == Curtain ? m_txtCurtain : m_txtMarquee) = page.entry;
            m_add[t] = page.add;
            m_edit[t] = page.edit;
            m_delete[t] = page.remove;
            m_clear[t] = page.clearAll;
            connect(m_add[t], &QPushButton::clicked, this,
                    [this, t] { leaveFieldThen([this, t] { listAdd(t); }); });
            connect(m_edit[t], &QPushButton::clicked, this,
                    [this, t] { leaveFieldThen([this, t] { listEdit(t); }); });
            connect(m_delete[t], &QPushButton::clicked, this,
                    [this, t] { leaveFieldThen([this, t] { listDelete(t); }); });
            connect(m_clear[t], &QPushButton::clicked, this,
                    [this, t] { leaveFieldThen([this, t] { listClearAll(t); }); });
        }
        // A move over an empty part of a page reaches the tab control (and its
        // rule: the selected tab's topic) only when the page tracks the pointer;
        // Qt drops pointer-only moves over a widget that does not.
        page.page->setMouseTracking(true);
        m_sliders.append(page.slider);
        m_speedDisplays.append(page.speedDisplay);
        m_illustrations.append(page.picture);
    }
    m_tabs->setCurrentIndex(kStartTab);
    showIllustration(kStartTab);
    // The desktop's keys for the next and the previous tab, from anywhere in
    // the window; they go through the same checks as a click on the tab.
    const std::pair<QKeySequence, int> tabKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto &key : tabKeys) {
        auto *shortcut = new QShortcut(key.first, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = key.second] {
            // The queued check of a box just left runs first, as for any key.
            if (FieldCheck::leaveFocusedField(nullptr))
                m_tabs->selectByUser(m_tabs->stepFromCurrent(step));
        });
    }
    // A tab's picture is drawn when the tab is first shown.
    connect(m_tabs, &EffectTabs::currentChanged, this, &MainForm::showIllustration);
    connect(m_tabs, &EffectTabs::currentChanged, this, &MainForm::onTabSelected);
}

void MainForm::showIllustration(int tab)
{
    QLabel *picture = m_illustrations.value(tab);
    if (picture && picture->pixmap().isNull())
        picture->setPixmap(artwork::illustration(QString::fromLatin1(effects()[tab].illustration)));
}

void MainForm::buildBanner()
{
    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("Picture2"));
    m_banner->setGeometry(twips(120, 6180, 5655, 600));
    m_banner->setPixmap(artwork::banner(m_banner->width(), m_banner->height()));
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
