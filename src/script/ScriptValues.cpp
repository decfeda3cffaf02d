#include "script/ScriptValues.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/AsciiText.h"
#include "script/ItemLayout.h"

namespace qv {

std::optional<int> parseAlignMode(std::string_view value) {
    // A lenient numeric read: blanks skipped, an optional sign, digits, an
    // optional fraction and an optional exponent; the number ends at the
    // first character that cannot continue it, and no number reads as 0.
    const auto digitAt = [&](size_t at) { return at < value.size() && std::isdigit(static_cast<unsigned char>(value[at])); };
    size_t i = value.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    std::string number;
    if (value[i] == '+' || value[i] == '-') number += value[i++];
    bool any = false;
    for (; digitAt(i); ++i, any = true) number += value[i];
    if (i < value.size() && value[i] == '.') {
        number += value[i++];
        for (; digitAt(i); ++i, any = true) number += value[i];
    }
    if (!any) return 0;
    if (i < value.size() && (value[i] == 'e' || value[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < value.size() && (value[j] == '+' || value[j] == '-')) exponent += value[j++];
        if (digitAt(j)) {
            for (; digitAt(j); ++j) exponent += value[j];
            number += exponent;
        }
    }
    // strtod rounds correctly: 0.7E1 is exactly 7.
    const double read = std::strtod(number.c_str(), nullptr);
    for (const LayoutMode& mode : layoutModes())
        if (read == mode.number) return mode.number;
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

}  // namespace qv
