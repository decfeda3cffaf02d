/*
 * Each fake appends every call's arguments to a public vector for later checks, and public fields
 * steer its answers. busy decides what CloseMusic and MusicBusy report, and whether WhenIdle runs
 * its callback at once or holds it until endBusy. failWith is what every start that names a
 * program returns.
 */
#pragma once
// Stand-ins for the menu window's services: music player, process starter
// and message boxes, each recording what it was asked.
#include <string>
#include <utility>
#include <vector>

#include "music/MusicControl.h"
#include "platform/MessageBoxService.h"
#include "platform/ProcessStarter.h"

namespace qv::test {

class FakeMusic : public music::MusicControl {
public:
    void InitMusic(int timerId) override { initCalls.push_back(timerId); }
    // Every call is counted whether or not it succeeds; the result is false exactly while busy is
    // set.
    bool CloseMusic() override {
        ++closeCalls;
        return !busy;
    }
    void SetNextMusic(const std::string& file, bool changeNow) override { nextMusic.emplace_back(file, changeNow); }
    void SetCrossFade(bool on) override { crossFade.push_back(on); }
    bool MusicBusy() const override { return busy; }
    // Only one callback is held, so a second call while busy replaces the first.
    void WhenIdle(std::function<void()> then) override {
        if (busy) whenIdle = std::move(then);
        else then();
    }
    // The operation in progress ends.
    void endBusy() {
        busy = false;
        // whenIdle is emptied before its callback runs, so a second endBusy runs nothing.
        if (auto then = std::exchange(whenIdle, nullptr)) then();
    }
    std::function<void()> whenIdle;

    std::vector<int> initCalls;
    int closeCalls = 0;
    bool busy = false;
    std::vector<std::pair<std::string, bool>> nextMusic;
    std::vector<bool> crossFade;
};

class FakeProcessStarter : public ProcessStarter {
public:
    StartOutcome start(const std::vector<std::string>& arguments) override {
        started.push_back(arguments);
        // An empty argument list is still recorded in started, but it fails without consulting
        // failWith.
        if (arguments.empty()) return {Failure::saying("no program is named")};
        return {failWith};
    }
    std::vector<std::vector<std::string>> started;
    Failure failWith;  // set: every start fails with it
};

class FakeMessageBox : public MessageBoxService {
public:
    void showError(std::string_view title, std::string_view text) override {
        boxes.emplace_back(std::string(title), std::string(text));
    }
    std::vector<std::pair<std::string, std::string>> boxes;
};

}  // namespace qv::test
