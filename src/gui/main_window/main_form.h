// MainForm: the editor's main window. The command bar, the tool strip, the text
// entry area (single text box or line list), the five hint labels, the twelve
// effect tabs built from the effect catalogue, and the banner.
//
// The window holds what the user sees; the settings record is taken from it with
// snapshot() and shown in it with showRecord(). Commands that produce output
// (CreateApplet, CreateHtmlCode) snapshot the controls and call the core. The
// rules of the tool strip and the line list are the core's too: the window
// hands them its form-level state and shows what they return.
//
// main_form.cpp builds the window and shows the tool strip's rules;
// effect_page.cpp builds the tab pages; main_form_list.cpp shows the list
// commands; main_form_help.cpp follows the pointer for hints and help topics;
// main_form_commands.cpp carries out the command bar's commands.
#pragma once

#include "core/form_state.h"
#include "core/line_list.h"
#include "core/list_commands.h"
#include "core/settings_record.h"
#include "gui/dialogs/compile_dialog.h"
#include "core/undo_history.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QToolButton;
class QPushButton;

namespace tarvo {

class AppletSizeDialog;
class EffectTabs;
class LineListView;
class PictureButton;

class MainForm : public QWidget {
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    // ---- Settings exchange -------------------------------------------------
    // Controls -> record (reads the applet size dialog when it exists, else the
    // dialog's initial values, without creating it).
    SettingsRecord snapshot() const;
    // The same with the accepted text of every checked box in place of typing
    // not yet accepted: what the live preview plays and the history keeps.
    SettingsRecord acceptedSnapshot() const;
    // Record -> controls (after Open and New, which the core computes). Creates
    // the applet size dialog, hidden, as setting its controls does.
    void showRecord(const SettingsRecord &record);

    // The APPLET tag of the selected tab, and the tag or the page around it
    // (as the compile dialog's "HTML Code" choice says). Both write back what
    // the core changed (an empty sample text becomes "Brellow Software").
    QString CreateApplet();
    QString CreateHtmlCode();
    // The page around the tag, whatever the compile dialog's choice (Save Web Page).
    WebPageFiles createWebPage();
    // The code without APPLET (the compile dialog's "Modern Code").
    QString createModernCode();
    // The compile dialog's choice between the bare tag and the HTML page.
    void setHtmlCodeSelected(bool html) { m_htmlSelected = html; }
    bool htmlCodeSelected() const { return m_htmlSelected; }

    // ---- Public operations used by other windows ---------------------------
    // The number check of every number field (whole number within min..max).
    bool ValidNumericInput(const QString &stringtext, int MinSize, int MaxSize) const;
    // Puts the text into the empty list or appends it. Returns false, changing
    // nothing, when the list is full.
    bool AddMultytextinfo(const QString &textstring);
    // Removes the selected line (precondition: textSelected(lastLine)).
    void DeleteMultytextinfo();
    bool textSelected(int indexarray) const;

    // ---- State a user sees, for other windows and tests ----------------------
    int helpTopic() const { return m_helpTopic; }
    int currentTab() const;
    QString currentCaption() const;
    void selectTab(int index); // as a user's click on the tab would
    const LineList &lineList() const { return m_state.list; }
    LineListView *lineListView() const { return m_listView; }
    quint32 highlightColor() const { return m_state.highlightColor; }
    quint32 backgroundColor() const { return m_state.backgroundColor; }
    quint32 textColor() const { return m_state.textColor; }
    qint16 boldState() const { return m_state.boldState; }
    qint16 italicState() const { return m_state.italicState; }
    QString textFontSize() const { return m_state.textFontSize; }
    QString listFontSize() const { return m_state.listFontSize; }

    // True when the settings differ, in what a project file keeps, from those
    // of the last Save, Open or New, or of start-up.
    bool hasUnsavedChanges() const;

    // The project's undo history (main_form_history.cpp).
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // The project file last opened or saved; empty after New and at start-up.
    QString projectPath() const { return m_projectPath; }
    // Open without its file dialog (a file named on the command line or
    // dropped on the window): the field check and the question about unsaved
    // changes, as for Open's button, then what Open does with the file its
    // dialog gives.
    void openProjectFile(const QString &fileName);
    // The same for a file named by the system's own bytes (a name from the
    // command line, which need not be UTF-8).
    void openProjectFileAt(const QByteArray &nativeName);

    // The applet size dialog; created, hidden and with its initial values, on first use.
    AppletSizeDialog *appletSizeDialog();
    bool hasAppletSizeDialog() const { return !m_appletSize.isNull(); }

    // Path of the help file (set at start-up; default: dataFilePath("Tarvo.hlp")).
    static void setHelpFile(const QString &path);
    static QString helpFile();

public slots:
    // Commands carried out elsewhere (see main_form_commands.cpp).
    void onPreview();
    void onNew();
    void onOpen();
    void onSave();
    void onCompile();
    void onOption();
    // Commands of this window.
    void onQuit();
    void onHelp();
    void onAppletSize();
    // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y: a step back or forward in the history.
    void onUndo();
    void onRedo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildCommandBar();
    void buildToolStrip();
    void buildTextEntry();
    void buildHintLabels();
    void buildTabs();
    void buildBanner();
    void showIllustration(int tab);

    // Every action of a button or line that takes no focus runs through here:
    // the field that holds the focus is left (and checked) first, and the
    // action runs only when the field accepted its value.
    void leaveFieldThen(const std::function<void()> &action);

