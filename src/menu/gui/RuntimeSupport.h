#pragma once
// A menu started from a medium uses the runtime folder beside it: Qt's
// plugins from there only (set before the application object exists, so a
// system's own Qt of another version is never mixed in), and its font with
// Arial's metrics when the system has none, so captions measure as they
// were laid out. Without the folder nothing changes.
#include <filesystem>

namespace qv::menu {

void useRuntimePlugins(const std::filesystem::path& programFile);
// After the application object exists.
void useRuntimeFonts(const std::filesystem::path& programFile);

}  // namespace qv::menu
