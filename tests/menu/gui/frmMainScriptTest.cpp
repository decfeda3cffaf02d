// The author's own words on the screen: RUN delivers its command line as written (or says why it could not start), #RRGGBB colours, the resting status text of STATUSTEXT (else the version text).
#include <QLabel>
#include <QtTest>
#include <filesystem>

#include "support/WindowTests.h"
#include "menu/gui/KitTranslation.h"
#include "menu/gui/frmMain.h"
#include "platform/ProcessStarter.h"
#include "support/FileWait.h"
#include "support/MenuWindowFixture.h"

using namespace qv::test::controls;
using qv::test::bytesOf;

class frmMainScriptTest : public QObject, qv::test::MenuWindowFixture {
    Q_OBJECT

private slots:
    void init() { resetFixture(); }
    void cleanup() { removeFixture(); }

    // The started program writes what it was given, a line each; its path
    // was found by the file rule (another case, "\" for "/").
    void runDeliversItsCommandLineAsWritten() {
        const std::filesystem::path listing = dir->path() / "cd/argv.txt";
        const std::filesystem::path program = dir->write(
            "cd/Tools/ShowArgs.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > argv.part\nmv argv.part argv.txt\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        qv::DetachedProcessStarter starter;
        realProcesses = &starter;
        auto window = windowOnScript("[Quvaro]\nITEM=Args|||run tools\\showargs.sh --Lang=de Docs/ReadMe.html \"Two Words\"||\n");
        QVERIFY(window);
        clickOn(itemCaption(*window, 0));
        QVERIFY(qv::test::waitForFile(listing));
        const auto bytes = qv::test::readFile(listing);
        QCOMPARE(std::string(bytes.begin(), bytes.end()),
                 std::string("--Lang=de\nDocs/ReadMe.html\nTwo Words\n"));
    }

    // A program that cannot be started says why in the status line (and on
    // standard error), clicked or run by Enter: a script saved with Windows
    // line endings, one missing, one beside the menu without execute
    // permission whose interpreter is nowhere (its own reason, not "found
    // neither").
    void aFailedStartIsToldInTheStatusLine() {
        const std::filesystem::path program = dir->write("cd/install.sh", "#!/bin/sh\r\necho\r\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const std::filesystem::path plain = dir->write("cd/setup.sh", "#!/opt/qv-none/run\n");
        std::filesystem::permissions(plain, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        qv::DetachedProcessStarter starter;
        realProcesses = &starter;
        auto window = windowOnScript("[Quvaro]\nITEM=Install|||RUN install.sh||\nITEM=Gone|||RUN ./gone.sh||\n"
                                     "ITEM=Setup|i|Sets up|RUN setup.sh||\n");
        QVERIFY(window);
        clickOn(itemCaption(*window, 0));
        QCOMPARE(statusLine(*window)->text(),
                 QString("Could not start install.sh: its #! line ends in a carriage return: it was saved with Windows "
                         "line endings"));
        clickOn(itemCaption(*window, 1));
        QCOMPARE(statusLine(*window)->text(),
                 QString("Could not start ./gone.sh: found neither beside the menu nor on the PATH"));
        // By the keyboard: Tab until the third item has the focus, then Enter.
        for (int i = 0; i < 4 && window->keyboardItem() != 2; ++i) QTest::keyClick(window.get(), Qt::Key_Tab);
        QCOMPARE(window->keyboardItem(), 2);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(statusLine(*window)->text(),
                 QString("Could not start setup.sh: its interpreter /opt/qv-none/run is not one that every desktop "
                         "system has"));
    }

    // The pages in the user's language: the first page and the pages items
    // open, [Default]'s too; without a language, the script's own pages.
    void languagePagesInTheUsersLanguage() {
        const std::string script =
            "[Default]\nSTATUSTEXT=Welcome\n[Default.de]\nSTATUSTEXT=Willkommen\n[Quvaro]\nTITLE=Menu\n"
            "ITEM=Tools|||MENU Tools||\n[Quvaro.de]\nTITLE=Men\xc3\xbc\nITEM=Werkzeuge|||MENU Tools||\n"
            "[Tools]\nTITLE=Tools\nITEM=Back|||MENU Quvaro||\n[Tools.de]\nTITLE=Werkzeuge\nITEM=Zur\xc3\xbc" "ck|||MENU Quvaro||\n";
        for (const bool german : {true, false}) {
            resetFixture();
            if (german) languages = {"de_AT", "de"};
            auto window = windowOnScript(script);
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), german ? QString::fromUtf8("Men\xc3\xbc") : QString("Menu"));
            QCOMPARE(statusLine(*window)->text().trimmed(), german ? QString("Willkommen") : QString("Welcome"));
            clickOn(itemCaption(*window, 0));
            QCOMPARE(window->windowTitle(), german ? QString("Werkzeuge") : QString("Tools"));
            QCOMPARE(itemCaption(*window, 0)->text(), german ? QString::fromUtf8("Zur\xc3\xbc" "ck") : QString("Back"));
            clickOn(itemCaption(*window, 0));
            QCOMPARE(window->windowTitle(), german ? QString::fromUtf8("Men\xc3\xbc") : QString("Menu"));
            window.reset();
            removeFixture();
        }
        resetFixture();
    }

    // The menu's own words in the user's language: a failed start's frame in
    // the status line (its program and reason kept), the boxes' texts; none
    // installed for a language the kit lacks, and English comes back.
    void theKitsOwnWordsInTheUsersLanguage() {
        QCOMPARE(qv::menu::installKitTranslation({"it_IT", "it"}), std::string());
        QCOMPARE(qv::menu::kitText("No package found"), std::string("No package found"));
        QCOMPARE(qv::menu::installKitTranslation({"de_AT", "de"}), std::string("de"));
        QCOMPARE(qv::menu::kitText("No package found"), std::string("Kein Paket gefunden"));
        QCOMPARE(qv::menu::kitText("Could not start x.sh: no such file"), std::string("Konnte nicht starten: x.sh: no such file"));
        QCOMPARE(qv::menu::kitText("Welcome"), std::string("Welcome"));
        qv::DetachedProcessStarter starter;
        realProcesses = &starter;
        auto window = windowOnScript("[Quvaro]\nITEM=Gone|||RUN ./gone.sh||\n");
        QVERIFY(window);
        clickOn(itemCaption(*window, 0));
        QCOMPARE(statusLine(*window)->text(),
                 QString("Konnte nicht starten: ./gone.sh: found neither beside the menu nor on the PATH"));
        qv::menu::removeKitTranslation();
        QCOMPARE(qv::menu::kitText("No package found"), std::string("No package found"));
    }

    // Right-to-left captions and status texts read in their own direction;
    // the others stay left to right.
    void rightToLeftTextsReadInTheirOwnDirection() {
        auto window = windowOnScript("[Quvaro]\nSTATUSTEXT=\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d!\n"
                                     "ITEM=\xd7\x94\xd7\xaa\xd7\xa7\xd7\xa0\xd7\x94 1|||QUIT||\nITEM=Install|||QUIT||\n"
                                     "ITEM=\xd8\xaa\xd8\xab\xd8\xa8\xd9\x8a\xd8\xaa|||QUIT||\n");
        QVERIFY(window);
        QCOMPARE(itemCaption(*window, 0)->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(itemCaption(*window, 1)->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(itemCaption(*window, 2)->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(statusLine(*window)->layoutDirection(), Qt::RightToLeft);
    }

    void hexColoursAndTheRestingStatusText() {
        auto window = windowOnScript("[Quvaro]\nITEMCOLOR=#1E3A5F\nINFOBACKCOLOR=#c0ffee\nSTATUSTEXT=Welcome to Product X\n"
                                     "ITEM=Go|||MENU Two||\nITEM=Quit|info|Leaves|QUIT||\n[Two]\nITEM=Back|||MENU Quvaro||\n");
        QVERIFY(window);
        QCOMPARE(itemCaption(*window, 0)->palette().color(QPalette::Active, QPalette::WindowText), QColor(0x1E, 0x3A, 0x5F));
        QCOMPARE(statusLine(*window)->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xEE));
        QCOMPARE(statusLine(*window)->text(), QString("\nWelcome to Product X"));
        moveOver(itemCaption(*window, 1));
        QCOMPARE(statusLine(*window)->text(), QString("\nLeaves"));
        moveOver(window.get());  // back at rest: the author's text again
        QCOMPARE(statusLine(*window)->text(), QString("\nWelcome to Product X"));
    }

    void withoutStatusTextTheVersionTextStands() {
        auto window = windowOnScript("[Quvaro]\nITEM=Quit|||QUIT||\n");
        QVERIFY(window);
        QVERIFY(!window->state().versionText.empty());
        QCOMPARE(statusLine(*window)->text(), QString::fromStdString(window->state().versionText).replace('\r', '\n'));
    }
};

QV_WINDOW_TEST(frmMainScriptTest)
#include "frmMainScriptTest.moc"
