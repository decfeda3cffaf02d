#pragma once
// The system's font configuration (dozens of files to parse) is read on a
// thread of its own from the program's first moment, while the window
// system starts; the first caption then finds it ready instead of reading it
// itself. The configuration is the process's own and safe to share.
#include <thread>

namespace qv::menu {

class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();  // waits for the thread, long done by then
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

private:
    std::thread thread_;
};

}  // namespace qv::menu
