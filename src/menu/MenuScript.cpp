/*
 * Reads one named section of a menu script by passing a visitor to readScript that ignores
 * everything up to the matching header and stops reading where the section ends. readSection then
 * sorts the outcome into a status. The possible outcomes are a blank name, an unopenable file, no
 * matching header, a header with no key lines, or a read failure after key lines.
 */
#include "menu/MenuScript.h"

#include "platform/AsciiText.h"

namespace qv::menu {
namespace {

// Keeps the key lines of the first section of one name, and ends the
// reading where that section ends.
class OneSection : public ScriptVisitor {
public:
    explicit OneSection(std::string key) : key_(std::move(key)) {}

    bool header(const SectionHeader& header) override {
        // Once the section has been found, the next header ends the reading.
        if (found_) return false;
        found_ = header.first && header.key == key_;
        return true;
    }
    bool entry(const SectionHeader*, const ScriptEntry& entry) override {
        if (!found_) return true;
        // Any entry that is not on the page ends the section.
        if (entry.place != ScriptEntry::Place::Page) return false;
        lines_.push_back(entry);
        // The item that brings the count to kMaxItems is kept, and then reading stops.
        return !(entry.isItem() && ++items_ == kMaxItems);
    }

    bool found() const { return found_; }
    std::vector<ScriptEntry> takeLines() { return std::move(lines_); }

private:
    std::string key_;
    bool found_ = false;
    int items_ = 0;
    std::vector<ScriptEntry> lines_;
};

}  // namespace

SectionRead readSection(const std::string& scriptFile, std::string_view menuName) {
    SectionRead result;
    if (trimBlanks(menuName).empty()) {
        result.status = SectionRead::Status::BlankName;
        return result;
    }
    OneSection section(sectionLookupKey(menuName));
    const ScriptRead read = readScript(scriptFile, section);
    if (read == ScriptRead::OpenFailed) {
        result.status = SectionRead::Status::OpenFailed;
        return result;
    }
    // The status defaults to NotFound, so the result is returned unchanged.
    if (!section.found()) return result;  // NotFound
    result.lines = section.takeLines();
    using Status = SectionRead::Status;
    // With no lines the status is Empty even if the read failed, so FailedAfterKey always means at
    // least one key line came before the failure.
    if (result.lines.empty()) result.status = Status::Empty;
    else result.status = read == ScriptRead::Failed ? Status::FailedAfterKey : Status::Complete;
    return result;
}

}  // namespace qv::menu
