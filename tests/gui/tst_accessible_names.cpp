// What screen readers are told, read through Qt's accessibility interfaces:
// every focusable control of the main window has a name; the tab strip is a
// page tab list of the twelve captions with the selected one marked; the line
// list is a list of its lines, the selected one marked; the live preview says
// what it shows. (tests/scripts/test_accessibility.sh reads the same through
// the desktop's accessibility bus.)
#include "window_test.h"

#include "format/app_settings.h"
#include "core/effect_catalogue.h"
#include "generator/effect_scene.h"
#include "gui/dialogs/export_dialog.h"
#include "gui/widgets/line_list_view.h"
#include "gui/live_preview/live_preview.h"
#include "gui/live_preview/live_preview_shell.h"
#include "gui/main_window/main_form.h"

#include <QAbstractSpinBox>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

QAccessibleInterface *accessible(QWidget *w) { return QAccessible::queryAccessibleInterface(w); }

// What a control shows as its value: a box's text, a list's choice, a number.
QString shownValue(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *s = qobject_cast<QAbstractSlider *>(w))
        return QString::number(s->value());
    if (auto *b = qobject_cast<QAbstractSpinBox *>(w))
        return b->text();
    return QString();
}

// The children of an interface with this role, by name, in order.
QStringList childNames(QAccessibleInterface *parent, QAccessible::Role role)
{
    QStringList names;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (QAccessibleInterface *c = parent->child(i); c && c->role() == role)
            names << c->text(QAccessible::Name);
    return names;
}

QStringList selectedChildren(QAccessibleInterface *parent, QAccessible::Role role)
{
    QStringList names;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (QAccessibleInterface *c = parent->child(i); c && c->role() == role && c->state().selected)
            names << c->text(QAccessible::Name);
    return names;
}

} // namespace

class TestAccessibleNames : public MainWindowTest {
    Q_OBJECT

private slots:
    void init()
    {
        MainWindowTest::init();
        appSettings().iniFile = tempFile(QStringLiteral("tarvo.ini"));
    }

