// The menu window's items: hover, greyed items, clicks and their sequences, titles, and closing while music plays.
#include <sys/stat.h>

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "support/WindowTests.h"
#include "menu/gui/PictureLoader.h"
#include "menu/gui/frmMain.h"
#include "music/Module1.h"
#include "support/CompressedPackage.h"
#include "support/FakeSoundLayer.h"
#include "support/MenuPageFixture.h"
#include "support/MenuWindowFixture.h"
#include "support/StoredPackage.h"
#include "support/TempDir.h"

using namespace qv::test::controls;

namespace fs = std::filesystem;
using qv::menu::frmMain;
using qv::test::Bytes;
using qv::test::compressedPackage;

using qv::test::bytesOf;
using qv::test::png;
using qv::test::SilentPlayer;
using qv::test::kPageScript;

class frmMainItemsTest : public QObject, qv::test::MenuPageFixture {
    Q_OBJECT

private slots:
    void init() { resetFixture(); }
    void cleanup() { removeFixture(); }

    void hoverShowsInfoPreviewAndStatus() {
        auto window = loadedPage();
        QVERIFY(window);
        const QString resting = statusLine(*window)->text();
        moveOver(itemCaption(*window, 0));
        QCOMPARE(window->state().hoverIndex, 0);
        QVERIFY(itemInfo(*window, 0)->isVisibleTo(window.get()));
        QCOMPARE(statusLine(*window)->text(), QString("\nInstalling now"));
        // Decoded on the preview thread, it comes a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(previewImage(*window)->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue), 30000);

        moveOver(itemInfo(*window, 0));  // info labels keep the hover
        moveOver(previewImage(*window));     // so does the preview box
        QCOMPARE(window->state().hoverIndex, 0);

        moveOver(itemIcon(*window, 3));  // hidden icon: use the label
        moveOver(itemCaption(*window, 3));  // preview path missing: picture stays, status empty: stays
        QCOMPARE(window->state().hoverIndex, 3);
        QVERIFY(!itemInfo(*window, 0)->isVisibleTo(window.get()));
        QCOMPARE(previewImage(*window)->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(statusLine(*window)->text(), QString("\nInstalling now"));

        moveOver(itemCaption(*window, 4));  // status "-" blanks the line
        QCOMPARE(statusLine(*window)->text(), QString());

        moveOver(window.get());  // the background ends the hover
        QCOMPARE(window->state().hoverIndex, frmMain::kNoItem);
        QCOMPARE(statusLine(*window)->text(), resting);
        QVERIFY(!itemInfo(*window, 4)->isVisibleTo(window.get()));
        QCOMPARE(previewImage(*window)->pixmap().toImage().pixelColor(5, 5), QColor(Qt::gray));

        window->HoverItem(31);
        QCOMPARE(window->state().hoverIndex, frmMain::kNoItem);
    }

    // A greyed item's label and icon take no hover: no info label, preview or
    // status change; over them the mouse is over the background.
    void greyedItemsTakeNoHover() {
        auto window = loadedPage();
        QVERIFY(window);
        const QString resting = statusLine(*window)->text();
        for (QWidget* control : {static_cast<QWidget*>(itemCaption(*window, 1)), static_cast<QWidget*>(itemIcon(*window, 1))}) {
            moveOver(control);
            QCOMPARE(window->state().hoverIndex, frmMain::kNoItem);
            QVERIFY(!itemInfo(*window, 1)->isVisibleTo(window.get()));
            QCOMPARE(statusLine(*window)->text(), resting);
            clickOn(control);
            QCOMPARE(processes.started.size(), size_t(0));
        }
        moveOver(itemCaption(*window, 0));
        QCOMPARE(window->state().hoverIndex, 0);
        moveOver(itemCaption(*window, 1));  // as over the background: the hover ends
        QCOMPARE(window->state().hoverIndex, frmMain::kNoItem);
        QVERIFY(!itemInfo(*window, 1)->isVisibleTo(window.get()));
        QCOMPARE(previewImage(*window)->pixmap().toImage().pixelColor(5, 5), QColor(Qt::gray));
    }

    // "#" alone names the empty path: an empty picture, which clears the box.
    void aPreviewOfHashAloneClearsThePreviewBox() {
        writePageFiles();
        auto window = windowOnScript("[Quvaro]\r\nITEM=Install|i|s|QUIT|icon.png|prev.png\r\nITEM=Blank|i|s|QUIT|icon.png|#\r\n");
        QVERIFY(window);
        moveOver(itemCaption(*window, 0));
        QTRY_COMPARE_WITH_TIMEOUT(previewImage(*window)->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue), 30000);
        moveOver(itemCaption(*window, 1));
        QCOMPARE(window->state().hoverIndex, 1);
        QVERIFY(previewImage(*window)->pixmap().isNull());
    }

