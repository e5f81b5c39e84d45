// Building the main window: the command bar, the tool strip with its font
// boxes and their checks, the text entry area (text box and line list), the
// hint labels, the effect tabs with their pages and keys, and the banner.
#include "gui/main_window/main_form.h"
#include "gui/main_window/effect_page.h"
#include "gui/widgets/color_convert.h"
#include "gui/widgets/effect_tabs.h"
#include "gui/widgets/field_check.h"
#include "gui/widgets/frame_box.h"
#include "gui/widgets/hint_label.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/line_list_view.h"
#include "gui/widgets/picture_button.h"
#include "gui/widgets/window_geometry.h"
#include "artwork/artwork.h"
#include "core/effect_catalogue.h"
#include "core/input_rules.h"
#include "core/seams.h"
#include "core/tool_strip_rules.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace tarvo {

namespace {

constexpr quint32 kYellowColor = 0x00FFFF;

} // namespace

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

} // namespace tarvo
