#pragma once
// Names the menu program derives at start-up: the base path beside the
// program, and the name of its temporary extraction folder.
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::menu {

// Folder + "/" + the program's root name, cut after its last dot (or with a
// dot added when the root name has none): /cd/SETUP.V2.EXE gives /cd/SETUP.
// and /cd/quvaro gives /cd/quvaro.
std::string basePath(std::string_view programFile);

struct LocalTime {
    int year, month, day;  // month 1 to 12
    int tenthsSinceMidnight;  // 0 to 863,999
};

// The folder-name number: (day of the year, counting the leap day only from
// March on) x 540000 + tenths of seconds since midnight.
uint32_t tempFolderValue(const LocalTime& now);
// Upper-case hexadecimal of the value + ".QVI".
std::string GetSUString(uint32_t value);

}  // namespace qv::menu