    void clicksRunTheItemsCommands() {
        dir->write("classes.ini", bytesOf("[.INF]\n@=inffile\n[inffile\\Shell\\Install\\Command]\n@=/usr/bin/inst --quiet \"%1\"\n"));
        dir->write("cd/Drivers/Setup.INF", bytesOf("x"));
        auto window = loadedPage();
        QVERIFY(window);

        window->HoverItem(0);
        clickOn(itemCaption(*window, 0));
        QCOMPARE(window->state().hoverIndex, frmMain::kNoItem);
        QCOMPARE(processes.started.size(), size_t(1));
        QCOMPARE(processes.started[0], (std::vector<std::string>{"setup.sh", "/q"}));  // as written

        window->HoverItem(0);
        clickOn(previewImage(*window));  // the preview box only ends the hover
        QCOMPARE(window->state().hoverIndex, frmMain::kNoItem);
        clickOn(aboutLabel(*window));
        clickOn(statusLine(*window));
        QCOMPARE(processes.started.size(), size_t(1));

        clickOn(itemInfo(*window, 3));  // MENU Tools through the info label
        QCOMPARE(window->state().itemAlignMode, 7);
        QCOMPARE(itemCaption(*window, 0)->text(), QString("Back"));
        QCOMPARE(itemIcon(*window, 0)->pos(), QPoint(15, 10));

        clickOn(itemCaption(*window, 1));  // INF drivers\setup.inf
        QCOMPARE(processes.started.size(), size_t(2));
        QCOMPARE(processes.started[1], (std::vector<std::string>{"/usr/bin/inst", "--quiet",
                                                                 (dir->path() / "cd/Drivers/Setup.INF").string()}));
        fs::remove(dir->path() / "cd/Drivers/Setup.INF");
        clickOn(itemCaption(*window, 1));  // the file is gone: nothing starts
        QCOMPARE(processes.started.size(), size_t(2));

        clickOn(itemIcon(*window, 0));  // menu quvaro, by the icon
        QCOMPARE(window->state().itemAlignMode, 1);
        window->show();
        clickOn(itemCaption(*window, 4));  // QUIT
        QVERIFY(!window->isVisible());
        QCOMPARE(music.closeCalls, 1);
    }

    // Mouse sequences on the item captions: P press, R release, D the second
    // press of a double-click, each followed by the caption's number.
    void clickSequences_data() {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("starts");
        QTest::addColumn<QString>("secondCaption");
        QTest::newRow("single click on RUN") << "P0 R0" << 1 << "Tools";
        QTest::newRow("two clicks on RUN") << "P0 R0 P0 R0" << 2 << "Tools";
        QTest::newRow("double-click on RUN") << "P0 R0 D0 R0" << 1 << "Tools";
        QTest::newRow("double-click on MENU, next page has RUN there") << "P1 R1 D1 R1" << 0 << "Other";
        QTest::newRow("press on one item, release on another") << "P0 R1" << 0 << "Tools";
        QTest::newRow("release without a press") << "R0" << 0 << "Tools";
    }
    void clickSequences() {
        QFETCH(QString, sequence);
        QFETCH(int, starts);
        QFETCH(QString, secondCaption);
        auto window = windowOnScript("[Quvaro]\nITEM=Setup|||RUN setup.sh||\nITEM=Tools|||MENU Two||\n"
                                     "[Two]\nITEM=Back|||MENU Quvaro||\nITEM=Other|||RUN other.sh||\n");
        QVERIFY(window);
        for (const QString& step : sequence.split(' ')) {
            QWidget* control = itemCaption(*window, step.mid(1).toInt());
            const QChar kind = step[0];
            mouse(control, kind == 'P' ? QEvent::MouseButtonPress
                           : kind == 'D' ? QEvent::MouseButtonDblClick
                                         : QEvent::MouseButtonRelease);
        }
        QCOMPARE(int(processes.started.size()), starts);
        QCOMPARE(itemCaption(*window, 1)->text(), secondCaption);
    }

