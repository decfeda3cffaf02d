// The menu window: start-up paths, page building, the status band, hover, clicks and closing.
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
#include "support/MenuWindowFixture.h"
#include "support/StoredPackage.h"
#include "support/TempDir.h"

using namespace qv::test::controls;

namespace fs = std::filesystem;
using qv::menu::frmMain;
using qv::test::Bytes;
using qv::test::compressedPackage;

namespace {

QByteArray qbytes(const Bytes& bytes) { return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())); }
using Files = QMap<QString, QByteArray>;
using qv::test::bytesOf;
using qv::test::png;

const char* kPageScript =
    "[Default]\r\n"
    "ITEMCOLOR=white\r\n"
    "NOPREVIEW=none.png\r\n"
    "[Quvaro]\r\n"
    "TITLE=Demo disc\r\n"
    "ITEMALIGNMODE=1\r\n"
    "ITEM=Install|Copies files|Installing now|RUN setup.sh /q|icon.png|prev.png\r\n"
    "ITEM=Greyed|no command|Nothing||icon.png|\r\n"
    "ITEM=-\r\n"
    "ITEM=Tools|||MENU Tools|missing.png|#/nowhere.png\r\n"
    "ITEM=Quiet|info|-|QUIT||\r\n"
    "MUSIC=loop.wav\r\n"
    "CROSSFADE= 1\r\n"
    "[Tools]\r\n"
    "INFOBACKCOLOR=red\r\n"
    "ITEMALIGNMODE=7\r\n"
    "ITEM=Back|||menu quvaro|icon.png|\r\n"
    "ITEM=Driver|||INF drivers\\setup.inf||\r\n";

// The real player on a silent sound layer, its clock moving 10 ms a wait;
// duringWait runs inside each of the player's waits (a fade's steps).
struct SilentPlayer {
    qv::test::FakeSoundLayer layer;
    double now = 3600.0;
    std::function<void()> duringWait;
    qv::music::Module1 player{&layer, {[this] { return now; },
                                       [this] {
                                           now += 0.01;
                                           if (duringWait) duringWait();
                                           QCoreApplication::processEvents();
                                       },
                                       [](bool) {}, {}, nullptr}};
};

}  // namespace

class frmMainTest : public QObject, qv::test::MenuWindowFixture {
    Q_OBJECT

    void writePageFiles(const std::string& prefix = "cd/") {
        dir->write(prefix + "icon.png", png(Qt::green));
        dir->write(prefix + "prev.png", png(Qt::blue, 240, 180));
        dir->write(prefix + "none.png", png(Qt::gray, 240, 180));
    }
    // A window on the package in "cd" with the real player: shown, its first
    // track started.
    std::unique_ptr<frmMain> shownWithPlayer(SilentPlayer& real) {
        auto window = makeWindow("quvaro", &real.player);
        if (!window->Load()) return nullptr;
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        real.player.MusicTimerTick();
        return window;
    }
    std::unique_ptr<frmMain> loadedPage() {
        writePageFiles();
        return windowOnScript(kPageScript);
    }

private slots:
    void init() { resetFixture(); }
    void cleanup() { removeFixture(); }

