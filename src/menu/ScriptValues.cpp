/*
 * Turns raw script values into typed settings or paths. Values that cannot be read give nothing.
 */
#include "menu/ScriptValues.h"

#include <cctype>

#include "platform/AsciiText.h"

namespace qv::menu {

std::optional<int> parseAlignMode(std::string_view value) {
    // A lenient numeric read: blanks skipped, an optional sign, digits, an
    // optional fraction; the number ends at the first other character.
    size_t i = value.find_first_not_of(' ');
    // A value of only spaces reads as 0.
    if (i == std::string_view::npos) return 0;
    bool negative = false;
    if (value[i] == '+' || value[i] == '-') negative = value[i++] == '-';
    double number = 0;
    bool any = false;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i, any = true)
        number = number * 10 + (value[i] - '0');
    if (i < value.size() && value[i] == '.') {
        double scale = 0.1;
        for (++i; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i, scale /= 10) {
            number += (value[i] - '0') * scale;
            any = true;
        }
    }
    // A sign or point with no digits, such as "-", reads as 0.
    if (!any) number = 0;
    if (negative) number = -number;
    // The comparison is exact, so any fraction left over refuses the value.
    for (int mode : {0, 1, 2, 4, 6, 7, 8})
        if (number == mode) return mode;
    return std::nullopt;
}

std::optional<bool> parseCrossFade(std::string_view value) {
    const std::string_view trimmed = trimBlanks(value);
    if (trimmed == "0") return false;
    if (trimmed == "1") return true;
    return std::nullopt;
}

std::string aboutText(std::string_view value) {
    std::string text(value);
    for (char& c : text)
        if (c == '|') c = '\r';
    return text;
}

std::string applyFileRule(std::string_view value, std::string_view tempFolder) {
    // Only the leading "#" is removed; everything else is prefixed with the temp folder, which is
    // empty when nothing was unpacked.
    if (!value.empty() && value[0] == '#') return std::string(value.substr(1));
    return std::string(tempFolder) + std::string(value);
}

}  // namespace qv::menu
