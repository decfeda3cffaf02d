// The menu window: start-up paths, pictures left out, page building and the status band.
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
#include "support/PictureBomb.h"
#include "support/StoredPackage.h"
#include "support/TempDir.h"

using namespace qv::test::controls;

namespace fs = std::filesystem;
using qv::menu::frmMain;
using qv::test::Bytes;
using qv::test::compressedPackage;

namespace {

// Copies a Bytes buffer into a QByteArray so it can be stored as a Files value in a data row; Qt
// takes the size as a signed qsizetype.
QByteArray qbytes(const Bytes& bytes) { return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())); }
using Files = QMap<QString, QByteArray>;
using qv::test::bytesOf;
using qv::test::png;
using qv::test::SilentPlayer;
using qv::test::kPageScript;

}  // namespace

// Runs as a Qt test object, while MenuPageFixture provides the members used unqualified below,
// such as dir, messages, music, tempPath, freeSpace, stopRequested, makeWindow and windowOnScript.
class frmMainTest : public QObject, qv::test::MenuPageFixture {
    Q_OBJECT

private slots:
    // Runs before every test function, so each test starts from a fresh fixture; cleanup removes
    // that fixture again after the test.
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
        // True when the row expects the script to come out of a package, which means a temporary
        // unpack folder must exist after loading.
        QTest::addColumn<bool>("packaged");
        // A main section holding one item that quits and names ICON.PNG as its icon, written with
        // CRLF line endings.
        const Bytes script = bytesOf("[Quvaro]\r\nITEM=One|||QUIT|ICON.PNG|\r\n");
        // 5000 bytes of noise, used both as the program file's contents and as the bytes the
        // appended package follows.
        const Bytes program = qv::test::noiseBytes(5000, 7);
        const std::vector<qv::test::NamedContent> entries{{"MENU.DEF", script}, {"ICON.PNG", png(Qt::red)}};
        // Returns a copy of entries with the extra entries added, so the shared list stays the
        // same for the other rows.
        auto with = [&](std::vector<qv::test::NamedContent> more) {
            auto all = entries;
            all.insert(all.end(), more.begin(), more.end());
            return all;
        };
        const QStringList none;
        // A row named for the program "quvaro" also gets a noise file under that name, so the
        // program exists beside its companion file; rows for DEMO.EXE carry the program in their
        // own file.
        const auto row = [&](const char* name, QString programName, Files files, QStringList pipes, QString temp,
                             qint64 free, QString box, bool packaged) {
            if (programName == "quvaro") files.insert("quvaro", qbytes(program));
            QTest::newRow(name) << programName << files << pipes << temp << free << box << packaged;
        };
        // The package sits after the program bytes inside DEMO.EXE itself rather than in a
        // separate file.
        row("appended", "DEMO.EXE", {{"DEMO.EXE", qbytes(compressedPackage(entries, program))}}, none, "", -1, "", true);
        // A 1100000-byte entry makes the companion package large; the test then checks that only
        // the menu window is left as a top-level widget.
        row("large companion, with progress window", "quvaro",
            {{"QUVARO.QVZ", qbytes(compressedPackage(with({{"BIG.BIN", qv::test::noiseBytes(1100000)}})))}}, none, "",
            -1, "", true);
        // No package at all, so tempFolder must stay empty.
        row("plain script", "quvaro", {{"QUVARO.DEF", qbytes(script)}}, none, "", -1, "", false);
        row("entry climbs out", "DEMO.EXE",
            {{"DEMO.EXE", qbytes(qv::test::asAppended(program, qv::test::storedBody({{"../OUT.DEF", script}})))}}, none,
            "", -1, "Error extracting package", false);
        // The script has only a [Default] section, so loading fails; the file name is lower case,
        // unlike QUVARO.DEF in the plain-script row.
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
        // Every file of the row goes into cd/, the folder the window is started from.
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            dir->write("cd/" + it.key().toStdString(), Bytes(it.value().begin(), it.value().end()));
        // Each named pipe is made as a FIFO with mode 0600; every row here passes none.
        for (const QString& pipe : pipes) QCOMPARE(mkfifo((dir->path() / "cd" / pipe.toStdString()).c_str(), 0600), 0);
        // An empty temp column keeps the fixture's own tempPath, and a negative freeSpace keeps
        // the real figure from the file system.
        if (!temp.isEmpty()) tempPath = temp.toStdString();
        if (freeSpace >= 0) this->freeSpace = static_cast<uint64_t>(freeSpace);
        const std::string programName = program.toStdString();