    // Unsaved changes (main_form_commands.cpp). The settings of the last Save,
    // Open or New, or of start-up, are kept; a command that would drop the
    // window's settings first asks whether to save them when they differ.
    // True when the command goes on: nothing to save, No, or Yes and a Save
    // that worked.
    bool askToSaveChanges();
    void keepAsSaved();
    // Save with its dialog; false when cancelled or failed (and reported).
    bool saveWithDialog();
    // Open's work once the file is known.
    void openChosenFile(const QByteArray &nativeName);
    // Quit's work once nothing holds it back.
    void quitNow();
    // The generated code fills an empty sample text: shown, and kept as saved
    // when nothing else had changed (the program's own fill is no change of
    // the user's).
    void showFilledSample(const QString &text);

    // The history (main_form_history.cpp): every accepted change of the
    // project is committed as a step; typing in the text box is gathered
    // into words. Applying a step shows its record as Open does.
    void watchChanges();
    void watchAppletSizeChanges(AppletSizeDialog *dialog);
    void noteChange(const QString &mergeKey = QString());
    void noteTyping(const QString &text);
    void applyStep(const SettingsRecord &record);
    // A new history after New and Open, and the title that names the project.
    void startHistory(const QString &projectPath);
    void updateTitle();
    // The last projects, from the menu of the Open button.
    void buildRecentMenu();
    void rememberProject(const QString &path);

    void onTabSelected(int index);
    void showHint(QLineEdit *hint); // nullptr hides all five

    // Number fields.
    void focusSuccessor(int field);

    // Text, font and colour.
    void recentre();
    void fitHeight();
    void applyFontName(const QString &name);
    void checkFontName();
    void applyFontSize(const QString &size);
    void checkFontSize();
    void toggleStyle(bool bold);
    void chooseTextColor();
    void chooseBackgroundColor();
    void applyListAppearance();

    // Line list: the core's commands decide; the window shows their outcome.
    enum ListTab { Curtain, Marquee };
    void listAdd(ListTab own);
    void listEdit(ListTab own);
    void listDelete(ListTab own);
    void listClearAll(ListTab own);
    void listSelect(int line);
    void listSelectByKey(int line); // Up, Down, Home, End in the focused list
    void listScroll(int position);
    void listChanged();
    QLineEdit *entry(ListTab t) const { return t == Curtain ? m_txtCurtain : m_txtMarquee; }
    ListButtons listButtons() const;
    void setListButtons(const ListButtons &buttons);
    // Shows the outcome of a list command whose button was clicked on tab `own`:
    // the new state, the message, the entry boxes, the focus and the buttons.
    void showListOutcome(ListTab own, ListOutcome outcome);

    // Controls.
    QFrame *m_picture1 = nullptr;
    QToolButton *m_cmdPreview = nullptr, *m_cmdNew = nullptr, *m_cmdOpen = nullptr,
                *m_cmdSave = nullptr, *m_cmdCompile = nullptr, *m_cmdOption = nullptr,
                *m_cmdQuit = nullptr, *m_cmdHelp = nullptr;
    QFrame *m_picture4 = nullptr;
    PictureButton *m_bold = nullptr, *m_italic = nullptr, *m_foreground = nullptr,
                  *m_background = nullptr, *m_appletSizeButton = nullptr;
    QComboBox *m_fontName = nullptr, *m_fontSize = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QFrame *m_stringContainer = nullptr;
    QLineEdit *m_stringCenter = nullptr;
    LineListView *m_listView = nullptr;
    QLineEdit *m_hintBold = nullptr, *m_hintItalic = nullptr, *m_hintTextColor = nullptr,
              *m_hintBackColor = nullptr, *m_hintAppletSize = nullptr;
    EffectTabs *m_tabs = nullptr;
    QLabel *m_banner = nullptr;

    QVector<QLineEdit *> m_fields;      // indexed like effectFields()
    QVector<QSlider *> m_sliders;       // indexed like effects()
    QVector<QLineEdit *> m_speedDisplays;
    QVector<QLabel *> m_illustrations;  // the tabs' pictures, drawn on first show
    QRadioButton *m_optYes = nullptr, *m_optNo = nullptr;
    QLineEdit *m_txtCurtain = nullptr, *m_txtMarquee = nullptr;
    QPushButton *m_add[2] = {}, *m_edit[2] = {}, *m_delete[2] = {}, *m_clear[2] = {};

    QPointer<AppletSizeDialog> m_appletSize;

    // Pointer movement (main_form_help.cpp): the help topic and hint label each control sets.
    void watchPointer(QWidget *w);
    // Keyboard focus moves set the help topic as pointing does (the latest wins).
    void watchFocus();
    int topicOfFocus(QWidget *focus) const;
    QHash<QObject *, int> m_topicOf;        // command and tool buttons
    QHash<QObject *, QLineEdit *> m_hintOf; // tool buttons with a hint label
    QSet<QObject *> m_hidesHints;           // controls that only hide the hints

    // Form-level state, as the settings record holds it. The list view paints
    // m_state.list.
    FormState m_state;
    quint32 m_textDialogColor = 0;        // CommonDialog2 remembers its last colour
    quint32 m_backgroundDialogColor = 0xFFFFFF; // CommonDialog1
    int m_helpTopic = 0;
    bool m_htmlSelected = false;
    SettingsRecord m_savedState; // the settings of the last Save, Open, New or start-up
    UndoHistory m_history;
    bool m_applyingStep = false;
    QString m_projectPath;
};

} // namespace tarvo
