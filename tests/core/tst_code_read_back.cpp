// Pure-ASCII code read back as typed: for texts in several scripts (accented
// Latin, Greek, Japanese, an emoji with a skin tone, a combining accent), the
// tag and the page with the player line are pure ASCII, and on a page that
// declares no character set html5lib reads every PARAM back as typed and the
// player in headless Chromium shows the typed text (tests/browser/read_back.py).
// The browser part is skipped when chromium is not installed.
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "doubles.h"
#include "generator/page_builder.h"
#include "generator/player_script.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;

namespace {
// label names the QTest data row, and text is what the user would type.
struct Typed {
    const char *label;
    QString text;
};

// The order of this list fixes the page paths: text i writes pages 2i and 2i + 1.
QList<Typed> texts()
{
    return {
        {"Latin", QString::fromUtf8("Caf\u00e9 Zo\u00eb opens Friday!")},
        {"Greek", QString::fromUtf8("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac")},
        {"Japanese", QString::fromUtf8("\u6771\u4eac")},
        {"emoji with skin tone", QString::fromUtf8("\U0001F44D\U0001F3FD")},
        {"combining accent", QString::fromUtf8("e\u0301")},
    };
}

// Tests each UTF-16 unit, so both surrogate halves of an emoji count as non-ASCII.
bool pureAscii(const QString &code)
{
    for (QChar c : code)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
} // namespace

class TestCodeReadBack : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The reader's JSON output, keyed by page path, with "params" and "canvases" for each page.
    QJsonObject m_read;
    bool m_browser = false;
    QStringList m_pages; // per text: the single-text page, then the list page

private slots:
    // Builds every page and runs the reader once over all of them, so the data rows only look up
    // results.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(writePlayerFile(m_dir.path(), &error), qPrintable(error));
        testsupport::MessageRecorder messages;
        const QList<Typed> all = texts();
        for (int i = 0; i < all.size(); ++i) {
            SettingsRecord single;
            selectTab(single, effectIndex("Ricochet"));
            single.stringCenterText = all[i].text;
            single.htmlSelected = true;
            SettingsRecord list;
            selectTab(list, effectIndex("Marquee"));
            // The second line gets " 2" appended so the check can tell line order apart.
            list.list.add(all[i].text, 0xFFFFFF, 10);
            list.list.add(all[i].text + QStringLiteral(" 2"), 0xFFFFFF, 10);
            list.htmlSelected = true;
            for (SettingsRecord *r : {&single, &list}) {
                const QString page = withPlayer(CreateHtmlCode(*r, messages), PlayerForm::Line);
                const QString path = m_dir.filePath(QStringLiteral("page%1.html").arg(m_pages.size()));
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(page.toUtf8());
                m_pages << path;
            }
        }
        m_browser = !QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty();
        // Under CI a missing browser fails the run instead of skipping the browser checks.
        if (!m_browser && qgetenv("CI") == "true")
            QFAIL("chromium is not installed (scripts/install-deps.sh --tests installs it)");
        // The script path is this variable followed by /tests/browser/read_back.py.
        const QString source = qEnvironmentVariable("TARVO_SOURCE_DIR");
        QStringList args{source + QStringLiteral("/tests/browser/read_back.py")};
        if (!m_browser)
            args << QStringLiteral("--no-browser");
        args << m_pages;
        // Debian's Python, which has python3-html5lib, when another python3 comes first.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
        QProcess reader;
        reader.start(python, args);
        // Waits up to 300000 ms, which is five minutes.
        QVERIFY2(reader.waitForFinished(300000), "the read-back did not finish");
        const QByteArray out = reader.readAllStandardOutput();
        // On failure the message shows stdout followed by stderr.
        QVERIFY2(reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0,
                 (out + reader.readAllStandardError()).constData());
        m_read = QJsonDocument::fromJson(out).object();
        // An empty object means the output did not parse as a JSON object.
        QVERIFY2(!m_read.isEmpty(), out.constData());
    }

    void readBackAsTyped_data()
    {
        QTest::addColumn<int>("index");
        const QList<Typed> all = texts();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].label) << i;
    }
    void readBackAsTyped()
    {
        QFETCH(int, index);
        const QString typed = texts()[index].text;
        // For index 2 these are m_pages[4] and m_pages[5].
        const QString single = m_pages[2 * index], list = m_pages[2 * index + 1];
        for (const QString &path : {single, list}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The pages were written as UTF-8, so they are decoded the same way before the check.
            QVERIFY2(pureAscii(QString::fromUtf8(f.readAll())), qPrintable(path));
        }
        const QJsonObject one = m_read.value(single).toObject(), two = m_read.value(list).toObject();
        // The single-text page carries its text in the PARAM "text", and the list page carries its
        // lines in "line1" and "line2".
        QCOMPARE(one.value("params").toObject().value("text").toString(), typed);
        QCOMPARE(two.value("params").toObject().value("line1").toString(), typed);
        QCOMPARE(two.value("params").toObject().value("line2").toString(), typed + QStringLiteral(" 2"));
        // The html5lib checks above run before this skip, so they still count without a browser.
        if (!m_browser)
            QSKIP("chromium is not installed: html5lib only");
        QCOMPARE(one.value("canvases").toArray(), QJsonArray{typed});
        // The list page's canvas shows both lines joined by one space.
        QCOMPARE(two.value("canvases").toArray(), QJsonArray{typed + QStringLiteral(" ") + typed + QStringLiteral(" 2")});
    }
};

QTEST_GUILESS_MAIN(TestCodeReadBack)
#include "tst_code_read_back.moc"
