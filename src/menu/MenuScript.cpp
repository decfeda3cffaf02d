#include "menu/MenuScript.h"

#include <cstdio>
#include <memory>

#include "platform/AsciiText.h"
#include "platform/LineReader.h"
#include "platform/FileHandle.h"

namespace qv::menu {
namespace {

}  // namespace

std::string prepareLine(std::string_view raw) {
    const size_t comment = raw.find("\\\\");
    if (comment != std::string_view::npos) raw = raw.substr(0, comment);
    return std::string(trimBlanks(raw));
}

KeyLine splitKeyLine(std::string_view prepared) {
    const size_t equals = prepared.find('=');
    KeyLine line;
    line.key = toUpperAscii(trimBlanks(prepared.substr(0, equals)));
    if (equals != std::string_view::npos) line.value = std::string(prepared.substr(equals + 1));
    return line;
}

SectionRead readSection(const std::string& scriptFile, std::string_view menuName) {
    SectionRead result;
    const std::string_view name = trimBlanks(menuName);
    if (name.empty()) {
        result.status = SectionRead::Status::BlankName;
        return result;
    }
    qv::FileHandle file(std::fopen(scriptFile.c_str(), "rb"));
    if (!file) {
        result.status = SectionRead::Status::OpenFailed;
        return result;
    }
    const std::string target = "[" + toUpperAscii(name) + "]";
    LineReader reader(file.get());
    std::string raw;
    for (;;) {
        const LineReader::Status status = reader.next(raw);
        if (status != LineReader::Status::Line) return result;  // NotFound
        if (toUpperAscii(trimBlanks(raw)) == target) break;
    }
    result.status = SectionRead::Status::Empty;
    int items = 0;
    for (;;) {
        const LineReader::Status status = reader.next(raw);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Error) {
            if (!result.lines.empty()) result.status = SectionRead::Status::FailedAfterKey;
            return result;
        }
        const std::string prepared = prepareLine(raw);
        if (!prepared.empty() && prepared[0] == '[') break;
        if (prepared.empty()) continue;
        result.lines.push_back(splitKeyLine(prepared));
        result.status = SectionRead::Status::Complete;
        const std::string& key = result.lines.back().key;
        if ((key == "ITEM" || key == "MENU") && ++items == kMaxItems) break;
    }
    return result;
}

}  // namespace qv::menu
