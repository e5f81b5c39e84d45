// The pictures the build draws and the program carries: each stored picture
// has the very pixels the drawing code makes, the window shows the stored
// ones, a picture the store lacks is drawn afresh, and a damaged store file
// gives no picture rather than a wrong one.
#include "artwork/artwork.h"
#include "artwork/artwork_store.h"
#include "gui/main_window/main_form.h"
#include "window_test.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::artwork;

namespace {

// A store file holding one entry "tool/x" of the given (possibly damaged) bytes,
// laid out as the build writes it: mark, version, then the entries by key.
QByteArray storeWithEntry(const QByteArray &entry)
{
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(0x54415254) << quint32(1) << QMap<QString, QByteArray>{{QStringLiteral("tool/x"), entry}};
    return file;
}

} // namespace

class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    void storedPictureIsTheDrawing_data();
    void storedPictureIsTheDrawing();
    void windowShowsStoredBanner();
    void pictureMissingFromStoreIsDrawn_data();
    void pictureMissingFromStoreIsDrawn();
    void damagedStoreGivesNoPicture_data();
    void damagedStoreGivesNoPicture();
};

void TestArtwork::storedPictureIsTheDrawing_data()
{
    QTest::addColumn<QString>("key");
    const QStringList keys = store::pictureKeys();
    // Eight command icons, five tool pictures, twelve illustrations, the banner.
    QCOMPARE(keys.size(), 8 + 5 + 12 + 1);
    for (const QString &key : keys)
        QTest::newRow(qPrintable(key)) << key;
}

void TestArtwork::storedPictureIsTheDrawing()
{
    QFETCH(QString, key);
    const QImage stored = storedPicture(key);
    QVERIFY2(!stored.isNull(), "the program's resource lacks this picture");
    const QImage drawn = store::draw(key).toImage();
    QCOMPARE(stored.format(), drawn.format());
    QCOMPARE(stored.size(), drawn.size());
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (stored.pixel(x, y) != drawn.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): stored %3, drawn %4")
                                     .arg(x).arg(y).arg(stored.pixel(x, y), 8, 16, QLatin1Char('0'))
                                     .arg(drawn.pixel(x, y), 8, 16, QLatin1Char('0'))));
    QVERIFY(stored == drawn);
}

// The banner is stored at one size: the window's banner must have it, or the
// program would draw it at every start.
void TestArtwork::windowShowsStoredBanner()
{
    MainForm form;
    auto *label = testsupport::control<QLabel>(&form, QStringLiteral("Picture2"));
    const QImage stored = storedPicture(store::bannerKey(label->width(), label->height()));
    QVERIFY2(!stored.isNull(), qPrintable(QStringLiteral("no stored banner of %1 x %2")
                                              .arg(label->width()).arg(label->height())));
    QCOMPARE(label->pixmap().toImage(), stored);
}

void TestArtwork::pictureMissingFromStoreIsDrawn_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("smaller") << 200 << 24;
    QTest::newRow("larger") << 600 << 80;
}

void TestArtwork::pictureMissingFromStoreIsDrawn()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QVERIFY(storedPicture(store::bannerKey(width, height)).isNull());
    const QPixmap shown = banner(width, height);
    QCOMPARE(shown.size(), QSize(width, height));
    QCOMPARE(shown.toImage(), drawing::banner(width, height).toImage());
}

void TestArtwork::damagedStoreGivesNoPicture_data()
{
    QImage picture(7, 5, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    picture.setPixel(3, 2, qRgba(10, 20, 30, 255));
    picture.setPixel(6, 4, qPremultiply(qRgba(200, 100, 50, 77)));
    const QByteArray file = store::encode({{QStringLiteral("tool/x"), picture}});
    const QByteArray entry = store::entries(file).value(QStringLiteral("tool/x"));
    QVERIFY(!entry.isEmpty());
    QCOMPARE(store::decode(entry), picture);

    QTest::addColumn<QByteArray>("file");
    QByteArray wrongMagic = file;
    wrongMagic[0] = 'X';
    QTest::newRow("not a store file") << wrongMagic;
    QTest::newRow("cut short") << file.left(file.size() - 10);
    QByteArray raw = qUncompress(entry);
    // storeWithEntry writes the layout the build writes.
    QCOMPARE(storeWithEntry(entry), file);
    QTest::newRow("entry lacks a row") << storeWithEntry(qCompress(raw.left(raw.size() - 7 * 4)));
    // An entry claiming a size far larger than its pixels.
    QByteArray huge = raw;
    {
        QDataStream out(&huge, QIODevice::ReadWrite);
        out << qint32(picture.format()) << qint32(4000) << qint32(4000) << qint32(16000);
    }
    QTest::newRow("size larger than pixels") << storeWithEntry(qCompress(huge));
}

void TestArtwork::damagedStoreGivesNoPicture()
{
    QFETCH(QByteArray, file);
    const QByteArray entry = store::entries(file).value(QStringLiteral("tool/x"));
    QVERIFY(store::decode(entry).isNull());
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
