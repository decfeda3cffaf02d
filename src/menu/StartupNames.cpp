#include "menu/StartupNames.h"

#include <array>
#include <cstdio>

namespace qv::menu {

std::string basePath(std::string_view programFile) {
    const size_t slash = programFile.rfind('/');
    std::string folder = slash == std::string_view::npos ? "./" : std::string(programFile.substr(0, slash + 1));
    std::string_view name = slash == std::string_view::npos ? programFile : programFile.substr(slash + 1);
    const size_t extension = name.rfind('.');
    const std::string_view root = extension == std::string_view::npos ? name : name.substr(0, extension);
    const size_t lastDot = root.rfind('.');
    if (lastDot == std::string_view::npos) return folder + std::string(root) + ".";
    return folder + std::string(root.substr(0, lastDot + 1));
}

uint32_t tempFolderValue(const LocalTime& now) {
    static constexpr std::array<int, 12> kDaysBefore{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leapYear = (now.year % 4 == 0 && now.year % 100 != 0) || now.year % 400 == 0;
    const int leap = (leapYear && now.month > 2) ? 1 : 0;
    const int month = now.month < 1 ? 1 : (now.month > 12 ? 12 : now.month);
    return static_cast<uint32_t>(now.day + leap + kDaysBefore[month - 1]) * 540000u +
           static_cast<uint32_t>(now.tenthsSinceMidnight);
}

std::string GetSUString(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", value);
    return std::string(buffer) + ".QVI";
}

}  // namespace qv::menu
