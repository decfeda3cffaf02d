#pragma once
// The window system's start as the menu's user should see it: when no
// display can be opened (DISPLAY unset or naming no server, no Wayland
// compositor), one line on standard error and exit status 1, instead of
// Qt's abort with its advice to reinstall. Qt's messages while it starts
// are held back and passed on once it has started.
#include <QtGlobal>

namespace qv::menu {

class DisplayStart {
public:
    DisplayStart();   // from here until started(), Qt's messages are held
    ~DisplayStart();  // passes on what is still held
    DisplayStart(const DisplayStart&) = delete;
    DisplayStart& operator=(const DisplayStart&) = delete;
    void started();
};

}  // namespace qv::menu
