/*
 * Exercises LineList, a capped list of text lines laid out as stacked boxes. Each test builds a
 * list with add or appendLoaded, drives it with select, deleteSelected, scroll, relayout, clearAll
 * or emptyAll, and then checks the public geometry fields (listHeight, scrollVisible, scrollMax,
 * topLine, scrollValue) and each line's top, width, height, visibility and background. The helpers
 * in the anonymous namespace build a list from strings, read its texts back and make numbered
 * strings. The expected numbers follow one stacking rule: an empty list is 285 high, each line
 * after the first adds 222 and sits 207 below the one before, and a fifth line brings in the
 * scroll bar, narrowing later lines from 5565 to 5340.
 */
#include "core/line_list.h"

#include <QtTest>

using namespace tarvo;

namespace {
// Default background for listOf, and the background most tests pass to select and deleteSelected.
constexpr quint32 kWhite = 0xFFFFFF;

// Adds each text in order with one background and font size and ignores add's result, so tests
// that need a refused add call add themselves.
LineList listOf(const QStringList &texts, quint32 bg = kWhite, int fontSize = 10)
{
    LineList l;
    for (const QString &t : texts)
        l.add(t, bg, fontSize);
    return l;
}

// Reads the text of every entry lines() returns, so an emptied list yields one empty string, not
// an empty list, as the "only line" delete row expects.
QStringList textsOf(const LineList &l)
{
    QStringList out;
    for (const ListLine &x : l.lines())
        out << x.text;
    return out;
}

QStringList numbered(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("line %1").arg(i);
    return out;
}
} // namespace

class TestLineList : public QObject {
    Q_OBJECT
private slots:
    void startState()
    {
        LineList l;
        QCOMPARE(l.lastLine(), 0);
        QVERIFY(l.isEmpty());
        QCOMPARE(l.listHeight, 285);
        QCOMPARE(l.line(0).height, 285);
        QCOMPARE(l.line(0).width, 5565);
        QVERIFY(!l.scrollVisible);
    }

