// The menu window at the device pixel ratio QT_SCALE_FACTOR sets (ctest runs 1, 1.25, 1.5 and 2): logical layout kept, pictures smoothly scaled, text at the screen's resolution, pixel-exact at 1.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include "support/WindowTests.h"
#include "script/ItemLayout.h"
#include "menu/gui/frmMain.h"
#include "support/MenuWindowFixture.h"

using namespace qv::test::controls;

using qv::menu::frmMain;

namespace {

// Two colours side by side: a hard edge down the middle.
qv::test::Bytes halves(QColor left, QColor right, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter(&image).fillRect(0, 0, w / 2, h, left);
    QPainter(&image).fillRect(w / 2, 0, w - w / 2, h, right);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return qv::test::Bytes(data.begin(), data.end());
}

}  // namespace

class frmMainScaleTest : public QObject, qv::test::MenuWindowFixture {
    Q_OBJECT

    qreal ratio = 1;
    QImage shot;

    QColor at(QPointF logical) const { return shot.pixelColor((logical * ratio).toPoint()); }
    // Colours met along a logical row from x0 to x1, other than the two given.
    int blends(qreal y, qreal x0, qreal x1, QColor a, QColor b) const {
        int count = 0;
        for (int x = qRound(x0 * ratio); x <= qRound(x1 * ratio); ++x) {
            const QColor c = shot.pixelColor(x, qRound(y * ratio));
            if (c != a && c != b) ++count;
        }
        return count;
    }

private slots:
    void init() {
        resetFixture();
        ratio = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    }
    void cleanup() { removeFixture(); }

    void drawsAtTheScreensRatio() {
        dir->write("cd/back.png", halves(Qt::red, Qt::blue, 100, 50));
        dir->write("cd/icon.png", halves(Qt::green, Qt::black, 32, 32));
        auto window = windowOnScript("[Quvaro]\nBACKCOLOR=dblue\nBACKPICTURE=back.png\nITEMCOLOR=white\nITEMALIGNMODE=4\n"
                                     "ITEM=First|info|s|RUN a|icon.png|\nITEM=Second|||RUN b|icon.png|\n");
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->devicePixelRatioF(), ratio);
        shot = window->grab().toImage();
        QCOMPARE(shot.size(), QSize(599, 399) * ratio);

        // The logical layout of ratio 1, each position times the ratio in pixels.
        const QPoint icon = itemIcon(*window, 1)->pos();
        QCOMPARE(icon, QPoint(15, 360));
        QCOMPARE(statusLine(*window)->geometry(), QRect(328, 368, 265, 28));
        QCOMPARE(at(QPointF(icon) + QPointF(6, 16)), QColor(Qt::green));
        QCOMPARE(at(QPointF(icon) + QPointF(26, 16)), QColor(Qt::black));
        QCOMPARE(at({20, 5}), QColor(Qt::red));
        QCOMPARE(at({80, 5}), QColor(Qt::blue));
        QCOMPARE(at({300, 200}), QColor(0, 0, 128));
        QCOMPARE(at({590, 395}), QColor(192, 192, 192));
        QCOMPARE(at({290, 395}), QColor(0, 0, 128));  // left of the band's foot

        // Hard edges in the pictures: kept at 1, smoothed when scaled.
        const int iconBlends = blends(icon.y() + 16, icon.x() + 12, icon.x() + 20, Qt::green, Qt::black);
        const int backBlends = blends(5, 45, 55, Qt::red, Qt::blue);
        if (ratio == 1.0) {
            QCOMPARE(iconBlends, 0);
            QCOMPARE(backBlends, 0);
        } else {
            QVERIFY(iconBlends > 0);
            QVERIFY(backBlends > 0);
        }

        // Text drawn at the screen's resolution, not enlarged from ratio 1:
        // at 2 some 2 x 2 block of a caption is not of one colour.
        if (ratio == 2.0) {
            const QRect caption = itemCaption(*window, 0)->geometry();
            bool fine = false;
            for (int y = caption.top() * 2; y < caption.bottom() * 2 && !fine; y += 2)
                for (int x = caption.left() * 2; x < caption.right() * 2 && !fine; x += 2)
                    fine = shot.pixel(x, y) != shot.pixel(x + 1, y) || shot.pixel(x, y) != shot.pixel(x, y + 1) ||
                           shot.pixel(x, y) != shot.pixel(x + 1, y + 1);
            QVERIFY(fine);
        }
    }
};

QV_WINDOW_TEST(frmMainScaleTest)
#include "frmMainScaleTest.moc"