    // A greyed item (no command): its caption in the system's grey-text
    // colour (etched as the style draws disabled text) whatever ITEMCOLOR
    // says, its icon drawn as it is.
    void greyedItemsByPixels_data() {
        QTest::addColumn<QString>("itemColor");
        QTest::addColumn<QColor>("rgb");
        QTest::newRow("yellow items") << "yellow" << QColor(255, 255, 0);
        QTest::newRow("light red items") << "lred" << QColor(255, 0, 0);
    }
    void greyedItemsByPixels() {
        QFETCH(QString, itemColor);
        QFETCH(QColor, rgb);
        writePageFiles();
        auto window = windowOnScript("[Quvaro]\nBACKCOLOR=dblue\nITEMCOLOR=" + itemColor.toStdString() +
                                     "\nITEMALIGNMODE=1\nITEM=Enabled|||QUIT|icon.png|\nITEM=Greyed||||icon.png|\n");
        QVERIFY(window);
        const QImage shot = window->grab().toImage();
        // The colour most of a caption's text pixels have (the background aside).
        const QRgb navy = QColor(0, 0, 128).rgb();
        const auto textColour = [&](QWidget* control) {
            QMap<QRgb, int> counts;
            const QRect r = control->geometry();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (const QRgb c = shot.pixel(x, y) | 0xFF000000u; c != navy) ++counts[c];
            QRgb most = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > counts.value(most)) most = it.key();
            return QColor(most);
        };
        QCOMPARE(textColour(itemCaption(*window, 0)), rgb);
        QCOMPARE(textColour(itemCaption(*window, 1)), QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        const QRect icon = itemIcon(*window, 1)->geometry();
        QCOMPARE(shot.pixelColor(icon.center()), QColor(Qt::green));
        QCOMPARE(shot.pixelColor(itemIcon(*window, 0)->geometry().center()), QColor(Qt::green));
    }

