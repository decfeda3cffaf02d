#pragma once
// What the menu window's page tests share: a two-page script with every key
// of a page, its pictures, and the real music player on a silent sound
// layer.
#include <QtTest>
#include <functional>
#include <memory>
#include <string>

#include "menu/gui/frmMain.h"
#include "music/Module1.h"
#include "support/FakeSoundLayer.h"
#include "support/MenuWindowFixture.h"

namespace qv::test {

inline constexpr const char* kPageScript =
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

class MenuPageFixture : public MenuWindowFixture {
public:
    void writePageFiles(const std::string& prefix = "cd/") {
        dir->write(prefix + "icon.png", png(Qt::green));
        dir->write(prefix + "prev.png", png(Qt::blue, 240, 180));
        dir->write(prefix + "none.png", png(Qt::gray, 240, 180));
    }
    // A window on the package in "cd" with the real player: shown, its first
    // track started.
    std::unique_ptr<menu::frmMain> shownWithPlayer(SilentPlayer& real) {
        auto window = makeWindow("quvaro", &real.player);
        if (!window->Load()) return nullptr;
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        real.player.MusicTimerTick();
        return window;
    }
    std::unique_ptr<menu::frmMain> loadedPage() {
        writePageFiles();
        return windowOnScript(kPageScript);
    }

};

}  // namespace qv::test