    // What the window makes of start-up's outcomes (every outcome is in the
    // start-up's own table): the unpacked icon shown, the progress window
    // gone, the box and the clean-up. Each row is a folder beside the menu
    // program, pipes, the temporary path and free space, and the box.
    void startupPaths_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("pipes");
        QTest::addColumn<QString>("temp");       // empty: the test's own temporary folder
        QTest::addColumn<qint64>("freeSpace");   // -1: what the file system says
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("packaged");
        const Bytes script = bytesOf("[Quvaro]\r\nITEM=One|||QUIT|ICON.PNG|\r\n");
        const Bytes program = qv::test::noiseBytes(5000, 7);
        const std::vector<qv::test::NamedContent> entries{{"MENU.DEF", script}, {"ICON.PNG", png(Qt::red)}};
        auto with = [&](std::vector<qv::test::NamedContent> more) {
            auto all = entries;
            all.insert(all.end(), more.begin(), more.end());
            return all;
        };
        const QStringList none;
        const auto row = [&](const char* name, QString programName, Files files, QStringList pipes, QString temp,
                             qint64 free, QString box, bool packaged) {
            if (programName == "quvaro") files.insert("quvaro", qbytes(program));
            QTest::newRow(name) << programName << files << pipes << temp << free << box << packaged;
        };
        row("appended", "DEMO.EXE", {{"DEMO.EXE", qbytes(compressedPackage(entries, program))}}, none, "", -1, "", true);
        row("large companion, with progress window", "quvaro",
            {{"QUVARO.QVZ", qbytes(compressedPackage(with({{"BIG.BIN", qv::test::noiseBytes(1100000)}})))}}, none, "",
            -1, "", true);
        row("plain script", "quvaro", {{"QUVARO.DEF", qbytes(script)}}, none, "", -1, "", false);
        row("entry climbs out", "DEMO.EXE",
            {{"DEMO.EXE", qbytes(qv::test::asAppended(program, qv::test::storedBody({{"../OUT.DEF", script}})))}}, none,
            "", -1, "Error extracting package", false);
        row("no main section", "quvaro", {{"quvaro.def", QByteArray("[Default]\r\nTITLE=x\r\n")}}, none, "", -1,
            "Error loading menu", false);
    }
    void startupPaths() {
        QFETCH(QString, program);
        QFETCH(Files, files);
        QFETCH(QStringList, pipes);
        QFETCH(QString, temp);
        QFETCH(qint64, freeSpace);
        QFETCH(QString, box);
        QFETCH(bool, packaged);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            dir->write("cd/" + it.key().toStdString(), Bytes(it.value().begin(), it.value().end()));
        for (const QString& pipe : pipes) QCOMPARE(mkfifo((dir->path() / "cd" / pipe.toStdString()).c_str(), 0600), 0);
        if (!temp.isEmpty()) tempPath = temp.toStdString();
        if (freeSpace >= 0) this->freeSpace = static_cast<uint64_t>(freeSpace);
        const std::string programName = program.toStdString();

        auto window = makeWindow(programName);
        const bool loaded = window->Load();
        QCOMPARE(loaded, box.isEmpty());
        if (box.isEmpty()) {
            QVERIFY(messages.boxes.empty());
            QCOMPARE(window->state().tempFolder.empty(), !packaged);
            if (packaged) {
                QCOMPARE(QString::fromStdString(window->state().tempFolder), QString::fromStdString(tempPath) + "1F69FE0.QVI/");
                QCOMPARE(QString::fromStdString(window->state().scriptPath), QString::fromStdString(window->state().tempFolder) + "MENU.DEF");
                QVERIFY(!itemIcon(*window, 0)->pixmap().isNull());  // the icon came out of the package
            }
            QCOMPARE(window->state().itemCount, 1);
            QVERIFY(music.initCalls.empty());  // the music starts from the event loop
            QCoreApplication::processEvents();
            QCOMPARE(music.initCalls, std::vector<int>{0});
            QCOMPARE(QApplication::topLevelWidgets().size(), 1);  // no progress window left
            window->close();
        } else {
            QCOMPARE(messages.boxes.size(), size_t(1));
            QCOMPARE(QString::fromStdString(messages.boxes[0].first), QString("Quvaro: Error..."));
            QCOMPARE(QString::fromStdString(messages.boxes[0].second), box);
        }
        if (temp.isEmpty()) QVERIFY(tempFolders().empty());  // the clean-up ran
        QVERIFY(!fs::exists(dir->path() / "OUT.DEF"));
    }

    // Pipes and devices named as pictures count as missing and never block.
    void picturesThatAreNotFilesAreLeftOut() {
        QCOMPARE(mkfifo((dir->path() / "cd/pipe.png").c_str(), 0600), 0);
        auto window = windowOnScript("[Quvaro]\nBACKPICTURE=pipe.png\nNOPREVIEW=#/dev/zero\n"
                                     "ITEM=A|||QUIT|#" + (dir->path() / "cd/PIPE.PNG").string() + "|#/dev/stdin\n");
        QVERIFY(window);
        QVERIFY(window->backPicture().isNull());
        QVERIFY(!window->state().noPreviewSet);
        QVERIFY(!itemIcon(*window, 0)->isVisibleTo(window.get()));
        window->HoverItem(0);
        QVERIFY(previewImage(*window)->pixmap().isNull());
    }

    // A forged BMP whose header declares 5792 x 5792 pixels in 118 bytes,
    // named everywhere a page shows a picture: each is left out as a missing
    // picture, before anything is decoded, and a real icon beside it shows.
    void pictureBombsAreLeftOutBeforeDecoding() {
        Bytes bomb(118, 0);
        const auto put32 = [&](size_t at, uint32_t value) {
            for (size_t k = 0; k < 4; ++k) bomb[at + k] = static_cast<uint8_t>(value >> (8 * k));
        };
        bomb[0] = 'B', bomb[1] = 'M';
        put32(2, 118), put32(10, 54), put32(14, 40), put32(18, 5792), put32(22, 5792);
        bomb[26] = 1, bomb[28] = 32;  // one plane, 32 bits
        dir->write("cd/bomb.bmp", bomb);
        writePageFiles();
        std::string script = "[Quvaro]\nBACKPICTURE=bomb.bmp\nNOPREVIEW=bomb.bmp\nTITLEICON=bomb.bmp\n"
                             "ITEM=A|||QUIT|icon.png|bomb.bmp\n";
        for (int i = 1; i < 12; ++i) script += "ITEM=B|||QUIT|bomb.bmp|bomb.bmp\n";
        auto window = windowOnScript(script);
        QVERIFY(window);
        QVERIFY(window->backPicture().isNull());
        QVERIFY(!window->state().noPreviewSet);
        QVERIFY(itemIcon(*window, 0)->isVisibleTo(window.get()));
        QVERIFY(!itemIcon(*window, 1)->isVisibleTo(window.get()));
        window->HoverItem(1);
        QVERIFY(previewImage(*window)->pixmap().isNull());
        std::string problem;
        QVERIFY(!qv::menu::decodePicture((dir->path() / "cd/bomb.bmp").string(), &problem));
        QVERIFY2(problem.find("5792 x 5792") != std::string::npos, problem.c_str());
    }

    // A stop request (a signal) during start-up: no box, nothing left behind.
    void aStopRequestEndsStartUpQuietly() {
        dir->write("cd/quvaro", Bytes(100, 'x'));
        dir->write("cd/quvaro.qvz", qv::test::asCompanion(qv::test::storedBody({{"../OUT", bytesOf("x")}})));
        stopRequested = true;
        auto window = makeWindow();
        QVERIFY(!window->Load());
        QVERIFY(messages.boxes.empty());
        QVERIFY(tempFolders().empty());
    }

    void startupTextsAndState() {
        auto window = windowOnScript("[Quvaro]\nITEM=A|||QUIT||\n");
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("Quvaro - Software installer & autorun menu"));
        QCOMPARE(window->state().hoverIndex, frmMain::kNoItem);
        QCOMPARE(window->state().infoBackColor, 0xC0C0C0);
        QVERIFY(statusLine(*window)->text().startsWith("Quvaro 1.00 [beta 1], "));
        QCOMPARE(statusLine(*window)->text().count('\n'), 1);
        QCOMPARE(aboutLabel(*window)->text().count('\n'), 1);
        QCOMPARE(window->size(), QSize(599, 399));
        // A frame offers close and minimise: the window cannot change its size.
        QVERIFY(window->windowFlags().testFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(escButton(*window)->geometry(), QRect(-20, -20, 9, 13));
        QCOMPARE(previewImage(*window)->geometry(), QRect(353, 177, 240, 180));
        QCOMPARE(statusLine(*window)->geometry(), QRect(328, 368, 265, 28));
    }

    void pageLayoutAndKeys() {
        auto window = loadedPage();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("Demo disc"));
        QCOMPARE(window->state().itemCount, 5);
        QCOMPARE(window->state().itemAlignMode, 1);
        // Mode 1 with five items.
        QCOMPARE(itemIcon(*window, 0)->pos(), QPoint(15, 290));
        QCOMPARE(itemCaption(*window, 0)->pos(), QPoint(51, 295));
        QCOMPARE(itemInfo(*window, 0)->pos(), QPoint(67, 310));
        QCOMPARE(itemIcon(*window, 0)->size(), QSize(32, 32));
        QCOMPARE(itemCaption(*window, 0)->text(), QString("Install"));
        QCOMPARE(itemInfo(*window, 0)->text(), QString("  Copies files"));
        QCOMPARE(QString::fromStdString(window->state().itemCommand[0]), QString("RUN setup.sh /q"));
        QVERIFY(itemCaption(*window, 0)->isVisibleTo(window.get()) && itemCaption(*window, 0)->isEnabled());
        QVERIFY(!itemInfo(*window, 0)->isVisibleTo(window.get()));
        // No command: shown greyed.
        QVERIFY(itemCaption(*window, 1)->isVisibleTo(window.get()) && !itemCaption(*window, 1)->isEnabled());
        QVERIFY(!itemIcon(*window, 1)->isEnabled());
        // Spacer.
        QVERIFY(!itemCaption(*window, 2)->isVisibleTo(window.get()) && !itemIcon(*window, 2)->isVisibleTo(window.get()));
        // A missing icon leaves the caption where it would be.
        QVERIFY(!itemIcon(*window, 3)->isVisibleTo(window.get()));
        QCOMPARE(itemCaption(*window, 3)->pos(), QPoint(336, 330));
        QVERIFY(!itemCaption(*window, 5)->isVisibleTo(window.get()));
        // Item colour on captions and info labels alike.
        QCOMPARE(itemCaption(*window, 4)->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(itemInfo(*window, 30)->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        // Side elements of mode 1; no-preview picture shown at rest.
        QCOMPARE(aboutLabel(*window)->pos(), QPoint(8, 8));
        QCOMPARE(previewImage(*window)->pos(), QPoint(353, 7));
        QVERIFY(window->state().noPreviewSet);
        QCOMPARE(previewImage(*window)->pixmap().toImage().pixelColor(5, 5), QColor(Qt::gray));
        // Music and cross-fade go to the player.
        QCOMPARE(music.nextMusic.size(), size_t(1));
        QCOMPARE(QString::fromStdString(music.nextMusic[0].first), QString("loop.wav"));
        QCOMPARE(music.crossFade, std::vector<bool>{true});
    }

    void modeLimitsHideOrShowSideElements() {
        std::string script = "[Quvaro]\nITEMALIGNMODE=0\n";
        for (int i = 0; i < 13; ++i) script += "ITEM=I" + std::to_string(i) + "|||QUIT||\n";
        script += "[Wide]\nITEMALIGNMODE=8\n";
        for (int i = 0; i < 13; ++i) script += "ITEM=W" + std::to_string(i) + "|||QUIT||\n";
        script += "[Few]\nITEM=A|||QUIT||\nITEM=B|||QUIT||\n[Single]\nITEMALIGNMODE=0\nITEM=S|||QUIT||\n";
        auto window = windowOnScript(script);
        QVERIFY(window);
        QCOMPARE(window->state().itemCount, 12);
        QVERIFY(!itemCaption(*window, 12)->isVisibleTo(window.get()));
        QVERIFY(aboutLabel(*window)->isVisibleTo(window.get()) && previewImage(*window)->isVisibleTo(window.get()));
        QCOMPARE(itemIcon(*window, 0)->pos(), QPoint(34, 360));

        QVERIFY(window->LoadMenu("wide"));
        QCOMPARE(window->state().itemCount, 13);
        QVERIFY(itemCaption(*window, 12)->isVisibleTo(window.get()));
        QCOMPARE(itemCaption(*window, 12)->pos(), QPoint(51, 155));
        QVERIFY(!aboutLabel(*window)->isVisibleTo(window.get()) && !previewImage(*window)->isVisibleTo(window.get()));

        QVERIFY(window->LoadMenu("Few"));  // keeps mode 8
        QCOMPARE(itemCaption(*window, 1)->pos(), QPoint(241, 15));
        QVERIFY(!itemCaption(*window, 2)->isVisibleTo(window.get()));
        QVERIFY(aboutLabel(*window)->isVisibleTo(window.get()) && previewImage(*window)->isVisibleTo(window.get()));
        const int aboutHeight = aboutLabel(*window)->height();
        QCOMPARE(aboutLabel(*window)->pos(), QPoint(8, 177 + (180 - aboutHeight) / 2));

        QVERIFY(window->LoadMenu("Single"));
        QCOMPARE(itemCaption(*window, 0)->pos(), QPoint(54, 45));

        QVERIFY(!window->LoadMenu("Missing"));
        QVERIFY(!window->LoadMenu("  "));
        QCOMPARE(window->state().itemCount, 1);
    }

    void statusBandIsDrawnInTheInfoColour() {
        auto window = loadedPage();
        QVERIFY(window);
        QImage image = window->renderBackground();
        const QColor grey(192, 192, 192);
        QCOMPARE(image.pixelColor(325, 365), grey);
        QCOMPARE(image.pixelColor(324, 365), QColor(Qt::white));
        QCOMPARE(image.pixelColor(305, 379), grey);
        QCOMPARE(image.pixelColor(304, 379), QColor(Qt::white));
        QCOMPARE(image.pixelColor(300, 390), grey);
        QCOMPARE(image.pixelColor(299, 399 - 1), QColor(Qt::white));
        QCOMPARE(image.pixelColor(598, 398), grey);
        QCOMPARE(image.pixelColor(598, 364), QColor(Qt::white));

        QVERIFY(window->LoadMenu("Tools"));  // INFOBACKCOLOR=red
        image = window->renderBackground();
        QCOMPARE(image.pixelColor(400, 380), QColor(128, 0, 0));
        QCOMPARE(statusLine(*window)->palette().color(QPalette::Window), QColor(128, 0, 0));
        QCOMPARE(window->state().infoBackColor, 128);
    }

    void backgroundColourAndPicture() {
        dir->write("cd/back.png", png(Qt::yellow, 100, 50));
        auto window = windowOnScript("[Quvaro]\nBACKCOLOR=lblue\nBACKPICTURE=back.png\nINFOBACKCOLOR=nocolour\nITEM=A|||QUIT||\n"
                                     "[Other]\nBACKCOLOR = red\nBACKPICTURE=missing.png\nITEM=B|||QUIT||\n");
        QVERIFY(window);
        QImage image = window->renderBackground();
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::yellow));
        QCOMPARE(image.pixelColor(200, 200), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(400, 380), QColor(192, 192, 192));
        QVERIFY(window->LoadMenu("other"));
        image = window->renderBackground();
        QCOMPARE(image.pixelColor(10, 10), QColor(0, 0, 255));  // picture gone, colour kept
    }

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

QV_WINDOW_TEST(frmMainTest)
#include "frmMainTest.moc"
