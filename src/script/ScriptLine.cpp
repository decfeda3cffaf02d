/*
 * Implements the line syntax of menu scripts. It cuts comments and trims blanks, splits a key line
 * at its first "=", and splits an item value at "|" into six named fields. It also drops control
 * bytes from shown text and recognises section headers. The reader prepares each line first; the
 * key-line and item helpers take that prepared text, while header recognition works on the raw
 * line.
 */
#include "script/ScriptLine.h"

#include "platform/AsciiText.h"

namespace qv {

std::string prepareScriptLine(std::string_view raw) {
    const size_t comment = raw.find("\\\\");
    if (comment != std::string_view::npos) raw = raw.substr(0, comment);
    return std::string(trimBlanks(raw));
}

std::string withoutControls(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (!isControlByte(c)) kept.push_back(c);
    return kept;
}

bool isControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A tab is kept; for example, form feed (0x0C), NUL and DEL are dropped.
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

KeyLine splitKeyLine(std::string_view prepared) {
    const size_t equals = prepared.find('=');
    KeyLine line;
    // With no "=", substr(0, npos) takes the whole line, so "TITLE" gives key "TITLE" and an empty
    // value.
    line.key = toUpperAscii(trimBlanks(prepared.substr(0, equals)));
    if (equals != std::string_view::npos) line.value = std::string(prepared.substr(equals + 1));
    return line;
}

bool isSpacerItem(std::string_view value) {
    // With no "|" at all, the whole value is the caption; "-|x|y" is a spacer because only the
    // first field counts.
    const std::string_view caption = value.substr(0, value.find('|'));
    return caption.empty() || caption == "-";
}

ItemFields splitItemFields(std::string_view value) {
    ItemFields fields;
    // The pointer order is the order of the fields in the line.
    std::string* const inOrder[] = {&fields.caption, &fields.info, &fields.status,
                                    &fields.command, &fields.icon, &fields.preview};
    size_t start = 0;
    for (std::string* field : inOrder) {
        const size_t bar = value.find('|', start);
        *field = std::string(value.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        // "A|b|c|QUIT|icon.png||x" fills all six fields, leaves the preview empty and drops "x";
        // "Quit|QUIT" stops after two and leaves the other four empty.
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return fields;
}

std::optional<std::string> sectionHeaderKey(std::string_view raw) {
    const std::string_view line = trimBlanks(raw);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return toUpperAscii(line.substr(1, line.size() - 2));
}

// "  Two " looks up "TWO", so a MENU argument with outer blanks still finds "[Two]".
std::string sectionLookupKey(std::string_view name) { return toUpperAscii(trimBlanks(name)); }

// Only the first byte is checked, so an unclosed "[Tools" still ends the section before it.
bool startsSection(std::string_view prepared) { return !prepared.empty() && prepared[0] == '['; }

}  // namespace qv