    void everyFocusableControlHasAName()
    {
        QStringList unnamed;
        int checked = 0;
        for (QWidget *w : m_form->findChildren<QWidget *>()) {
            if (w->focusPolicy() == Qt::NoFocus)
                continue;
            QAccessibleInterface *a = accessible(w);
            QVERIFY(a);
            ++checked;
            // A name says what the control is: not empty, not padded, not its value.
            const QString name = a->text(QAccessible::Name);
            const QString value = shownValue(w);
            if (name.trimmed().isEmpty() || name != name.trimmed() || (!value.isEmpty() && name == value))
                unnamed << QStringLiteral("%1 (%2): \"%3\" = \"%4\"")
                               .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), name, value);
        }
        QVERIFY(checked > 60);
        // Each effect's fields are named with the effect: no two alike.
        QStringList fieldNames;
        for (const EffectField &f : effectFields())
            fieldNames << accessible(control(QString::fromLatin1(f.control)))->text(QAccessible::Name);
        QCOMPARE(QSet<QString>(fieldNames.begin(), fieldNames.end()).size(), fieldNames.size());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        // Names as the user reads them beside the controls.
        const std::pair<const char *, const char *> names[] = {
            {"vsecmdBold", "Bold"}, {"vsecmdBackground", "Background Color"}, {"vsecmdAppletSize", "Applet Size"},
            {"txtStartpos", "Ricochet: Start Position"}, {"sldSpeedZoom", "Zoom: Delay"},
            {"txtVertCurtain", "Curtain: Vertical"}, {"txtHorizMarquee", "Marquee: Horizontal"},
            {"txtCurtain", "Curtain: Line to add or edit"}, {"txtStringCenter", "Enter Text"},
            {"cmbFontName", "Font name"}, {"cmbFontsize", "Font size"}, {"sscmdPreview", "Preview"}};
        for (const auto &n : names)
            QCOMPARE(accessible(control(n.first))->text(QAccessible::Name), QString::fromLatin1(n.second));
        QCOMPARE(accessible(control("vsecmdBold"))->role(), QAccessible::Button);
    }

    // The export dialog's and the help window's controls say what they are too.
    void otherWindowsNameTheirControls()
    {
        ExportDialog dialog(QSize(60, 20), [](double) {
            QImage image(60, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList bad;
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            // A spin box is one control to a screen reader (its text box is its own part).
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisible() || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
                continue;
            QAccessibleInterface *a = accessible(w);
            const QString name = a->text(QAccessible::Name), value = shownValue(w);
            if (name.trimmed().isEmpty() || name != name.trimmed() || (!value.isEmpty() && name == value)
                || name == QLatin1String("Animation"))
                bad << QStringLiteral("%1: \"%2\"").arg(w->objectName(), name);
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral(", "))));
        QCOMPARE(accessible(control(&dialog, "txtSeconds"))->text(QAccessible::Name), QStringLiteral("Length in seconds"));
    }

    void tabsAreNamedPageTabs()
    {
        QAccessibleInterface *strip = accessible(control("ssTabs"));
        QCOMPARE(strip->role(), QAccessible::PageTabList);
        QStringList captions;
        for (const Effect &e : effects())
            captions << QString::fromLatin1(e.caption);
        QCOMPARE(childNames(strip, QAccessible::PageTab), captions);
        QCOMPARE(selectedChildren(strip, QAccessible::PageTab), QStringList{"Zoom"});
        clickTab(6);
        QCOMPARE(selectedChildren(strip, QAccessible::PageTab), QStringList{"Curtain"});
        // Each tab knows where it is drawn.
        QAccessibleInterface *ricochet = strip->child(0);
        QVERIFY(!ricochet->rect().isEmpty());
        QCOMPARE(strip->childAt(ricochet->rect().center().x(), ricochet->rect().center().y()), ricochet);
        QCOMPARE(strip->indexOfChild(ricochet), 0);
    }

    void listLinesAreNamedItems()
    {
        clickTab(6);
        QAccessibleInterface *list = accessible(m_form->lineListView());
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Lines"));
        QCOMPARE(childNames(list, QAccessible::ListItem), QStringList());
        for (const char *name : {"Anna", "Ben", "Cleo"}) {
            retype("txtCurtain", QString::fromLatin1(name));
            click("sscmdAddCurtain");
        }
        QCOMPARE(childNames(list, QAccessible::ListItem), (QStringList{"Anna", "Ben", "Cleo"}));
        QCOMPARE(selectedChildren(list, QAccessible::ListItem), QStringList());
        LineListView *view = m_form->lineListView();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->lineRect(1).center());
        QCOMPARE(selectedChildren(list, QAccessible::ListItem), QStringList{"Ben"});
        // A deleted line leaves the list.
        click("sscmdDeleteCurtain");
        QCOMPARE(childNames(list, QAccessible::ListItem), (QStringList{"Anna", "Cleo"}));
    }

    void livePreviewSaysWhatItShows()
    {
        MainForm *form = m_form;
        LivePreview live(sceneSourceOf(form));
        live.showFrame();
        QWidget *picture = live.findChild<QWidget *>(QStringLiteral("picLive"));
        QVERIFY(picture);
        QCOMPARE(accessible(picture)->text(QAccessible::Description), QStringLiteral("Zoom: Enter Text Here, playing"));
        retype("txtStringCenter", "Hello");
        live.togglePlay();
        QCOMPARE(accessible(picture)->text(QAccessible::Description), QStringLiteral("Zoom: Hello, paused"));
        clickTab(8); // Marquee: the lines
        for (const char *name : {"One", "Two"}) {
            retype("txtMarquee", QString::fromLatin1(name));
            click("sscmdAddMarquee");
        }
        live.showFrame();
        QCOMPARE(accessible(picture)->text(QAccessible::Description), QStringLiteral("Marquee: One / Two, paused"));
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
