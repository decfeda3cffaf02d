// Pictures judged by what decoding them costs and decoded to what is seen of them (clipped, stretched, fitted), a read that a stop ends, and the page's previews decoded once each, off the caller's thread.
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QtTest>
#include <atomic>

#include "support/WindowTests.h"
#include "menu/gui/PictureLoader.h"
#include "menu/gui/PreviewCache.h"
#include "support/PictureBomb.h"
#include "support/TempDir.h"

using qv::StopToken;
using qv::menu::PictureBudget;
using qv::menu::PictureFit;
using qv::menu::PreviewCache;

Q_DECLARE_METATYPE(PictureFit)

class PicturesTest : public QObject {
    Q_OBJECT

    qv::test::TempDir dir;

    std::string picture(const QString& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = QString::fromStdString((dir.path() / name.toStdString()).string());
        image.save(path);
        return path.toStdString();
    }

    static QByteArray bmpHeader(int32_t width, int32_t height) {
        const std::vector<uint8_t> bytes = qv::test::bmpWithoutPixels(width, height);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }

    std::string file(const std::string& name, const QByteArray& bytes) {
        return dir.write(name, std::string(bytes.constData(), static_cast<size_t>(bytes.size()))).string();
    }

    static QByteArray png(QSize size, QImage::Format format) {
        QImage image(size, format);
        image.fill(QColor(0x12, 0x34, 0x56));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private slots:
    // By the pixels decoded, whatever the file's size and the orientation:
    // a solid colour in a few hundred bytes and the largest picture at 16
    // bits a channel are shown; a top-down BMP beyond the bound is refused
    // by its height's magnitude.
    void judgedByWhatDecodingCosts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("kept");
        QTest::addColumn<QString>("problem");
        const QByteArray solid = png({599, 399}, QImage::Format_Mono);
        QVERIFY2(solid.size() < 1000, QByteArray::number(solid.size()));
        QTest::newRow("solid colour png of a few hundred bytes") << solid << QSize(599, 399) << QString();
        QTest::newRow("solid colour rgb png") << png({599, 399}, QImage::Format_RGB32) << QSize(599, 399) << QString();
        QTest::newRow("largest 16-bit rgba png") << png({4096, 4096}, QImage::Format_RGBA64) << QSize(599, 399) << QString();
        QTest::newRow("top-down bmp beyond the bound") << bmpHeader(5792, -5792) << QSize()
                                                     << QString("its header says 5792 x 5792 pixels, more than");
        QTest::newRow("bottom-up bmp beyond the bound") << bmpHeader(5792, 5792) << QSize()
                                                      << QString("its header says 5792 x 5792 pixels, more than");
    }
    void judgedByWhatDecodingCosts() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, kept);
        QFETCH(QString, problem);
        std::string why;
        const auto image = qv::menu::decodePicture(file("judged", bytes), &why,
                                                   {nullptr, 0, PictureFit::clippedTo({599, 399}), {}});
        QCOMPARE(bool(image), problem.isEmpty());
        if (image) QCOMPARE(image->size(), kept);
        QVERIFY2(QString::fromStdString(why).startsWith(problem), why.c_str());
    }

    // Top-down BMPs of the largest size, 118 bytes each, named everywhere a
    // page shows a picture: the page's budget counts each by its decoded
    // pixels, so the second is refused before it is decoded.
    void topDownBombsShareThePagesBudget() {
        const std::string bomb = file("bomb.bmp", bmpHeader(4096, -4096));
        PictureBudget budget;
        std::string why;
        qv::menu::decodePicture(bomb, &why, {&budget, PictureBudget::Background, PictureFit::clippedTo({599, 399}), {}});
        QCOMPARE(budget.total(), uint64_t(4096) * 4096);
        QVERIFY(!qv::menu::decodePicture(bomb, &why, {&budget, PictureBudget::FirstIcon, PictureFit::clippedTo({599, 399}), {}}));
        QVERIFY2(why.find("already take") != std::string::npos, why.c_str());
        QCOMPARE(budget.total(), uint64_t(4096) * 4096);
    }

    void decodedToWhatIsSeen_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<PictureFit>("fit");
        QTest::addColumn<QSize>("kept");
        const QSize window(599, 399), box(240, 180);
        QTest::newRow("icon larger than the window: clipped") << QSize(2000, 300) << PictureFit::clippedTo(window) << QSize(599, 300);
        QTest::newRow("icon inside the window: whole") << QSize(32, 32) << PictureFit::clippedTo(window) << QSize(32, 32);
        QTest::newRow("large preview: the box's size") << QSize(1600, 1600) << PictureFit::stretchedTo(box) << box;
        QTest::newRow("wide preview: narrowed to the box, its height kept") << QSize(1000, 100) << PictureFit::stretchedTo(box) << QSize(240, 100);
        QTest::newRow("small preview: its own, stretched when drawn") << QSize(100, 50) << PictureFit::stretchedTo(box) << QSize(100, 50);
        QTest::newRow("large title icon: fitted, shape kept") << QSize(1024, 512) << PictureFit::within({256, 256}) << QSize(256, 128);
        QTest::newRow("small title icon: whole") << QSize(48, 48) << PictureFit::within({256, 256}) << QSize(48, 48);
    }
    void decodedToWhatIsSeen() {
        QFETCH(QSize, size);
        QFETCH(PictureFit, fit);
        QFETCH(QSize, kept);
        PictureBudget budget;
        const auto image = qv::menu::decodePicture(picture("p.png", size), nullptr, {&budget, PictureBudget::Background, fit, {}});
        QVERIFY(image);
        QCOMPARE(image->size(), kept);
        QCOMPARE(image->pixelColor(kept.width() - 1, kept.height() - 1), QColor(Qt::darkGreen));
        QCOMPARE(budget.total(), uint64_t(size.width()) * uint64_t(size.height()));  // the work counts: all decoded
    }

    // A stop asked once the file is read ends the decoding at its next
    // piece of data, not at the picture's end.
    void aStopEndsTheDecoding() {
        QImage noise(1500, 1500, QImage::Format_RGB32);
        uint32_t state = 12345;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, (state = state * 1664525u + 1013904223u) >> 8);
        const QString path = QString::fromStdString((dir.path() / "noise.png").string());
        QVERIFY(noise.save(path));
        const qint64 pieces = (QFileInfo(path).size() >> 20) + 1;  // the file's read asks once a piece
        int asked = 0;
        std::string problem;
        const auto image = qv::menu::decodePicture(path.toStdString(), &problem,
                                                   {nullptr, 0, {}, StopToken::when([&] { return ++asked > pieces + 2; })});
        QVERIFY(!image);
        QCOMPARE(problem, std::string("its reading was stopped"));
        QVERIFY2(asked < pieces + 10, QByteArray::number(asked));
    }

    void aStopEndsTheRead() {
        std::string problem;
        const std::string path = picture("stop.bmp", {2000, 2000});  // 16 MB: read in pieces
        int asked = 0;
        const auto image = qv::menu::decodePicture(path, &problem, {nullptr, 0, {}, StopToken::when([&] { return ++asked > 2; })});
        QVERIFY(!image);
        QCOMPARE(problem, std::string("its reading was stopped"));
        QCOMPARE(asked, 3);
    }

    // Each preview of the page is decoded once, told when ready, and served
    // from then on without decoding again; a new page forgets the old one's.
    void previewsAreDecodedOncePerPage() {
        const std::string a = picture("a.png", {800, 600}), b = picture("b.png", {60, 40});
        std::vector<std::string> told;
        PreviewCache cache({}, [&](const std::string& file) { told.push_back(file); });
        cache.setPage({a, b, (dir.path() / "missing.png").string()}, {240, 180});

        QImage first, again;
        if (cache.find(a, &first) == PreviewCache::Found::Pending)
            QTRY_VERIFY_WITH_TIMEOUT(std::count(told.begin(), told.end(), a) == 1, 30000);
        QCOMPARE(cache.find(a, &first), PreviewCache::Found::Ready);
        QCOMPARE(first.size(), QSize(240, 180));
        QCOMPARE(cache.find(a, &again), PreviewCache::Found::Ready);
        QCOMPARE(again.cacheKey(), first.cacheKey());  // the same pixels, not decoded anew

        QImage none;
        QTRY_VERIFY_WITH_TIMEOUT(cache.find((dir.path() / "missing.png").string(), &none) == PreviewCache::Found::Missing, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(cache.find(b, &none) == PreviewCache::Found::Ready, 30000);
        QCOMPARE(none.size(), QSize(60, 40));

        cache.setPage({b}, {240, 180});
        QCOMPARE(cache.find(a, &none), PreviewCache::Found::Pending);  // the old page's is gone
        QTRY_VERIFY_WITH_TIMEOUT(cache.find(a, &none) == PreviewCache::Found::Ready, 30000);
    }
};

QV_WINDOW_TEST(PicturesTest)
#include "PicturesTest.moc"
