#pragma once
// The window system's start as the menu's user should see it: when no
// display can be opened (DISPLAY unset or naming no server, no Wayland
// compositor), one line on standard error and exit status 1, instead of
// Qt's abort with its advice to reinstall; the same when the display takes
// the connection and does not answer within kAnswerSeconds. Qt's messages
// while it starts are held back and passed on once it has started.
#include <QtGlobal>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

namespace qv::menu {

class DisplayStart {
public:
    static constexpr int kAnswerSeconds = 10;

    // From here until started(), Qt's messages are held. languages: the
    // user's, for the no-display line's words.
    explicit DisplayStart(const std::vector<std::string>& languages = {});
    ~DisplayStart();  // passes on what is still held
    DisplayStart(const DisplayStart&) = delete;
    DisplayStart& operator=(const DisplayStart&) = delete;
    void started();

private:
    void stopWatching();

    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    std::thread watch_;  // ends the program when the display never answers
};

}  // namespace qv::menu
