// The project's undo history: steps, merged typing, undo and redo, and New or
// Open starting over. The window's side is in tests/gui/tst_undo_redo.cpp.
#include "core/undo_history.h"
#include "format/project_file.h"

#include <QtTest>

using namespace tarvo;

namespace {
// Builds a record with default fields except the centre text and the current tab, so each commit
// in these tests differs only in those two.
SettingsRecord withText(const QString &text, int tab = kStartTab)
{
    SettingsRecord r;
    r.stringCenterText = text;
    r.currentTab = tab;
    return r;
}
} // namespace

class TestUndoHistory : public QObject {
    Q_OBJECT
private slots:
    void stepsGoBackAndForth()
    {
        UndoHistory h(&sameProject);
        QVERIFY(!h.canUndo());
        QVERIFY(!h.canRedo());
        QVERIFY(h.commit(withText("a")));
        QVERIFY(h.commit(withText("ab")));
        // The initial record plus one entry for each commit: for example, start, "a" and "ab" make
        // 3.
        QCOMPARE(h.size(), 3);
        QCOMPARE(h.undo().stringCenterText, QStringLiteral("a"));
        // The second undo reaches the starting record built by the constructor, whose text is
        // kInitialText, and nothing lies before it.
        QCOMPARE(h.undo().stringCenterText, QString::fromLatin1(kInitialText));
        QVERIFY(!h.canUndo());
        QCOMPARE(h.redo().stringCenterText, QStringLiteral("a"));
        QCOMPARE(h.redo().stringCenterText, QStringLiteral("ab"));
        QVERIFY(!h.canRedo());
    }

    void aSameProjectIsNoStep()
    {
        UndoHistory h(&sameProject);
        // Another tab only: the file keeps no tab.
        QVERIFY(!h.commit(withText(QString::fromLatin1(kInitialText), 3)));
        QVERIFY(!h.canUndo());
        // No step is recorded, yet current() already reports tab 3, so the new tab is taken in
        // place.
        QCOMPARE(h.current().currentTab, 3);
    }

    void aNewChangeDropsWhatCouldBeRedone()
    {
        UndoHistory h(&sameProject);
        h.commit(withText("a"));
        h.commit(withText("b"));
        h.undo();
        QVERIFY(h.canRedo());
        // Committing after an undo discards "b", so the next undo below lands on "a" rather than
        // "b".
        h.commit(withText("c"));
        QVERIFY(!h.canRedo());
        QCOMPARE(h.undo().stringCenterText, QStringLiteral("a"));
    }

    void mergedTyping_data()
    {
        QTest::addColumn<QStringList>("keys");      // merge key of each commit ("|" breaks the merge first)
        QTest::addColumn<QStringList>("afterUndo"); // the texts undo goes back through
        QTest::newRow("one box, one word") << QStringList{"t", "t", "t"} << QStringList{kInitialText};
        // Keys t,t,|t,t: commits 1 and 2 merge, the bar ends that merge, and 3 and 4 merge, so
        // undo goes 4→2→start.
        QTest::newRow("a break between words") << QStringList{"t", "t", "|t", "t"}
                                               << QStringList{"2", kInitialText};
        QTest::newRow("another key") << QStringList{"t", "e", "t"} << QStringList{"2", "1", kInitialText};
        // An empty key never merges, so each of the three commits is its own step.
        QTest::newRow("no key: a step each") << QStringList{"", "", ""} << QStringList{"2", "1", kInitialText};
    }
    void mergedTyping()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, afterUndo);
        UndoHistory h(&sameProject);
        for (int i = 0; i < keys.size(); ++i) {
            QString key = keys[i];
            // A leading bar calls breakMerge() and is stripped, so the rest is the commit's key.
            if (key.startsWith(QLatin1Char('|'))) {
                h.breakMerge();
                key.remove(0, 1);
            }
            // Each commit's text is its 1-based number, so afterUndo shows which commits survived
            // as separate steps.
            h.commit(withText(QString::number(i + 1)), key);
        }
        QStringList seen;
        while (h.canUndo())
            seen << h.undo().stringCenterText;
        QCOMPARE(seen, afterUndo);
    }

    void undoShowsTheTabOfTheChange()
    {
        UndoHistory h(&sameProject);
        h.commit(withText("a", 2));       // changed on tab 2
        h.commit(withText("b", 5));       // then on tab 5
        QCOMPARE(h.undo().currentTab, 5); // the text before "b", shown on tab 5
        QCOMPARE(h.undo().currentTab, 2); // the start's text, shown on tab 2
        QCOMPARE(h.redo().currentTab, 2);
        QCOMPARE(h.redo().currentTab, 5);
    }

    void resetStartsOver()
    {
        UndoHistory h(&sameProject);
        h.commit(withText("a"));
        h.reset(withText("opened"));
        QVERIFY(!h.canUndo());
        QVERIFY(!h.canRedo());
        QCOMPARE(h.current().stringCenterText, QStringLiteral("opened"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestUndoHistory)
#include "tst_undo_history.moc"