        auto window = makeWindow(programName);
        // Load must return true exactly when the row expects no box.
        const bool loaded = window->Load();
        QCOMPARE(loaded, box.isEmpty());
        if (box.isEmpty()) {
            QVERIFY(messages.boxes.empty());
            // tempFolder is empty exactly when the row is not packaged.
            QCOMPARE(window->state().tempFolder.empty(), !packaged);
            if (packaged) {
                // The unpack folder is a fixed folder name under tempPath, and the script path
                // points at MENU.DEF inside it.
                QCOMPARE(QString::fromStdString(window->state().tempFolder), QString::fromStdString(tempPath) + "1F69FE0.QVI/");
                QCOMPARE(QString::fromStdString(window->state().scriptPath), QString::fromStdString(window->state().tempFolder) + "MENU.DEF");
                QVERIFY(!itemIcon(*window, 0)->pixmap().isNull());  // the icon came out of the package
            }
            QCOMPARE(window->state().itemCount, 1);
            // No InitMusic call happens during Load itself; after one round of events it has been
            // called once, with 0.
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
        // Checked on both success and failure: once the window is closed or Load has failed, no
        // unpack folder is left in the test's own temporary folder.
        if (temp.isEmpty()) QVERIFY(tempFolders().empty());  // the clean-up ran
        // Checked for every row, whether or not it holds an entry that climbs out of its folder.
        QVERIFY(!fs::exists(dir->path() / "OUT.DEF"));
    }

    // Pipes and devices named as pictures count as missing and never block.
    void picturesThatAreNotFilesAreLeftOut() {
        // A FIFO named as a picture; the script also points NOPREVIEW and the item's preview at
        // /dev/zero and /dev/stdin, devices that would not end or would wait if they were read.
        QCOMPARE(mkfifo((dir->path() / "cd/pipe.png").c_str(), 0600), 0);
        auto window = windowOnScript("[Quvaro]\nBACKPICTURE=pipe.png\nNOPREVIEW=#/dev/zero\n"
                                     "ITEM=A|||QUIT|#" + (dir->path() / "cd/PIPE.PNG").string() + "|#/dev/stdin\n");
        QVERIFY(window);
        QVERIFY(window->backPicture().isNull());
        QVERIFY(!window->state().noPreviewSet);
        QVERIFY(!itemIcon(*window, 0)->isVisibleTo(window.get()));
        // Hovering asks for the item's preview, here /dev/stdin; the preview stays empty and the
        // call returns.
        window->HoverItem(0);
        QVERIFY(previewImage(*window)->pixmap().isNull());
    }

    // A forged BMP whose header declares 5792 x 5792 pixels in 118 bytes,
    // named everywhere a page shows a picture: each is left out as a missing
    // picture, before anything is decoded, and a real icon beside it shows.
    void pictureBombsAreLeftOutBeforeDecoding() {
        // Only the header is written, with no pixel data behind it.
        dir->write("cd/bomb.bmp", qv::test::bmpWithoutPixels(5792, 5792));
        writePageFiles();
        std::string script = "[Quvaro]\nBACKPICTURE=bomb.bmp\nNOPREVIEW=bomb.bmp\nTITLEICON=bomb.bmp\n"
                             "ITEM=A|||QUIT|icon.png|bomb.bmp\n";
        // Eleven more items use the bomb as both icon and preview, which gives 12 items in all.
        for (int i = 1; i < 12; ++i) script += "ITEM=B|||QUIT|bomb.bmp|bomb.bmp\n";
        auto window = windowOnScript(script);
        QVERIFY(window);
        QVERIFY(window->backPicture().isNull());
        QVERIFY(!window->state().noPreviewSet);
        QVERIFY(itemIcon(*window, 0)->isVisibleTo(window.get()));
        // Item 1 names the bomb as its icon, so its icon label is hidden, while item 0's real
        // icon.png stays visible.
        QVERIFY(!itemIcon(*window, 1)->isVisibleTo(window.get()));
        window->HoverItem(1);
        QVERIFY(previewImage(*window)->pixmap().isNull());
        std::string problem;
        // Called directly, decodePicture refuses the file and reports the declared size through
        // problem.
        QVERIFY(!qv::menu::decodePicture((dir->path() / "cd/bomb.bmp").string(), &problem));
        QVERIFY2(problem.find("5792 x 5792") != std::string::npos, problem.c_str());
    }