    void titles_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a title") << "TITLE=My disc" << "My disc";
        QTest::newRow("blanks kept") << "TITLE=  My disc" << "  My disc";
        QTest::newRow("empty value") << "TITLE=" << " ";
        QTest::newRow("no title line") << "" << "Quvaro - Software installer & autorun menu";
    }
    void titles() {
        QFETCH(QString, line);
        QFETCH(QString, caption);
        auto window = windowOnScript("[Quvaro]\n" + line.toStdString() + "\nITEM=A|||QUIT||\n");
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), caption);
    }

    // A close asked for while the music is busy is remembered: meanwhile the
    // unpacked files stay and the items that use them still work; it goes
    // ahead once the music is idle, and only once.
    void aCloseDuringBusyMusicWaitsForIt() {
        dir->write("cd/quvaro.qvz", compressedPackage({{"MENU.DEF", bytesOf("[Quvaro]\nITEM=A|||QUIT||\n"
                                                                            "ITEM=Setup|||RUN setup.sh||\n")},
                                                       {"SETUP.SH", bytesOf("#!/bin/sh\n")}}));
        auto window = makeWindow();
        QVERIFY(window->Load());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        music.busy = true;
        escButton(*window)->click();
        QTest::keyClick(window.get(), Qt::Key_Escape);  // a second request changes nothing
        QCoreApplication::processEvents();
        QVERIFY(window->isVisible());
        QCOMPARE(music.closeCalls, 0);
        QVERIFY(fs::exists(fs::path(window->state().tempFolder) / "SETUP.SH"));
        QVERIFY(fs::exists(fs::path(window->state().tempFolder) / "MENU.DEF"));
        clickOn(itemCaption(*window, 1));
        QCOMPARE(processes.started, (std::vector<std::vector<std::string>>{{"setup.sh"}}));
        music.endBusy();  // the cross-fade ends: the close remembered goes ahead
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
        QCOMPARE(music.closeCalls, 1);
        QVERIFY(tempFolders().empty());
    }

    // A normal close: the window goes at once, and the music fades out
    // behind it; the files go after the fade.
    void aCloseHidesTheWindowAtOnceAndTheMusicFadesOutBehindIt() {
        dir->write("cd/quvaro.qvz", compressedPackage({{"MENU.DEF", bytesOf("[Quvaro]\nMUSIC=a.wav\nITEM=Quit|||QUIT||\n")},
                                                       {"A.WAV", bytesOf("a")}}));
        SilentPlayer real;
        auto window = shownWithPlayer(real);
        QVERIFY(window);
        const std::string folder = window->state().tempFolder;
        QVERIFY(real.layer.playing());
        int waits = 0;
        bool shownDuringFade = false, filesDuringFade = true;
        real.duringWait = [&] {
            ++waits;
            shownDuringFade = shownDuringFade || window->isVisible();
            filesDuringFade = filesDuringFade && fs::exists(fs::path(folder) / "A.WAV");
        };
        clickOn(itemCaption(*window, 0));  // QUIT
        real.duringWait = nullptr;
        QVERIFY(waits > 0);
        QVERIFY(!shownDuringFade);
        QVERIFY(filesDuringFade);
        QVERIFY(!window->isVisible());
        QCOMPARE(real.layer.closes, 1);
        QVERIFY(!fs::exists(folder));
    }

    // The real player on a silent sound layer, on an unpacked package: Esc in
    // the middle of a cross-fade is remembered, the cross-fade goes to its
    // end with the window up, the files stay and the items work meanwhile;
    // then the window closes by itself, after a fade-out, and the files go.
    void quitDuringACrossFadeClosesWhenItEnds() {
        dir->write("cd/quvaro.qvz",
                   compressedPackage({{"MENU.DEF", bytesOf("[Quvaro]\nCROSSFADE=1\nMUSIC=a.wav\nITEM=Next|||MENU Two||\n"
                                                           "[Two]\nMUSIC=b.ogg\nITEM=Back|||MENU Quvaro||\n"
                                                           "ITEM=Setup|||RUN setup.sh||\n")},
                                      {"A.WAV", bytesOf("a")},
                                      {"B.OGG", bytesOf("b")},
                                      {"SETUP.SH", bytesOf("#!/bin/sh\n")}}));
        SilentPlayer real;
        auto& layer = real.layer;
        auto& player = real.player;
        auto& duringWait = real.duringWait;
        auto window = shownWithPlayer(real);
        QVERIFY(window);
        const std::string folder = window->state().tempFolder;
        QCOMPARE(layer.playing()->file, folder + "A.WAV");  // the unpacked file the script names

        clickOn(itemCaption(*window, 0));  // MENU Two: b.ogg at the next tick, cross-faded
        int escapes = 0;
        bool visibleDuringFade = true, filesDuringFade = true;
        duringWait = [&] {
            if (!player.musicBusy || layer.opened(folder + "B.OGG").size() != 1) return;
            if (escapes < 2) {  // a second request changes nothing
                ++escapes;
                QTest::keyClick(window.get(), Qt::Key_Escape);
                if (escapes == 2) clickOn(itemCaption(*window, 1));  // items still work meanwhile
            }
            visibleDuringFade = visibleDuringFade && window->isVisible();
            for (const char* name : {"MENU.DEF", "A.WAV", "B.OGG", "SETUP.SH"})
                filesDuringFade = filesDuringFade && fs::exists(fs::path(folder) / name);
        };
        player.MusicTimerTick();
        duringWait = nullptr;
        QCOMPARE(escapes, 2);
        QVERIFY(visibleDuringFade);
        QVERIFY(filesDuringFade);
        QCOMPARE(processes.started, (std::vector<std::vector<std::string>>{{"setup.sh"}}));
        QCOMPARE(layer.playing()->file, folder + "B.OGG");
        QCOMPARE(layer.playing()->volumes.back(), 192);  // the cross-fade went to its end

        // Once it ended, the remembered close goes ahead by itself: the
        // window goes, the music fades out, the files go.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(layer.closes, 1, 10000);
        QVERIFY(layer.opened(folder + "B.OGG").front()->freed);
        QVERIFY(!fs::exists(folder));
    }
};

QV_WINDOW_TEST(frmMainItemsTest)
#include "frmMainItemsTest.moc"
