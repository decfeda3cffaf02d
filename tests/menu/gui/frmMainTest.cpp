// The menu window: start-up paths, page building, the status band, hover, clicks and closing.
#include <sys/stat.h>

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "menu/gui/frmMain.h"
#include "music/Module1.h"
#include "support/CompressedPackage.h"
#include "support/FakeSoundLayer.h"
#include "support/MenuWindowFixture.h"
#include "support/StoredPackage.h"
#include "support/TempDir.h"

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

}  // namespace

class frmMainTest : public QObject, qv::test::MenuWindowFixture {
    Q_OBJECT

    void writePageFiles(const std::string& prefix = "cd/") {
        dir->write(prefix + "icon.png", png(Qt::green));
        dir->write(prefix + "prev.png", png(Qt::blue, 240, 180));
        dir->write(prefix + "none.png", png(Qt::gray, 240, 180));
    }
    std::unique_ptr<frmMain> loadedPage() {
        writePageFiles();
        return windowOnScript(kPageScript);
    }

private slots:
    void init() { resetFixture(); }
    void cleanup() { removeFixture(); }

    // Each row is a folder beside the menu program (the program included),
    // pipes where files are expected, the temporary path and free space, and
    // what start-up must end with.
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
        Bytes badOffset = compressedPackage(entries, program);
        badOffset.back() ^= 1;
        Bytes shortPackage = compressedPackage(entries);
        shortPackage.erase(shortPackage.begin() + 30, shortPackage.begin() + 40);
        const QStringList none;
        const auto row = [&](const char* name, QString programName, Files files, QStringList pipes, QString temp,
                             qint64 free, QString box, bool packaged) {
            if (programName == "quvaro") files.insert("quvaro", qbytes(program));
            QTest::newRow(name) << programName << files << pipes << temp << free << box << packaged;
        };
        row("appended", "DEMO.EXE", {{"DEMO.EXE", qbytes(compressedPackage(entries, program))}}, none, "", -1, "", true);
        row("companion", "quvaro", {{"QUVARO.QVZ", qbytes(compressedPackage(entries))}}, none, "", -1, "", true);
        row("stored companion", "quvaro", {{"Quvaro.qvz", qbytes(qv::test::asCompanion(qv::test::storedBody(entries)))}},
            none, "", -1, "", true);
        row("large companion, with progress window", "quvaro",
            {{"QUVARO.QVZ", qbytes(compressedPackage(with({{"BIG.BIN", qv::test::noiseBytes(1100000)}})))}}, none, "",
            -1, "", true);
        row("plain script", "quvaro", {{"QUVARO.DEF", qbytes(script)}}, none, "", -1, "", false);
        row("nothing", "quvaro", {}, none, "", -1, "No package found", false);
        row("companion without trailer", "quvaro",
            {{"QUVARO.DEF", qbytes(script)}, {"quvaro.qvz", QByteArray("qvZ not a package")}}, none, "", -1,
            "Package is damaged", false);
        row("tiny companion", "quvaro", {{"QUVARO.DEF", qbytes(script)}, {"quvaro.qvz", QByteArray("qv")}}, none, "",
            -1, "Package is damaged", false);
        row("appended offset wrong", "DEMO.EXE", {{"DEMO.EXE", qbytes(badOffset)}}, none, "", -1, "Package is damaged",
            false);
        row("entry climbs out", "DEMO.EXE",
            {{"DEMO.EXE", qbytes(qv::test::asAppended(program, qv::test::storedBody({{"../OUT.DEF", script}})))}}, none,
            "", -1, "Error extracting package", false);
        row("shorter than its TOC", "quvaro", {{"quvaro.qvz", qbytes(shortPackage)}}, none, "", -1,
            "Error extracting package", false);
        row("no entries", "quvaro", {{"quvaro.qvz", qbytes(qv::test::asCompanion(qv::test::storedBody({})))}}, none, "",
            -1, "Error loading menu", false);
        row("no main section", "quvaro", {{"quvaro.def", QByteArray("[Default]\r\nTITLE=x\r\n")}}, none, "", -1,
            "Error loading menu", false);
        row("temp path too short", "quvaro", {{"quvaro.qvz", qbytes(compressedPackage(entries))}}, none, "/t/", -1,
            "Error detecting temp file path", false);
        row("empty file entry", "quvaro", {{"QUVARO.QVZ", qbytes(compressedPackage(with({{"EMPTY.TXT", {}}})))}}, none,
            "", -1, "", true);
        row("empty script entry", "quvaro", {{"QUVARO.QVZ", qbytes(compressedPackage({{"MENU.DEF", {}}}))}}, none, "",
            -1, "Error loading menu", false);
        row("pipe as companion, plain script beside", "quvaro", {{"quvaro.def", qbytes(script)}}, {"quvaro.qvz"}, "",
            -1, "", false);
        row("pipe as plain script", "quvaro", {}, {"quvaro.qvz", "QUVARO.DEF"}, "", -1, "No package found", false);
        row("contents larger than the free space", "quvaro", {{"quvaro.qvz", qbytes(compressedPackage(entries))}},
            none, "", 100, "Error extracting package", false);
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
            QCOMPARE(window->tempFolder.empty(), !packaged);
            if (packaged) {
                QCOMPARE(QString::fromStdString(window->tempFolder), QString::fromStdString(tempPath) + "1F69FE0.QVI/");
                QCOMPARE(QString::fromStdString(window->scriptPath), QString::fromStdString(window->tempFolder) + "MENU.DEF");
                QVERIFY(!window->eImage[0]->pixmap().isNull());  // the icon came out of the package
            }
            QCOMPARE(window->itemCount, 1);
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
        QVERIFY(!window->noPreviewSet);
        QVERIFY(!window->eImage[0]->isVisibleTo(window.get()));
        window->HoverItem(0);
        QVERIFY(window->eImage[frmMain::kPreview]->pixmap().isNull());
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
        QCOMPARE(window->hoverIndex, frmMain::kNoItem);
        QCOMPARE(window->infoBackColor, 0xC0C0C0);
        QVERIFY(window->eLabel[frmMain::kStatusLine]->text().startsWith("Quvaro 1.00 [beta 1], "));
        QCOMPARE(window->eLabel[frmMain::kStatusLine]->text().count('\n'), 1);
        QCOMPARE(window->eLabel[frmMain::kAboutLabel]->text().count('\n'), 1);
        QCOMPARE(window->size(), QSize(599, 399));
        QCOMPARE(window->eButton->geometry(), QRect(-20, -20, 9, 13));
        QCOMPARE(window->eImage[frmMain::kPreview]->geometry(), QRect(353, 177, 240, 180));
        QCOMPARE(window->eLabel[frmMain::kStatusLine]->geometry(), QRect(328, 368, 265, 28));
    }

    void pageLayoutAndKeys() {
        auto window = loadedPage();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("Demo disc"));
        QCOMPARE(window->itemCount, 5);
        QCOMPARE(window->itemAlignMode, 1);
        // Mode 1 with five items.
        QCOMPARE(window->eImage[0]->pos(), QPoint(15, 290));
        QCOMPARE(window->eLabel[0]->pos(), QPoint(51, 295));
        QCOMPARE(window->eInfoLabel[0]->pos(), QPoint(67, 310));
        QCOMPARE(window->eImage[0]->size(), QSize(32, 32));
        QCOMPARE(window->eLabel[0]->text(), QString("Install"));
        QCOMPARE(window->eInfoLabel[0]->text(), QString("  Copies files"));
        QCOMPARE(QString::fromStdString(window->itemCommand[0]), QString("RUN setup.sh /q"));
        QVERIFY(window->eLabel[0]->isVisibleTo(window.get()) && window->eLabel[0]->isEnabled());
        QVERIFY(!window->eInfoLabel[0]->isVisibleTo(window.get()));
        // No command: shown greyed.
        QVERIFY(window->eLabel[1]->isVisibleTo(window.get()) && !window->eLabel[1]->isEnabled());
        QVERIFY(!window->eImage[1]->isEnabled());
        // Spacer.
        QVERIFY(!window->eLabel[2]->isVisibleTo(window.get()) && !window->eImage[2]->isVisibleTo(window.get()));
        // A missing icon leaves the caption where it would be.
        QVERIFY(!window->eImage[3]->isVisibleTo(window.get()));
        QCOMPARE(window->eLabel[3]->pos(), QPoint(336, 330));
        QVERIFY(!window->eLabel[5]->isVisibleTo(window.get()));
        // Item colour on captions and info labels alike.
        QCOMPARE(window->eLabel[4]->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(window->eInfoLabel[30]->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        // Side elements of mode 1; no-preview picture shown at rest.
        QCOMPARE(window->eLabel[frmMain::kAboutLabel]->pos(), QPoint(8, 8));
        QCOMPARE(window->eImage[frmMain::kPreview]->pos(), QPoint(353, 7));
        QVERIFY(window->noPreviewSet);
        QCOMPARE(window->eImage[frmMain::kPreview]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::gray));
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
        QCOMPARE(window->itemCount, 12);
        QVERIFY(!window->eLabel[12]->isVisibleTo(window.get()));
        QVERIFY(window->eLabel[frmMain::kAboutLabel]->isVisibleTo(window.get()) && window->eImage[frmMain::kPreview]->isVisibleTo(window.get()));
        QCOMPARE(window->eImage[0]->pos(), QPoint(34, 360));

        QVERIFY(window->LoadMenu("wide"));
        QCOMPARE(window->itemCount, 13);
        QVERIFY(window->eLabel[12]->isVisibleTo(window.get()));
        QCOMPARE(window->eLabel[12]->pos(), QPoint(51, 155));
        QVERIFY(!window->eLabel[frmMain::kAboutLabel]->isVisibleTo(window.get()) && !window->eImage[frmMain::kPreview]->isVisibleTo(window.get()));

        QVERIFY(window->LoadMenu("Few"));  // keeps mode 8
        QCOMPARE(window->eLabel[1]->pos(), QPoint(241, 15));
        QVERIFY(!window->eLabel[2]->isVisibleTo(window.get()));
        QVERIFY(window->eLabel[frmMain::kAboutLabel]->isVisibleTo(window.get()) && window->eImage[frmMain::kPreview]->isVisibleTo(window.get()));
        const int aboutHeight = window->eLabel[frmMain::kAboutLabel]->height();
        QCOMPARE(window->eLabel[frmMain::kAboutLabel]->pos(), QPoint(8, 177 + (180 - aboutHeight) / 2));

        QVERIFY(window->LoadMenu("Single"));
        QCOMPARE(window->eLabel[0]->pos(), QPoint(54, 45));

        QVERIFY(!window->LoadMenu("Missing"));
        QVERIFY(!window->LoadMenu("  "));
        QCOMPARE(window->itemCount, 1);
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
        QCOMPARE(window->eLabel[frmMain::kStatusLine]->palette().color(QPalette::Window), QColor(128, 0, 0));
        QCOMPARE(window->infoBackColor, 128);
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
        const QString resting = window->eLabel[frmMain::kStatusLine]->text();
        moveOver(window->eLabel[0]);
        QCOMPARE(window->hoverIndex, 0);
        QVERIFY(window->eInfoLabel[0]->isVisibleTo(window.get()));
        QCOMPARE(window->eLabel[frmMain::kStatusLine]->text(), QString("\nInstalling now"));
        QCOMPARE(window->eImage[frmMain::kPreview]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));

        moveOver(window->eInfoLabel[0]);  // info labels keep the hover
        moveOver(window->eImage[frmMain::kPreview]);     // so does the preview box
        QCOMPARE(window->hoverIndex, 0);

        moveOver(window->eImage[3]);  // hidden icon: use the label
        moveOver(window->eLabel[3]);  // preview path missing: picture stays, status empty: stays
        QCOMPARE(window->hoverIndex, 3);
        QVERIFY(!window->eInfoLabel[0]->isVisibleTo(window.get()));
        QCOMPARE(window->eImage[frmMain::kPreview]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(window->eLabel[frmMain::kStatusLine]->text(), QString("\nInstalling now"));

        moveOver(window->eLabel[4]);  // status "-" blanks the line
        QCOMPARE(window->eLabel[frmMain::kStatusLine]->text(), QString());

        moveOver(window.get());  // the background ends the hover
        QCOMPARE(window->hoverIndex, frmMain::kNoItem);
        QCOMPARE(window->eLabel[frmMain::kStatusLine]->text(), resting);
        QVERIFY(!window->eInfoLabel[4]->isVisibleTo(window.get()));
        QCOMPARE(window->eImage[frmMain::kPreview]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::gray));

        window->HoverItem(31);
        QCOMPARE(window->hoverIndex, frmMain::kNoItem);
    }

    void clicksRunTheItemsCommands() {
        dir->write("classes.ini", bytesOf("[.INF]\n@=inffile\n[inffile\\Shell\\Install\\Command]\n@=/usr/bin/inst --quiet \"%1\"\n"));
        dir->write("cd/Drivers/Setup.INF", bytesOf("x"));
        auto window = loadedPage();
        QVERIFY(window);

        window->HoverItem(0);
        clickOn(window->eLabel[0]);
        QCOMPARE(window->hoverIndex, frmMain::kNoItem);
        QCOMPARE(processes.started.size(), size_t(1));
        QCOMPARE(processes.started[0], (std::vector<std::string>{"SETUP.SH", "/Q"}));

        window->HoverItem(0);
        clickOn(window->eImage[frmMain::kPreview]);  // the preview box only ends the hover
        QCOMPARE(window->hoverIndex, frmMain::kNoItem);
        clickOn(window->eLabel[frmMain::kAboutLabel]);
        clickOn(window->eLabel[frmMain::kStatusLine]);
        QCOMPARE(processes.started.size(), size_t(1));

        clickOn(window->eInfoLabel[3]);  // MENU Tools through the info label
        QCOMPARE(window->itemAlignMode, 7);
        QCOMPARE(window->eLabel[0]->text(), QString("Back"));
        QCOMPARE(window->eImage[0]->pos(), QPoint(15, 10));

        clickOn(window->eLabel[1]);  // INF drivers\setup.inf
        QCOMPARE(processes.started.size(), size_t(2));
        QCOMPARE(processes.started[1], (std::vector<std::string>{"/usr/bin/inst", "--quiet",
                                                                 (dir->path() / "cd/Drivers/Setup.INF").string()}));
        fs::remove(dir->path() / "cd/Drivers/Setup.INF");
        clickOn(window->eLabel[1]);  // the file is gone: nothing starts
        QCOMPARE(processes.started.size(), size_t(2));

        clickOn(window->eImage[0]);  // menu quvaro, by the icon
        QCOMPARE(window->itemAlignMode, 1);
        window->show();
        clickOn(window->eLabel[4]);  // QUIT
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
            QWidget* control = window->eLabel[step.mid(1).toInt()];
            const QChar kind = step[0];
            mouse(control, kind == 'P' ? QEvent::MouseButtonPress
                           : kind == 'D' ? QEvent::MouseButtonDblClick
                                         : QEvent::MouseButtonRelease);
        }
        QCOMPARE(int(processes.started.size()), starts);
        QCOMPARE(window->eLabel[1]->text(), secondCaption);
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
        QCOMPARE(textColour(window->eLabel[0]), rgb);
        QCOMPARE(textColour(window->eLabel[1]), QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        const QRect icon = window->eImage[1]->geometry();
        QCOMPARE(shot.pixelColor(icon.center()), QColor(Qt::green));
        QCOMPARE(shot.pixelColor(window->eImage[0]->geometry().center()), QColor(Qt::green));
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

    // A refused close changes nothing: the unpacked files stay and the items
    // that use them still work.
    void escapeClosesAndBusyMusicKeepsTheWindowOpen() {
        dir->write("cd/quvaro.qvz", compressedPackage({{"MENU.DEF", bytesOf("[Quvaro]\nITEM=A|||QUIT||\n"
                                                                            "ITEM=Setup|||RUN setup.sh||\n")},
                                                       {"SETUP.SH", bytesOf("#!/bin/sh\n")}}));
        auto window = makeWindow();
        QVERIFY(window->Load());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        music.busy = true;
        window->eButton->click();
        QVERIFY(window->isVisible());
        QVERIFY(fs::exists(fs::path(window->tempFolder) / "SETUP.SH"));
        QVERIFY(fs::exists(fs::path(window->tempFolder) / "MENU.DEF"));
        clickOn(window->eLabel[1]);
        QCOMPARE(processes.started, (std::vector<std::vector<std::string>>{{"SETUP.SH"}}));
        music.busy = false;
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(music.closeCalls, 2);
        QVERIFY(tempFolders().empty());
    }

    // The real player on a silent sound layer, on an unpacked package: Esc in
    // the middle of a cross-fade is refused, the page change it followed
    // completes, the unpacked files stay and their items still work; Esc
    // afterwards closes after a fade-out and the files go.
    void escapeDuringACrossFadeKeepsTheWindowOpen() {
        dir->write("cd/quvaro.qvz",
                   compressedPackage({{"MENU.DEF", bytesOf("[Quvaro]\nCROSSFADE=1\nMUSIC=a.wav\nITEM=Next|||MENU Two||\n"
                                                           "[Two]\nMUSIC=b.ogg\nITEM=Back|||MENU Quvaro||\n"
                                                           "ITEM=Setup|||RUN setup.sh||\n")},
                                      {"A.WAV", bytesOf("a")},
                                      {"B.OGG", bytesOf("b")},
                                      {"SETUP.SH", bytesOf("#!/bin/sh\n")}}));
        qv::test::FakeSoundLayer layer;
        double now = 3600.0;
        std::function<void()> duringWait;
        qv::music::Module1 player(&layer, {[&] { return now; },
                                           [&] {
                                               now += 0.01;
                                               if (duringWait) duringWait();
                                               QCoreApplication::processEvents();
                                           },
                                           [](bool) {}, nullptr, nullptr});
        auto window = makeWindow("quvaro", &player);
        QVERIFY(window->Load());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const std::string folder = window->tempFolder;
        player.MusicTimerTick();
        QCOMPARE(layer.playing()->file, folder + "a.wav");  // as the script names it

        clickOn(window->eLabel[0]);  // MENU Two: b.ogg at the next tick, cross-faded
        int escapes = 0;
        duringWait = [&] {
            if (player.musicBusy && escapes == 0 && layer.opened(folder + "b.ogg").size() == 1) {
                ++escapes;
                QTest::keyClick(window.get(), Qt::Key_Escape);
            }
        };
        player.MusicTimerTick();
        duringWait = nullptr;
        QCOMPARE(escapes, 1);
        QVERIFY(window->isVisible());
        QCOMPARE(layer.playing()->file, folder + "b.ogg");
        QCOMPARE(layer.playing()->volumes.back(), 192);
        for (const char* name : {"MENU.DEF", "A.WAV", "B.OGG", "SETUP.SH"}) QVERIFY(fs::exists(fs::path(folder) / name));
        clickOn(window->eLabel[1]);
        QCOMPARE(processes.started, (std::vector<std::vector<std::string>>{{"SETUP.SH"}}));

        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(layer.closes, 1);
        QVERIFY(layer.opened(folder + "b.ogg").front()->freed);
        QVERIFY(!fs::exists(folder));
    }
};

QTEST_MAIN(frmMainTest)
#include "frmMainTest.moc"
