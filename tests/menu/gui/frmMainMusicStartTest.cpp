// The music's start beside the window: the window is up before the output's settling pause ends, the first track comes when it always did, and clicks during the pause are sound.
#include <QTest>
#include <QtTest>
#include <functional>

#include "support/WindowTests.h"
#include "menu/gui/frmMain.h"
#include "music/Module1.h"
#include "support/FakeSoundLayer.h"
#include "support/MenuWindowFixture.h"

using namespace qv::test::controls;
using qv::test::bytesOf;

namespace {

const char* kScript =
    "[Quvaro]\nMUSIC=a.wav\nITEM=Next|||MENU Two||\nITEM=Quit|||QUIT||\n"
    "[Two]\nMUSIC=b.wav\nITEM=Back|||MENU Quvaro||\n";

}  // namespace

class frmMainMusicStartTest : public QObject, qv::test::MenuWindowFixture {
    Q_OBJECT

    // The real player on a silent layer and a fake clock that moves only
    // when the player waits; the window's events run in every wait.
    struct Player {
        qv::test::FakeSoundLayer layer;
        double now = 3600.0;
        std::vector<double> timerStarts;
        std::function<void()> duringPause;
        qv::music::Module1 module{&layer,
                                  {[this] { return now; }, [] { QCoreApplication::processEvents(); },
                                   [this](bool run) {
                                       if (run) timerStarts.push_back(now);
                                   },
                                   {},
                                   [this](double seconds) {
                                       if (duringPause && !module.musicReady) duringPause();  // the pause
                                       now += std::min(seconds, 0.01);
                                       QCoreApplication::processEvents();
                                   }}};
    };

    std::unique_ptr<qv::menu::frmMain> shownWindow(Player& player) {
        dir->write("cd/quvaro.def", bytesOf(kScript));
        dir->write("cd/a.wav", bytesOf("a"));
        dir->write("cd/b.wav", bytesOf("b"));
        std::filesystem::current_path(dir->path() / "cd");
        auto window = makeWindow("quvaro", &player.module);
        if (!window->Load()) return nullptr;
        window->show();
        return window;
    }

private slots:
    void init() { resetFixture(); }
    void cleanup() { removeFixture(); }

    // Start-up no longer waits: the window is shown while the pause runs,
    // and on the fake clock the timer starts a second after start-up and the
    // first track a second later, as before.
    void theWindowIsShownBeforeThePauseEnds() {
        Player player;
        const double started = player.now;
        bool shownDuringPause = false;
        qv::menu::frmMain* shown = nullptr;
        player.duringPause = [&] { shownDuringPause = shownDuringPause || (shown && shown->isVisible()); };
        auto window = shownWindow(player);
        shown = window.get();
        QVERIFY(window);
        QVERIFY(!player.module.musicReady);  // Load returned before the pause
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(player.module.musicReady);
        QVERIFY(shownDuringPause);
        QVERIFY(window->isVisible());
        QCOMPARE(player.timerStarts.size(), size_t(1));
        QCOMPARE(player.timerStarts[0], started + 1.0);
        QVERIFY(player.layer.tracks.empty());
        player.now += 1.0;  // the first tick
        player.module.MusicTimerTick();
        QCOMPARE(player.layer.playing()->file, std::string("a.wav"));
    }

    // A page change during the pause: the first tick plays the new page's music.
    void aMenuClickDuringThePauseChoosesTheFirstTrack() {
        Player player;
        int clicks = 0;
        qv::menu::frmMain* shown = nullptr;
        player.duringPause = [&] {
            if (shown && clicks++ == 0) clickOn(itemCaption(*shown, 0));
        };
        auto window = shownWindow(player);
        shown = window.get();
        QTRY_VERIFY(player.module.musicReady);
        QVERIFY(clicks > 0);
        QCOMPARE(itemCaption(*window, 0)->text(), QString("Back"));
        player.module.MusicTimerTick();
        QVERIFY(QString::fromStdString(player.layer.playing()->file).endsWith("b.wav"));
    }

    // Quit during the pause: the window closes at once, the pause ends, the
    // output is closed and the player never starts its timer.
    void aQuitDuringThePauseEndsItAndTheMusic() {
        Player player;
        qv::menu::frmMain* shown = nullptr;
        int clicks = 0;
        player.duringPause = [&] {
            if (shown && clicks++ == 0) clickOn(itemCaption(*shown, 1));
        };
        auto window = shownWindow(player);
        shown = window.get();
        QTRY_VERIFY(clicks > 0);
        QTRY_VERIFY(!window->isVisible());
        QTest::qWait(50);
        QVERIFY(!player.module.musicReady);
        QVERIFY(player.timerStarts.empty());
        QCOMPARE(player.layer.closes, 1);
        QVERIFY(player.now < 3600.0 + 1.0);  // the pause did not run to its end
        QVERIFY(player.layer.tracks.empty());
    }
};

QV_WINDOW_TEST(frmMainMusicStartTest)
#include "frmMainMusicStartTest.moc"
