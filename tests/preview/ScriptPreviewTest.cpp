// The preview: a script followed as it is saved, the same page shown again with its new text, the main page when the page goes, the last good page kept for a script that no longer parses, the music left alone, the window answering while a check runs.
#include <QTest>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sstream>

#include "support/WindowTests.h"
#include "menu/gui/PreviewMusic.h"
#include "preview/ScriptPreview.h"

#include <QTimer>
#include "menu/gui/frmMain.h"
#include "support/MenuWindowFixture.h"

using namespace qv::test::controls;
using qv::test::bytesOf;

class ScriptPreviewTest : public QObject, qv::test::MenuWindowFixture {
    Q_OBJECT

    // The preview on cd/menu.def, shown and started; nothing when the
    // window could not show it.
    struct Previewed {
        explicit Previewed(qv::music::MusicControl* player) : music(player) {}
        qv::menu::PreviewMusic music;
        std::unique_ptr<qv::menu::frmMain> window;
        std::ostringstream err;
        std::unique_ptr<qv::preview::ScriptPreview> preview;
    };
    std::unique_ptr<Previewed> openPreview(qv::check::CheckProbes probes = {}) {
        std::filesystem::current_path(dir->path() / "cd");
        const std::string script = (dir->path() / "cd/menu.def").string();
        auto previewed = std::make_unique<Previewed>(&this->music);
        previewed->window = makeWindow("quvaro", &previewed->music);
        if (!previewed->window->LoadPreview(script)) return nullptr;
        previewed->window->show();
        if (!QTest::qWaitForWindowExposed(previewed->window.get())) return nullptr;
        previewed->preview =
            std::make_unique<qv::preview::ScriptPreview>(*previewed->window, previewed->music, script, previewed->err,
                                                      std::move(probes));
        previewed->preview->start();
        return previewed;
    }

    // Saved as editors do: a new file renamed over the old one.
    void save(const std::string& text) {
        dir->write("cd/.menu.def.new", bytesOf(text));
        std::filesystem::rename(dir->path() / "cd/.menu.def.new", dir->path() / "cd/menu.def");
    }

private slots:
    void init() { resetFixture(); }
    void cleanup() { removeFixture(); }

    void followsTheScriptAsItIsSaved() {
        const std::string two = "[Two]\nITEM=Old caption|||MENU Quvaro||\n";
        dir->write("cd/menu.def", bytesOf("[Quvaro]\nTITLE=Demo\nMUSIC=loop.wav\nITEM=Next|||MENU Two||\n" + two));
        dir->write("cd/loop.wav", bytesOf("RIFF"));
        auto previewed = openPreview();
        QVERIFY(previewed);
        auto& window = previewed->window;
        std::ostringstream& err = previewed->err;
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QString("Demo (preview)"), 30000);  // checked off the window's thread
        QCOMPARE(this->music.nextMusic.size(), size_t(1));

        clickOn(itemCaption(*window, 0));
        QCOMPARE(itemCaption(*window, 0)->text(), QString("Old caption"));

        // A caption of the page shown changes: the same page. (How soon is the
        // settle timer's business; a loaded machine gets a generous deadline.)
        save("[Quvaro]\nTITLE=Demo\nMUSIC=loop.wav\nITEM=Next|||MENU Two||\n[Two]\nITEM=New caption|||MENU Quvaro||\n");
        QTRY_COMPARE_WITH_TIMEOUT(itemCaption(*window, 0)->text(), QString("New caption"), 10000);
        QCOMPARE(QString::fromStdString(window->state().pageName), QString("TWO"));  // as MENU names it
        QCOMPARE(this->music.nextMusic.size(), size_t(1));  // the music goes on: its file did not change
        QCOMPARE(err.str(), std::string());

        // The page's section goes: the main page.
        save("[Quvaro]\nTITLE=Demo\nMUSIC=loop.wav\nITEM=Next|||MENU Two||\n");
        QTRY_COMPARE_WITH_TIMEOUT(itemCaption(*window, 0)->text(), QString("Next"), 10000);
        QTRY_VERIFY(err.str().find("menu.def:4: error: MENU names section [TWO]") != std::string::npos);
        QCOMPARE(window->windowTitle(), QString("Demo (preview: 1 finding)"));

