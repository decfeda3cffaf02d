#include "menu/gui/FontWarmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace qv::menu {

FontWarmup::FontWarmup() {
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: the first caption reads the configuration, as it would anyway.
    }
}

FontWarmup::~FontWarmup() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace qv::menu
