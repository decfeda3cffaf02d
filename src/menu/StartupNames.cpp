/*
 * Derives three start-up names: the base path beside the program file, a number taken from the
 * local date and time, and a name made from that number as hexadecimal with ".QVI" after it. The
 * functions share no state, and the caller chains the last two to name the temporary folder.
 */
#include "menu/StartupNames.h"

#include <chrono>
#include <cstdio>

namespace qv::menu {

namespace {
constexpr uint32_t kTenthsIn15Hours = 540000;
}  // namespace

std::string basePath(std::string_view programFile) {
    const size_t slash = programFile.rfind('/');
    // With no slash, the folder is "./", so a bare program name still gets a folder in front of
    // it.
    std::string folder = slash == std::string_view::npos ? "./" : std::string(programFile.substr(0, slash + 1));
    std::string_view name = slash == std::string_view::npos ? programFile : programFile.substr(slash + 1);
    const size_t extension = name.rfind('.');
    const std::string_view root = extension == std::string_view::npos ? name : name.substr(0, extension);
    const size_t lastDot = root.rfind('.');
    // For SETUP.V2.EXE the extension goes first, leaving SETUP.V2, and the cut after its last dot
    // leaves SETUP.; for quvaro no dot is found, so one is added.
    if (lastDot == std::string_view::npos) return folder + std::string(root) + ".";
    return folder + std::string(root.substr(0, lastDot + 1));
}

uint32_t tempFolderValue(const LocalTime& now) {
    using namespace std::chrono;
    // The day of the year, 1 on 1 January (a leap day counts from March on).
    const year y{now.year};
    // A month outside 1 to 12 is clamped into that range, so the chrono date built from it stays
    // valid.
    const month m{static_cast<unsigned>(now.month < 1 ? 1 : (now.month > 12 ? 12 : now.month))};
    const auto dayOfYear = (sys_days{y / m / day{1}} + days{now.day - 1} - sys_days{y / January / day{1}}).count() + 1;
    // Example: 2 February at midnight is day 33, and 33 x 540000 + 0 gives 17,820,000.
    return static_cast<uint32_t>(dayOfYear) * kTenthsIn15Hours + static_cast<uint32_t>(now.tenthsSinceMidnight);
}

std::string GetSUString(uint32_t value) {
    char buffer[16];
    // Sixteen bytes hold the at most eight hexadecimal digits of a uint32_t and the terminator;
    // 17,820,000 gives "10FE960".
    std::snprintf(buffer, sizeof buffer, "%X", value);
    return std::string(buffer) + ".QVI";
}

}  // namespace qv::menu