        // Garbage: the last good page stays, the error is reported.
        err.str("");
        save("\x01\x02 this is not a menu\n");
        QTRY_VERIFY_WITH_TIMEOUT(err.str().find("menu.def:1: error: no [Quvaro] section") != std::string::npos, 10000);
        QCOMPARE(itemCaption(*window, 0)->text(), QString("Next"));
        QVERIFY(itemCaption(*window, 0)->isVisible());
        QVERIFY(window->windowTitle().endsWith("(preview: 2 findings)"));

        // Nothing of the script's folder goes with the window.
        window->close();
        QVERIFY(std::filesystem::exists(dir->path() / "cd/menu.def"));
        QVERIFY(std::filesystem::exists(dir->path() / "cd/loop.wav"));
    }

    // A RUN program's file is read by the checker: saved with Windows line
    // endings, then mended, its finding comes and goes without the script
    // being saved.
    void aRunProgramsChangeIsCheckedAgain() {
        dir->write("cd/menu.def", bytesOf("[Quvaro]\nTITLE=Demo\nITEM=Setup|||RUN setup.sh||\n"));
        dir->write("cd/setup.sh", bytesOf("#!/bin/sh\necho\n"));
        auto previewed = openPreview();
        QVERIFY(previewed);
        auto& window = previewed->window;
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QString("Demo (preview)"), 30000);
        dir->write("cd/setup.sh", bytesOf("#!/bin/sh\r\necho\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QString("Demo (preview: 1 finding)"), 10000);
        dir->write("cd/setup.sh", bytesOf("#!/bin/sh\necho\n"));
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QString("Demo (preview)"), 10000);
    }

    // Other files coming and going beside the script every 40 ms (faster
    // than a save settles) never hold a save's reload back; a named file
    // deleted and written anew, then saved in place at once, is shown.
    void everySaveIsShownWhateverElseChanges() {
        dir->write("cd/menu.def", bytesOf("[Quvaro]\nITEM=First|||QUIT|icon.png|\n"));
        dir->write("cd/icon.png", bytesOf("x"));
        auto previewed = openPreview();
        QVERIFY(previewed);
        auto& window = previewed->window;

        QTimer noise;
        bool present = false;
        connect(&noise, &QTimer::timeout, this, [&] {
            if (present) std::filesystem::remove(dir->path() / "cd/noise.tmp");
            else dir->write("cd/noise.tmp", bytesOf("n"));
            present = !present;
        });
        noise.start(40);
        save("[Quvaro]\nITEM=Second|||QUIT|icon.png|\n");
        QTRY_COMPARE_WITH_TIMEOUT(itemCaption(*window, 0)->text(), QString("Second"), 10000);

        std::filesystem::remove(dir->path() / "cd/icon.png");
        dir->write("cd/icon.png", bytesOf("y"));
        dir->write("cd/menu.def", bytesOf("[Quvaro]\nITEM=Third|||QUIT|icon.png|\n"));  // in place
        QTRY_COMPARE_WITH_TIMEOUT(itemCaption(*window, 0)->text(), QString("Third"), 10000);
        noise.stop();
        window->close();
    }

    // The check runs off the window's thread: while a probe is busy, the
    // window answers (Esc closes it) and the busy check ends with it.
    void theWindowAnswersWhileItIsChecked() {
        dir->write("cd/menu.def", bytesOf("[Quvaro]\nITEM=First|||QUIT|icon.png|\n"));
        dir->write("cd/icon.png", bytesOf("x"));
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        std::atomic<bool> probing{false}, returned{false};
        qv::check::CheckProbes probes;
        probes.pictureProblem = [&](const std::string&) {
            probing = true;
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(60), [&] { return release; });
            returned = true;
            return std::string();
        };
        auto previewed = openPreview(probes);
        QVERIFY(previewed);
        QTRY_VERIFY_WITH_TIMEOUT(probing.load(), 30000);
        QTest::keyClick(previewed->window.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!previewed->window->isVisible(), 30000);
        QVERIFY(!returned);
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        previewed.reset();  // the preview waits for its check to end
        QVERIFY(returned);
    }
};

QV_WINDOW_TEST(ScriptPreviewTest)
#include "ScriptPreviewTest.moc"
