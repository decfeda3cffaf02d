// The layout modes' pictures in docs/modes are the menu's own pixels: each mode is drawn from a script and compared with its picture (QV_WRITE_MODE_PICTURES=DIR writes them instead, see docs/make-mode-pictures.sh).
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <filesystem>

#include "support/WindowTests.h"
#include "script/ItemLayout.h"
#include "menu/gui/frmMain.h"
#include "support/MenuWindowFixture.h"

using qv::test::bytesOf;

class ModePicturesTest : public QObject, qv::test::MenuWindowFixture {
    Q_OBJECT

    static QByteArray png(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // An icon and a preview drawn here (no text in them), so the picture
    // shows where each goes.
    void writePictures() {
        QImage icon(32, 32, QImage::Format_RGB32);
        icon.fill(QColor(0x1E, 0x3A, 0x5F));
        QPainter(&icon).fillRect(8, 8, 16, 16, QColor(0xF0, 0xA0, 0x30));
        QImage preview(240, 180, QImage::Format_RGB32);
        preview.fill(QColor(0x70, 0x90, 0xB0));
        QPainter(&preview).fillRect(20, 20, 200, 140, QColor(0xD0, 0xE0, 0xF0));
        const QByteArray iconBytes = png(icon), previewBytes = png(preview);
        dir->write("cd/icon.png", std::vector<uint8_t>(iconBytes.begin(), iconBytes.end()));
        dir->write("cd/preview.png", std::vector<uint8_t>(previewBytes.begin(), previewBytes.end()));
    }

private slots:
    void init() { resetFixture(); }
    void cleanup() { removeFixture(); }

    void eachModeAsTheMenuDrawsIt_data() {
        QTest::addColumn<int>("mode");
        for (int mode : {0, 1, 2, 4, 6, 7, 8}) QTest::newRow(qPrintable(QString("mode %1").arg(mode))) << mode;
    }
    // Each mode with as many items as it shows; the about text and the
    // preview show with 12 items or fewer, so modes 1, 2, 7 and 8 come twice.
    void eachModeAsTheMenuDrawsIt() {
        QFETCH(int, mode);
        writePictures();
        const int most = qv::itemLimit(mode);
        for (const int count : most > 12 ? std::vector<int>{12, most} : std::vector<int>{most}) {
            std::string script = "[Quvaro]\nTITLE=Mode " + std::to_string(mode) + "\nITEMALIGNMODE=" + std::to_string(mode) +
                                 "\nBACKCOLOR=#F4F1EA\nINFOBACKCOLOR=#1E3A5F\nINFOFORECOLOR=white\nABOUTCOLOR=#1E3A5F\n"
                                 "ABOUTTEXT=About text|(ABOUTTEXT)\nNOPREVIEW=preview.png\nSTATUSTEXT=Status line\n";
            for (int i = 1; i <= count; ++i) script += "ITEM=Item " + std::to_string(i) + "|||QUIT|icon.png|\n";
            auto window = windowOnScript(script);
            QVERIFY(window);
            const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(drawn.size(), QSize(599, 399));
            const QString name = QString("mode-%1-%2-items.png").arg(mode).arg(count);
            if (const QByteArray out = qgetenv("QV_WRITE_MODE_PICTURES"); !out.isEmpty()) {
                QVERIFY(drawn.save(QString::fromLocal8Bit(out) + "/" + name));
                continue;
            }
            const QString stored = QStringLiteral(QV_MODE_PICTURES "/") + name;
            const QImage kept = QImage(stored).convertToFormat(QImage::Format_RGB32);
            QVERIFY2(!kept.isNull(), qPrintable(stored + " is missing: run docs/make-mode-pictures.sh"));
            QVERIFY2(kept == drawn, qPrintable(name + " differs from the menu's pixels: run docs/make-mode-pictures.sh"));
        }
    }
};

QV_WINDOW_TEST(ModePicturesTest)
#include "ModePicturesTest.moc"
