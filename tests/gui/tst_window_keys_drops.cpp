// The main window as a desktop user drives it besides its buttons: the
// keyboard shortcuts of New, Open, Save and Quit, a project file dropped on
// the window, and the hint labels when the pointer leaves the window.
#include "window_test.h"

#include "gui/main_window/main_form.h"
#include "format/project_file.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
const QString kInitial = QStringLiteral("Enter Text Here");

// Where the window system delivers a drag over `w`: the nearest control,
// from `w` up, that takes drops.
QWidget *dropTarget(QWidget *w)
{
    while (w && !w->acceptDrops())
        w = w->parentWidget();
    return w;
}

// What a file manager or a browser offers for the files or links it drags:
// the addresses, and the same as plain text.
void offer(QMimeData &data, const QList<QUrl> &urls)
{
    data.setUrls(urls);
    QStringList text;
    for (const QUrl &u : urls)
        text << u.toString();
    data.setText(text.join(QLatin1Char('\n')));
}

struct DragOutcome {
    bool accepted = false; // the drag was accepted over the control
    bool dropped = false;  // and the drop too
};

// Drags `data` over the middle of `over`, and drops it there when accepted,
// as the window system does.
DragOutcome dragAndDrop(QWidget *over, const QMimeData &data)
{
    DragOutcome out;
    QWidget *target = dropTarget(over);
    if (!target)
        return out;
    const QPoint at = over->mapTo(target, over->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return out;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return out;
    out.accepted = true;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    out.dropped = drop.isAccepted();
    settle();
    return out;
}
} // namespace

class TestWindowKeysDrops : public MainWindowTest {
    Q_OBJECT

    QString sampleText() { return control<QLineEdit>(QStringLiteral("txtStringCenter"))->text(); }

    void press(Qt::Key key)
    {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : m_form, key, Qt::ControlModifier);
        settle();
    }

    // Whether the command of the shortcut ran: New empties the text, Open and
    // Save show their file dialog, Quit hides the window.
    bool ran(Qt::Key key)
    {
        const QList<FileDialogDouble::Call> &calls = m_doubles->files->calls;
        switch (key) {
        case Qt::Key_N: return sampleText().isEmpty();
        case Qt::Key_O: return calls.size() == 1 && calls.first().kind == QLatin1String("open");
        case Qt::Key_S: return calls.size() == 1 && calls.first().kind == QLatin1String("save");
        case Qt::Key_Q: return !m_form->isVisible();
        default: return false;
        }
    }

