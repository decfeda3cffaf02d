#include "menu/MenuScript.h"

#include <cstdio>
#include <memory>

#include "platform/AsciiText.h"
#include "platform/LineReader.h"
#include "platform/FileHandle.h"

namespace qv::menu {
SectionRead readSection(const std::string& scriptFile, std::string_view menuName) {
    SectionRead result;
    const std::string_view name = trimBlanks(menuName);
    if (name.empty()) {
        result.status = SectionRead::Status::BlankName;
        return result;
    }
    qv::FileHandle file = openRegularFile(scriptFile);
    if (!file) {
        result.status = SectionRead::Status::OpenFailed;
        return result;
    }
    const std::string target = sectionLookupKey(name);
    LineReader reader(file.get());
    std::string raw;
    for (;;) {
        const LineReader::Status status = reader.next(raw);
        if (status != LineReader::Status::Line) return result;  // NotFound
        if (sectionHeaderKey(raw) == target) break;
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
        const std::string prepared = prepareScriptLine(raw);
        if (startsSection(prepared)) break;
        if (prepared.empty()) continue;
        result.lines.push_back(splitKeyLine(prepared));
        result.status = SectionRead::Status::Complete;
        const std::string& key = result.lines.back().key;
        if (isItemKey(key) && ++items == kMaxItems) break;
    }
    return result;
}

}  // namespace qv::menu