    // Geometry after appending n lines: listHeight, scroll bar, and the top and
    // width of the last line.
    void addGeometry_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<bool>("scroll");
        QTest::addColumn<int>("scrollMax");
        QTest::addColumn<int>("lastTop");
        QTest::addColumn<int>("lastWidth");
        // The first text goes into Text1(0): height stays at 285.
        QTest::newRow("one line") << 1 << 285 << false << 1 << 0 << 5565;
        // listHeight is 285 plus 222 for each line after the first: two lines give 507 and four
        // give 951. The last line's top is 207 for each line above it.
        QTest::newRow("two lines") << 2 << 507 << false << 1 << 207 << 5565;
        QTest::newRow("four lines fit") << 4 << 951 << false << 1 << 621 << 5565;
        // The fifth line turns the scroll bar on: scrollMax becomes the line count and that line
        // is 5340 wide, 225 less than the lines before it; 1173 = 285 + 4 * 222 and 828 = 4 * 207.
        QTest::newRow("fifth overflows") << 5 << 1173 << true << 5 << 828 << 5340;
        QTest::newRow("ten lines") << 10 << 2283 << true << 10 << 1863 << 5340;
    }
    void addGeometry()
    {
        QFETCH(int, count);
        QFETCH(int, listHeight);
        QFETCH(bool, scroll);
        QFETCH(int, scrollMax);
        QFETCH(int, lastTop);
        QFETCH(int, lastWidth);
        LineList l = listOf(numbered(count));
        // lastLine is an index, one below the number of lines.
        QCOMPARE(l.lastLine(), count - 1);
        QCOMPARE(l.listHeight, listHeight);
        QCOMPARE(l.scrollVisible, scroll);
        QCOMPARE(l.scrollMax, scrollMax);
        QCOMPARE(l.line(count - 1).top, lastTop);
        QCOMPARE(l.line(count - 1).width, lastWidth);
        QCOMPARE(l.line(count - 1).height, 222);
        // Lines appended before the overflow keep the full width.
        for (int i = 0; i < qMin(count, 4); ++i)
            QCOMPARE(l.line(i).width, 5565);
        QCOMPARE(textsOf(l), numbered(count));
    }

    void addKeepsSelectionAndUsesGivenAppearance()
    {
        LineList l = listOf({"a", "b"});
        quint32 hl = kYellow;
        QVERIFY(l.select(0, kWhite, hl, 0));
        QVERIFY(l.add("c", 0x123456, 14));
        QCOMPARE(l.line(0).background, kYellow);
        QCOMPARE(l.line(2).background, quint32(0x123456));
        QCOMPARE(l.line(2).fontSize, 14);
        QVERIFY(l.line(2).visible);
    }

    void addOnFullListChangesNothing()
    {
        LineList l;
        l.reserve(kListMaxLines);
        for (int i = 0; i < kListMaxLines; ++i)
            QVERIFY(l.add(QStringLiteral("x"), kWhite, 10));
        QVERIFY(l.isFull());
        // Filling every slot ends at lastLine 32767, so the list holds 32768 lines. A further add
        // or appendLoaded returns false and changes neither count, height nor text.
        QCOMPARE(l.lastLine(), 32767);
        const int height = l.listHeight;
        QVERIFY(!l.add(QStringLiteral("one too many"), kWhite, 10));
        QCOMPARE(l.lastLine(), 32767);
        QCOMPARE(l.listHeight, height);
        QCOMPARE(l.line(32767).text, QString("x"));
        // A full list has scrolled, so scrollMax equals the line count.
        QCOMPARE(l.scrollMax, 32768);
        QVERIFY(!l.appendLoaded("y", kWhite, 10, 32768));
        QCOMPARE(l.lastLine(), 32767);
    }

    void deleteLine_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<bool>("scroll");
        QTest::newRow("first of three") << QStringList{"Anna", "Ben", "Cleo"} << 0
                                        << QStringList{"Ben", "Cleo"} << 507 << false;
        QTest::newRow("middle of three") << QStringList{"Anna", "Ben", "Cleo"} << 1
                                         << QStringList{"Anna", "Cleo"} << 507 << false;
        QTest::newRow("last of three") << QStringList{"Anna", "Ben", "Cleo"} << 2
                                       << QStringList{"Anna", "Ben"} << 507 << false;
        // Deleting the only line leaves one empty line at the empty-list height of 285, not a list
        // without lines.
        QTest::newRow("only line") << QStringList{"Anna"} << 0 << QStringList{""} << 285 << false;
        // Five lines overflow and four do not, so deleting one drops the bar and gives every line
        // width 5565 again; 951 = 285 + 3 * 222.
        QTest::newRow("one of five ends overflow") << numbered(5) << 3
                                                   << QStringList{"line 0", "line 1", "line 2", "line 4"}
                                                   << 951 << false;
        // Going from six to five still overflows, so the bar stays and listHeight is 285 + 4 * 222
        // = 1173.
        QTest::newRow("one of six keeps overflow") << numbered(6) << 0
                                                   << QStringList{"line 1", "line 2", "line 3", "line 4", "line 5"}
                                                   << 1173 << true;
    }
    void deleteLine()
    {
        QFETCH(QStringList, before);
        QFETCH(int, selected);
        QFETCH(QStringList, after);
        QFETCH(int, listHeight);
        QFETCH(bool, scroll);
        LineList l = listOf(before);
        quint32 hl = kYellow;
        QVERIFY(l.select(selected, kWhite, hl, 0));
        // textSelected(lastLine, hl) is true while some line carries the highlight; after
        // deleteSelected it must be false.
        QVERIFY(l.textSelected(l.lastLine(), hl));
        l.deleteSelected(kWhite);
        QCOMPARE(textsOf(l), after);
        QCOMPARE(l.listHeight, listHeight);
        QCOMPARE(l.scrollVisible, scroll);
        // scrollMax is checked only when the bar stays, where it equals the new line count; in the
        // other rows the value is compared with itself.
        QCOMPARE(l.scrollMax, scroll ? l.lastLine() + 1 : l.scrollMax);
        QVERIFY(!l.textSelected(l.lastLine(), hl));
        if (!scroll)
            for (const ListLine &x : l.lines())
                QCOMPARE(x.width, 5565);
    }

    void deleteWithStaleSelectionRemovesLastBox()
    {
        // selectedLine beyond the list (a stale click): the text steps are skipped,
        // the last box still goes.
        LineList l = listOf({"a", "b", "c"});
        l.selectedLine = 7;
        l.deleteSelected(kWhite);
        QCOMPARE(textsOf(l), (QStringList{"a", "b"}));
    }

    void selectHighlight_data()
    {
        QTest::addColumn<quint32>("background");
        QTest::addColumn<quint32>("highlightBefore");
        QTest::addColumn<quint32>("line0Fore");
        QTest::addColumn<quint32>("highlightAfter");
        QTest::newRow("usual yellow") << kWhite << kYellow << quint32(0) << kYellow;
        QTest::newRow("yellow background gives magenta") << kYellow << kYellow << quint32(0) << kMagenta;
        QTest::newRow("yellow on yellow gives cyan") << kYellow << kYellow << kYellow << kCyan;
    }
    void selectHighlight()
    {
        QFETCH(quint32, background);
        QFETCH(quint32, highlightBefore);
        QFETCH(quint32, line0Fore);
        QFETCH(quint32, highlightAfter);
        LineList l = listOf({"a", "b", "c"}, background);
        l.setAllBackgrounds(background);
        quint32 hl = highlightBefore;
        QVERIFY(l.select(1, background, hl, line0Fore));
        QCOMPARE(hl, highlightAfter);
        QCOMPARE(l.selectedLine, 1);
        QCOMPARE(l.line(1).background, highlightAfter);
        QCOMPARE(l.line(0).background, background);
        QCOMPARE(l.line(2).background, background);
        // findHighlighted locates the line by the final hl, 1 here; the empty-list test shows it
        // gives -1 when nothing is highlighted.
        QCOMPARE(l.findHighlighted(hl), 1);
    }

    void selectMovesHighlight()
    {
        LineList l = listOf({"a", "b", "c"});
        quint32 hl = kYellow;
        QVERIFY(l.select(0, kWhite, hl, 0));
        QVERIFY(l.select(2, kWhite, hl, 0));
        QCOMPARE(l.line(0).background, kWhite);
        QCOMPARE(l.line(2).background, kYellow);
        QCOMPARE(l.findHighlighted(hl), 2);
        QVERIFY(l.textSelected(2, hl));
        QVERIFY(!l.textSelected(1, hl));
    }

    void selectEmptyLineOnlySetsIndex()
    {
        LineList l;
        quint32 hl = kYellow;
        l.selectedLine = 3;
        // On an empty list select returns false and paints nothing, but it still stores the index:
        // selectedLine goes from 3 to 0.
        QVERIFY(!l.select(0, kWhite, hl, 0));
        QCOMPARE(l.selectedLine, 0);
        QCOMPARE(l.line(0).background, kWhite);
        QCOMPARE(l.findHighlighted(hl), -1);
    }

    void colourChangeClearsSelection()
    {
        LineList l = listOf({"a", "b"});
        quint32 hl = kYellow;
        l.select(1, kWhite, hl, 0);
        // Repainting every background also removes the highlight, so afterwards no line counts as
        // selected.
        l.setAllBackgrounds(0xFF0000);
        QVERIFY(!l.textSelected(l.lastLine(), hl));
    }

    void clearAll()
    {
        LineList l = listOf(numbered(6));
        l.clearAll(0x00FF00);
        QCOMPARE(l.lastLine(), 0);
        QVERIFY(l.isEmpty());
        QCOMPARE(l.listHeight, 285);
        QVERIFY(!l.scrollVisible);
        QCOMPARE(l.line(0).background, quint32(0x00FF00));
        // A cleared list fills Text1(0) again first.
        QVERIFY(l.add("again", kWhite, 10));
        QCOMPARE(l.lastLine(), 0);
        QCOMPARE(l.line(0).text, QString("again"));
    }

    // Delete while the list is scrolled, so that the scroll bar goes away: the
    // list shows from its first line, every line in view one below the other.
    void deleteWhileScrolledShowsEveryLine_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("selected");
        QTest::newRow("A-E at 2, C deleted") << 2 << 2;
        QTest::newRow("A-E at 3, E deleted") << 3 << 4;
        QTest::newRow("A-E at 2, A deleted (out of view)") << 2 << 0;
    }
    void deleteWhileScrolledShowsEveryLine()
    {
        QFETCH(int, position);
        QFETCH(int, selected);
        LineList l = listOf({"A", "B", "C", "D", "E"});
        QVERIFY(l.scrollVisible);
        l.scroll(position);
        QVERIFY(!l.line(0).visible);
        quint32 hl = kYellow;
        l.select(selected, kWhite, hl, 0);
        l.deleteSelected(kWhite);
        QVERIFY(!l.scrollVisible);
        QCOMPARE(l.topLine, 0);
        QCOMPARE(l.lastLine(), 3);
        int top = 0;
        for (int i = 0; i <= l.lastLine(); ++i) {
            QVERIFY2(l.line(i).visible, qPrintable(QString::number(i)));
            QCOMPARE(l.line(i).top, top);
            // Each top is the previous top plus the previous height less the overlap, a step of
            // 207 for 222-high lines.
            top += l.line(i).height - kListLineOverlap;
        }
        QVERIFY(l.add("F", kWhite, 10));
        QVERIFY(l.scrollVisible); // five lines overflow again
    }

    // Clear All while the list is scrolled: the list shows from its top again,
    // and the next Add writes into line 0 where the user sees it.
    void clearAllWhileScrolled()
    {
        LineList l = listOf(numbered(10));
        l.scroll(5);
        QVERIFY(!l.line(0).visible);
        l.clearAll(kWhite);
        QCOMPARE(l.topLine, 0);
        // scrollValue 0 and scrollMax 1 are the values of a list that was never scrolled, the same
        // scrollMax the one-line geometry row shows.
        QCOMPARE(l.scrollValue, 0);
        QCOMPARE(l.scrollMax, 1);
        QVERIFY(!l.scrollVisible);
        QVERIFY(l.line(0).visible);
        QCOMPARE(l.line(0).top, 0);
        QCOMPARE(l.line(0).width, kListPanelWidth);
        QVERIFY(l.add("again", kWhite, 10));
        QVERIFY(l.line(0).visible);
        QCOMPARE(l.line(0).text, QString("again"));
    }

    void scroll_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("firstShown");
        QTest::newRow("position 3 of six") << 6 << 3 << 2;
        QTest::newRow("position 1 shows all") << 6 << 1 << 0;
        QTest::newRow("last line at the top") << 10 << 10 << 9;
    }
    void scroll()
    {
        QFETCH(int, lines);
        QFETCH(int, position);
        QFETCH(int, firstShown);
        LineList l = listOf(numbered(lines));
        l.scroll(position);
        QCOMPARE(l.topLine, position - 1);
        QCOMPARE(l.scrollValue, position);
        for (int i = 0; i < lines; ++i) {
            QCOMPARE(l.line(i).visible, i >= firstShown);
            if (i >= firstShown)
                QCOMPARE(l.line(i).top, (i - firstShown) * 207);
        }
    }

    void scrollBackUpShowsLinesAgain()
    {
        LineList l = listOf(numbered(8));
        l.scroll(5);
        l.scroll(2);
        QVERIFY(!l.line(0).visible);
        QVERIFY(l.line(1).visible);
        QVERIFY(l.line(4).visible);
        QCOMPARE(l.line(1).top, 0);
        QCOMPARE(l.line(4).top, 3 * 207);
    }

    void scrollOutOfRangeIsHarmless()
    {
        LineList l = listOf(numbered(3));
        l.scroll(0);
        QCOMPARE(l.line(0).top, 0);
        QCOMPARE(l.line(2).top, 414);
        l.scroll(40);
        QVERIFY(!l.line(2).visible);
    }

    void relayout_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<bool>("scroll");
        QTest::newRow("seven lines") << 7 << 1617 << true;
        QTest::newRow("three lines") << 3 << 729 << false;
        QTest::newRow("empty list") << 0 << 285 << false;
    }
    void relayout()
    {
        QFETCH(int, lines);
        QFETCH(int, listHeight);
        QFETCH(bool, scroll);
        LineList l = listOf(numbered(7));
        // Trims the seven lines from the end down to the row's count, keeping at least one because
        // deleting the only line leaves an empty line anyway; for the 0 row that remaining line is
        // then emptied.
        while (l.lastLine() + 1 > qMax(lines, 1)) {
            l.selectedLine = l.lastLine();
            l.deleteSelected(kWhite);
        }
        if (lines == 0)
            l.line(0).text.clear();
        l.line(3 < l.lastLine() ? 3 : 0).top = 9999; // a disturbed layout is restacked
        // relayout(24) sets every font size to 24 but keeps the 222 height, then restacks and
        // recomputes listHeight: seven lines give 285 + 6 * 222 = 1617 with the bar and scrollMax
        // 7, and three give 729 without it.
        l.relayout(24);
        QCOMPARE(l.listHeight, listHeight);
        QCOMPARE(l.scrollVisible, scroll);
        if (scroll)
            QCOMPARE(l.scrollMax, lines);
        for (int i = 0; i <= l.lastLine(); ++i) {
            QCOMPARE(l.line(i).fontSize, 24);
            QCOMPARE(l.line(i).height, 222);
            if (i > 0)
                QCOMPARE(l.line(i).top, l.line(i - 1).top + 207);
            if (!scroll)
                QCOMPARE(l.line(i).width, 5565);
        }
    }

    void emptyAllAsOpenAndNewDo_data()
    {
        QTest::addColumn<int>("position"); // scroll position before, 0: never scrolled
        QTest::newRow("never scrolled") << 0;
        QTest::newRow("scrolled to line 4") << 5;
        QTest::newRow("scrolled to the last line") << 9;
    }
    void emptyAllAsOpenAndNewDo()
    {
        QFETCH(int, position);
        LineList l = listOf(numbered(9));
        if (position > 0)
            l.scroll(position);
        // emptyAll takes no colour, unlike clearAll, yet resets the same geometry and the scroll
        // state.
        l.emptyAll();
        QCOMPARE(l.lastLine(), 0);
        QVERIFY(l.isEmpty());
        QCOMPARE(l.listHeight, 285);
        QVERIFY(!l.scrollVisible);
        // The scroll state goes with the lines: the list shows from line 0 again.
        QCOMPARE(l.topLine, 0);
        QCOMPARE(l.scrollValue, 0);
        QCOMPARE(l.scrollMax, 1);
        QVERIFY(l.line(0).visible);
        QCOMPARE(l.line(0).top, 0);
        QCOMPARE(l.line(0).width, kListPanelWidth);
        // Refilled as Open does, every line is shown in its stacked place.
        l.line(0).text = QStringLiteral("r46");
        // Each call passes 6, the highest index this refill reaches.
        for (int i = 1; i <= 6; ++i)
            QVERIFY(l.appendLoaded(QStringLiteral("r%1").arg(46 + i), kWhite, 10, 6));
        for (int i = 0; i <= 6; ++i) {
            QVERIFY(l.line(i).visible);
            QCOMPARE(l.line(i).top, i * 207);
        }
    }

    void appendLoadedAsOpenDoes()
    {
        LineList l;
        l.line(0).height = 222;
        l.line(0).text = "r46";
        for (int i = 1; i <= 9; ++i)
            QVERIFY(l.appendLoaded(QStringLiteral("r%1").arg(46 + i), 0xABCDEF, 12, 9));
        QCOMPARE(l.lastLine(), 9);
        QCOMPARE(l.listHeight, 285 + 9 * 222);
        QVERIFY(l.scrollVisible);
        QCOMPARE(l.scrollMax, 10);
        for (int i = 0; i <= 9; ++i)
            QCOMPARE(l.line(i).width, i >= 4 ? 5340 : 5565);
        QCOMPARE(l.line(9).background, quint32(0xABCDEF));
        QCOMPARE(l.line(9).fontSize, 12);
        QCOMPARE(l.line(9).top, 9 * 207);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestLineList)
#include "tst_line_list.moc"