private slots:
    void shortcutsRunTheirCommands_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus"); // the control that holds the focus
        QTest::newRow("Ctrl+N in a number field") << int(Qt::Key_N) << "txtSizechangeZoom";
        QTest::newRow("Ctrl+O in the text") << int(Qt::Key_O) << "txtStringCenter";
        QTest::newRow("Ctrl+S in a number field") << int(Qt::Key_S) << "txtFocalSizeZoom";
        QTest::newRow("Ctrl+Q in the font box") << int(Qt::Key_Q) << "cmbFontName";
    }
    void shortcutsRunTheirCommands()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        control(focus)->setFocus(Qt::MouseFocusReason);
        settle();
        QVERIFY(!ran(Qt::Key(key)));
        press(Qt::Key(key));
        QVERIFY(ran(Qt::Key(key)));
        QCOMPARE(m_doubles->messages->count(), 0);
    }

    // A value its field refuses stops the shortcut as it stops a click.
    void refusedFieldStopsTheShortcut_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+N") << int(Qt::Key_N);
        QTest::newRow("Ctrl+O") << int(Qt::Key_O);
        QTest::newRow("Ctrl+S") << int(Qt::Key_S);
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q);
    }
    void refusedFieldStopsTheShortcut()
    {
        QFETCH(int, key);
        retype(QStringLiteral("txtSizechangeZoom"), QStringLiteral("500"));
        press(Qt::Key(key));
        QCOMPARE(m_doubles->messages->count(), 1);
        QCOMPARE(m_doubles->messages->last().title, QStringLiteral("Warning Invalid Input Entered"));
        QVERIFY(!ran(Qt::Key(key)));
        QCOMPARE(sampleText(), kInitial);
        QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("txtSizechangeZoom")));
    }

    // A project file dropped anywhere on the window opens as Open opens it; a
    // text box does not take the file's name as text.
    void droppedProjectOpens_data()
    {
        QTest::addColumn<QString>("over");
        QTest::newRow("the tool strip") << "Picture4";
        QTest::newRow("the text box") << "txtStringCenter";
        QTest::newRow("a number field") << "txtSizechangeZoom";
        QTest::newRow("the banner") << "Picture2";
    }
    void droppedProjectOpens()
    {
        QFETCH(QString, over);
        const QString path = projectFileWithText(QStringLiteral("dropped.tvp"), QStringLiteral("From the file"));
        QVERIFY(!path.isEmpty());
        QMimeData data;
        offer(data, {QUrl::fromLocalFile(path)});
        const DragOutcome outcome = dragAndDrop(control(over), data);
        QVERIFY(outcome.accepted);
        QVERIFY(outcome.dropped);
        QTRY_COMPARE(sampleText(), QStringLiteral("From the file"));
        QCOMPARE(control<QLineEdit>(QStringLiteral("txtSizechangeZoom"))->text(), QStringLiteral("2"));
        QCOMPARE(m_doubles->messages->count(), 0);
        QVERIFY(m_doubles->files->calls.isEmpty());
    }

    // A drop after a change asks first, as Open does.
    void dropAfterAChangeAsks()
    {
        retype(QStringLiteral("txtStringCenter"), QStringLiteral("My work"));
        QMimeData data;
        offer(data, {QUrl::fromLocalFile(projectFileWithText(QStringLiteral("dropped.tvp"), QStringLiteral("From the file")))});
        m_doubles->messages->setNextAnswer(MsgAnswer::Cancel);
        QVERIFY(dragAndDrop(control(QStringLiteral("Picture4")), data).dropped);
        QTRY_COMPARE(m_doubles->messages->count(), 1);
        QCOMPARE(m_doubles->messages->last().text, QStringLiteral("Save changes to the project?"));
        QCOMPARE(sampleText(), QStringLiteral("My work"));
    }

    // A damaged file dropped: Open's message, nothing changes.
    void droppedDamagedFileChangesNothing()
    {
        const QString path = tempFile(QStringLiteral("damaged.tvp"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes(128, '\0');
        bytes[0] = char(200);
        f.write(bytes);
        f.close();
        const SettingsRecord before = m_form->snapshot();
        QMimeData data;
        offer(data, {QUrl::fromLocalFile(path)});
        QVERIFY(dragAndDrop(control(QStringLiteral("Picture4")), data).dropped);
        QTRY_COMPARE(m_doubles->messages->count(), 1);
        const OpenResult expected = openProject(before, path);
        QVERIFY(!expected.ok);
        QCOMPARE(m_doubles->messages->last().text, expected.message.text);
        QCOMPARE(m_doubles->messages->last().title, QStringLiteral("Tarvo 1.4"));
        QCOMPARE(projectRecords(m_form->snapshot()), projectRecords(before));
    }

    // Anything but one local project file is refused, over the window and
    // over a text box alike.
    void otherDropsAreRefused_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QStringList>("files"); // names in the test's folder
        QTest::addColumn<QString>("url");       // or a URL that is no local file
        QTest::addColumn<QString>("text");      // or plain text
        const QStringList two = {"a.tvp", "b.tvp"};
        for (const char *over : {"Picture4", "txtStringCenter"}) {
            const QByteArray o(over);
            QTest::newRow(o + ": two project files") << over << two << QString() << QString();
            QTest::newRow(o + ": a text file") << over << QStringList{"notes.txt"} << QString() << QString();
            QTest::newRow(o + ": a folder") << over << QStringList{"folder.tvp/"} << QString() << QString();
        }
        QTest::newRow("Picture4: a web address") << "Picture4" << QStringList() << "https://example.org/a.tvp"
                                                << QString();
        QTest::newRow("Picture4: text") << "Picture4" << QStringList() << QString() << "some words";
    }
    void otherDropsAreRefused()
    {
        QFETCH(QString, over);
        QFETCH(QStringList, files);
        QFETCH(QString, url);
        QFETCH(QString, text);
        QList<QUrl> urls;
        for (const QString &name : files) {
            QString path = tempFile(name);
            if (path.endsWith(QLatin1Char('/'))) {
                path.chop(1);
                QVERIFY(QDir().mkpath(path));
            } else {
                QVERIFY(!projectFileWithText(name, QStringLiteral("From the file")).isEmpty());
            }
            urls << QUrl::fromLocalFile(path);
        }
        if (!url.isEmpty())
            urls << QUrl(url);
        QMimeData data;
        if (!urls.isEmpty())
            offer(data, urls);
        if (!text.isEmpty())
            data.setText(text);
        const SettingsRecord before = m_form->snapshot();
        const DragOutcome outcome = dragAndDrop(control(over), data);
        QVERIFY(!outcome.accepted);
        settle();
        QCOMPARE(sampleText(), kInitial);
        QCOMPARE(projectRecords(m_form->snapshot()), projectRecords(before));
        QCOMPARE(m_doubles->messages->count(), 0);
    }

    // The hint shown over a tool goes when the pointer leaves the window.
    void hintsHideWhenThePointerLeaves_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("hint");
        QTest::newRow("Bold") << "vsecmdBold" << "txtBoldHelp";
        QTest::newRow("Applet Size") << "vsecmdAppletSize" << "txtAppletSizeHelp";
    }
    void hintsHideWhenThePointerLeaves()
    {
        QFETCH(QString, tool);
        QFETCH(QString, hint);
        pointAt(tool);
        QVERIFY(control(hint)->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_form, &leave);
        settle();
        QVERIFY(!control(hint)->isVisible());
        // Back over the tool, the hint shows again.
        pointAt(tool, QPoint(3, 3));
        QVERIFY(control(hint)->isVisible());
    }
};

QTEST_MAIN(TestWindowKeysDrops)
#include "tst_window_keys_drops.moc"