    // A stop request (a signal) during start-up: no box, nothing left behind.
    void aStopRequestEndsStartUpQuietly() {
        // A 100-byte program file next to a companion package whose entry climbs out of its
        // folder.
        dir->write("cd/quvaro", Bytes(100, 'x'));
        dir->write("cd/quvaro.qvz", qv::test::asCompanion(qv::test::storedBody({{"../OUT", bytesOf("x")}})));
        // The stop is set before Load, so Load fails without a box and without leaving an unpack
        // folder.
        stopRequested = true;
        auto window = makeWindow();
        QVERIFY(!window->Load());
        QVERIFY(messages.boxes.empty());
        QVERIFY(tempFolders().empty());
    }

    void startupTextsAndState() {
        auto window = windowOnScript("[Quvaro]\nITEM=A|||QUIT||\n");
        QVERIFY(window);
        // The default title, since the script sets none.
        QCOMPARE(window->windowTitle(), QString("Quvaro - Software installer & autorun menu"));
        QCOMPARE(window->state().hoverIndex, frmMain::kNoItem);
        // 0xC0C0C0 is the grey (192, 192, 192) that statusBandIsDrawnInTheInfoColour finds in the
        // band.
        QCOMPARE(window->state().infoBackColor, 0xC0C0C0);
        // The status line starts with the version text and runs to exactly two lines.
        QVERIFY(statusLine(*window)->text().startsWith("Quvaro 1.00 [beta 1], "));
        QCOMPARE(statusLine(*window)->text().count('\n'), 1);
        QCOMPARE(aboutLabel(*window)->text().count('\n'), 1);
        // The client area is a fixed 599 x 399.
        QCOMPARE(window->size(), QSize(599, 399));
        // A frame offers close and minimise: the window cannot change its size.
        QVERIFY(window->windowFlags().testFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
        // A normal window: desktops minimise no dialog.
        QCOMPARE(window->windowType(), Qt::Window);
        // A maximise offered by a frame all the same is taken back: one size.
        window->showMaximized();
        // Polls until the maximise the test asked for has been undone.
        QTRY_VERIFY(!(window->windowState() & Qt::WindowMaximized));
        QCOMPARE(window->size(), QSize(599, 399));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // The Esc button sits at negative coordinates, outside the visible client area.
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
        // The info text keeps its two leading spaces.
        QCOMPARE(itemInfo(*window, 0)->text(), QString("  Copies files"));
        QCOMPARE(QString::fromStdString(window->state().itemCommand[0]), QString("RUN setup.sh /q"));
        QVERIFY(itemCaption(*window, 0)->isVisibleTo(window.get()) && itemCaption(*window, 0)->isEnabled());
        // Info labels stay hidden while no item is hovered.
        QVERIFY(!itemInfo(*window, 0)->isVisibleTo(window.get()));
        // No command: shown greyed.
        QVERIFY(itemCaption(*window, 1)->isVisibleTo(window.get()) && !itemCaption(*window, 1)->isEnabled());
        QVERIFY(!itemIcon(*window, 1)->isEnabled());
        // Spacer.
        QVERIFY(!itemCaption(*window, 2)->isVisibleTo(window.get()) && !itemIcon(*window, 2)->isVisibleTo(window.get()));
        // A missing icon leaves the caption where it would be.
        QVERIFY(!itemIcon(*window, 3)->isVisibleTo(window.get()));
        QCOMPARE(itemCaption(*window, 3)->pos(), QPoint(336, 330));
        // Index 5 is past the five items the page has, so that caption label stays hidden.
        QVERIFY(!itemCaption(*window, 5)->isVisibleTo(window.get()));
        // Item colour on captions and info labels alike.
        QCOMPARE(itemCaption(*window, 4)->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(itemInfo(*window, 30)->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        // Side elements of mode 1; no-preview picture shown at rest.
        QCOMPARE(aboutLabel(*window)->pos(), QPoint(8, 8));
        QCOMPARE(previewImage(*window)->pos(), QPoint(353, 7));
        QVERIFY(window->state().noPreviewSet);
        // The no-preview picture fills the preview area at rest; its pixel at (5, 5) is grey.
        QCOMPARE(previewImage(*window)->pixmap().toImage().pixelColor(5, 5), QColor(Qt::gray));
        // Music and cross-fade go to the player.
        QCOMPARE(music.nextMusic.size(), size_t(1));
        QCOMPARE(QString::fromStdString(music.nextMusic[0].first), QString("loop.wav"));
        QCOMPARE(music.crossFade, std::vector<bool>{true});
    }

    void modeLimitsHideOrShowSideElements() {
        // The first section asks for mode 0 and lists 13 items, but only 12 are kept and the 13th
        // caption stays hidden.
        std::string script = "[Quvaro]\nITEMALIGNMODE=0\n";
        for (int i = 0; i < 13; ++i) script += "ITEM=I" + std::to_string(i) + "|||QUIT||\n";
        // Mode 8 with 13 items shows all 13 and hides the about label and the preview.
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

        // With only two items, the side elements come back; the about label is centred in the
        // 180-px area from y = 177, so a height of 40 puts it at y = 177 + 70 = 247.
        QVERIFY(window->LoadMenu("Few"));  // keeps mode 8
        QCOMPARE(itemCaption(*window, 1)->pos(), QPoint(241, 15));
        QVERIFY(!itemCaption(*window, 2)->isVisibleTo(window.get()));
        QVERIFY(aboutLabel(*window)->isVisibleTo(window.get()) && previewImage(*window)->isVisibleTo(window.get()));
        const int aboutHeight = aboutLabel(*window)->height();
        QCOMPARE(aboutLabel(*window)->pos(), QPoint(8, 177 + (180 - aboutHeight) / 2));

        QVERIFY(window->LoadMenu("Single"));
        QCOMPARE(itemCaption(*window, 0)->pos(), QPoint(54, 45));

        // An unknown section and a blank name both fail, and itemCount stays at 1 from the Single
        // page, so a failed load keeps the page that was already shown.
        QVERIFY(!window->LoadMenu("Missing"));
        QVERIFY(!window->LoadMenu("  "));
        QCOMPARE(window->state().itemCount, 1);
    }

    void statusBandIsDrawnInTheInfoColour() {
        auto window = loadedPage();
        QVERIFY(window);
        QImage image = window->renderBackground();
        const QColor grey(192, 192, 192);
        // The band's left edge moves left as y grows: grey from x = 325 at y = 365, from x = 305
        // at y = 379 and from x = 300 at y = 390.
        QCOMPARE(image.pixelColor(325, 365), grey);
        QCOMPARE(image.pixelColor(324, 365), QColor(Qt::white));
        QCOMPARE(image.pixelColor(305, 379), grey);
        QCOMPARE(image.pixelColor(304, 379), QColor(Qt::white));
        QCOMPARE(image.pixelColor(300, 390), grey);
        QCOMPARE(image.pixelColor(299, 399 - 1), QColor(Qt::white));
        // On the right edge the band is grey at y = 398 but white at y = 364, above its top.
        QCOMPARE(image.pixelColor(598, 398), grey);
        QCOMPARE(image.pixelColor(598, 364), QColor(Qt::white));

        // The red is rendered as (128, 0, 0) and stored as 128, so red is held in the low byte of
        // infoBackColor.
        QVERIFY(window->LoadMenu("Tools"));  // INFOBACKCOLOR=red
        image = window->renderBackground();
        QCOMPARE(image.pixelColor(400, 380), QColor(128, 0, 0));
        QCOMPARE(statusLine(*window)->palette().color(QPalette::Window), QColor(128, 0, 0));
        QCOMPARE(window->state().infoBackColor, 128);
    }

    void backgroundColourAndPicture() {
        // A 100 x 50 yellow picture is drawn at the top left, with the back colour everywhere
        // else: (10, 10) is yellow and (200, 200) is (0, 0, 255).
        dir->write("cd/back.png", png(Qt::yellow, 100, 50));
        auto window = windowOnScript("[Quvaro]\nBACKCOLOR=lblue\nBACKPICTURE=back.png\nINFOBACKCOLOR=nocolour\nITEM=A|||QUIT||\n"
                                     "[Other]\nBACKCOLOR = red\nBACKPICTURE=missing.png\nITEM=B|||QUIT||\n");
        QVERIFY(window);
        QImage image = window->renderBackground();
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::yellow));
        QCOMPARE(image.pixelColor(200, 200), QColor(0, 0, 255));
        // The unknown colour name nocolour leaves the band at its default grey.
        QCOMPARE(image.pixelColor(400, 380), QColor(192, 192, 192));
        // A lower-case name finds the [Other] section; there missing.png cannot be found, so the
        // picture is dropped and the spaced "BACKCOLOR = red" line does not turn the background
        // red.
        QVERIFY(window->LoadMenu("other"));
        image = window->renderBackground();
        QCOMPARE(image.pixelColor(10, 10), QColor(0, 0, 255));  // picture gone, colour kept
    }
};

QV_WINDOW_TEST(frmMainTest)
#include "frmMainTest.moc"
