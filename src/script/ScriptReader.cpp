/*
 * Drives the single pass over a menu script. A LineReader yields raw lines, and each one is
 * prepared. A line starting with "[" becomes a SectionHeader and goes to the visitor's header
 * callback. Any other non-empty line becomes a ScriptEntry with its place and goes to the entry
 * callback. The loop keeps the current header, the keys of closed headers seen so far, and the
 * current section's item count, which each header resets. Either callback can end the pass by
 * returning false.
 */
#include "script/ScriptReader.h"

#include <algorithm>
#include <unordered_set>

#include "platform/AsciiText.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"

namespace qv {
namespace {

constexpr int kLinesBetweenStopChecks = 4096;
// The line bound the header promises must be the one the LineReader actually applies.
static_assert(kMaxScriptLineBytes == LineReader::kMaxLineBytes);

SectionHeader headerOf(std::string_view raw, int line) {
    SectionHeader header;
    header.line = line;
    const std::string_view trimmed = trimBlanks(raw);
    // The menu's own header rule decides which name opens it.
    const std::optional<std::string> key = sectionHeaderKey(raw);
    // An unclosed header keeps its text after "[" as its name ("[Tools" gives "Tools") and an
    // empty key, so no MENU can open it.
    if (!key) {
        header.name = std::string(trimmed.substr(1));
        header.problem = SectionHeader::Problem::NotClosed;
        return header;
    }
    header.name = std::string(trimmed.substr(1, trimmed.size() - 2));
    header.key = *key;
    // A key that trimming would change has blanks inside: "[ Two ]" gives key " TWO ", which no
    // lookup key "TWO" matches.
    if (*key != sectionLookupKey(*key)) header.problem = SectionHeader::Problem::BlanksInside;
    return header;
}

}  // namespace

// Builds an entry from a prepared key line. An unknown key leaves known null and number unset; a
// known key without a parser also leaves number unset.
ScriptEntry scriptEntry(std::string_view prepared, int line, ScriptEntry::Place place) {
    KeyLine split = splitKeyLine(prepared);
    ScriptEntry entry;
    entry.line = line;
    entry.key = std::move(split.key);
    entry.value = std::move(split.value);
    entry.known = findScriptKey(entry.key);
    if (entry.known && entry.known->number) entry.number = entry.known->number(entry.value);
    entry.place = place;
    return entry;
}

// Counts "|" plus one: "Quit|QUIT" gives 2, an empty value gives 1, and "A|b|c|QUIT|icon.png||x"
// gives 7.
size_t ScriptEntry::fieldCount() const { return static_cast<size_t>(std::count(value.begin(), value.end(), '|')) + 1; }

std::vector<std::string> ScriptEntry::namedFiles() const {
    // An empty field names no file, and neither does a "#" path.
    const auto isFileValue = [](const std::string& text) { return !text.empty() && text[0] != '#'; };
    std::vector<std::string> names;
    // A line with an unknown key names no files, whatever its value.
    if (!known) return names;
    if (known->kind == KeyKind::Item) {
        const ItemFields parts = fields();
        // The icon and then the preview; the same name in both fields is listed twice.
        for (const std::string& field : {parts.icon, parts.preview})
            if (isFileValue(field)) names.push_back(field);
    } else if (known->kind == KeyKind::Picture || known->kind == KeyKind::Music) {
        if (isFileValue(value)) names.push_back(value);
    }
    return names;
}

ScriptRead readScript(std::FILE* file, ScriptVisitor& visitor, const StopToken& stop) {
    LineReader reader(file, stop);
    // Holds the keys of closed headers. A later "[quvaro]" after "[Quvaro]" has the same key,
    // QUVARO, so it gets first = false.
    std::unordered_set<std::string> seenKeys;
    std::optional<SectionHeader> section;
    int items = 0;
    std::string raw;
    for (int number = 1;; ++number) {
        if (number % kLinesBetweenStopChecks == 0 && stop.requested()) return ScriptRead::Stopped;
        switch (reader.next(raw)) {
            case LineReader::Status::Line: break;
            case LineReader::Status::End: return ScriptRead::Read;
            case LineReader::Status::Error: return ScriptRead::Failed;
            case LineReader::Status::Stopped: return ScriptRead::Stopped;
        }
        // A long line is cut by the LineReader; the note is given before the line is handled.
        if (reader.lastLineCut()) visitor.note(ScriptNote::LongLine, number);
        if (number == 1 && reader.hadByteOrderMark()) visitor.note(ScriptNote::ByteOrderMark, 1);
        const std::string prepared = prepareScriptLine(raw);
        if (startsSection(prepared)) {
            section = headerOf(raw, number);
            // Unclosed headers are never first and are not recorded, so they cannot shadow a later
            // closed header of the same name.
            section->first = section->problem != SectionHeader::Problem::NotClosed && seenKeys.insert(section->key).second;
            // Every header, unclosed ones included, starts a fresh item count.
            items = 0;
            if (!visitor.header(*section)) return ScriptRead::Ended;
            continue;
        }
        // Blank and comment-only lines reach no visitor callback.
        if (prepared.empty()) continue;
        using Place = ScriptEntry::Place;
        // The count stops at 31 because only Page items raise it. So the 32nd item, and every line
        // after it up to the next header, is PastFullPage.
        const Place place = !section ? Place::BeforeSections : items == kMaxItems ? Place::PastFullPage : Place::Page;
        const ScriptEntry entry = scriptEntry(prepared, number, place);
        if (place == Place::Page && entry.isItem()) ++items;
        // The pointer refers to the reader's own header and is valid only during the call.
        if (!visitor.entry(section ? &*section : nullptr, entry)) return ScriptRead::Ended;
    }
}

// A path that cannot be opened as a regular file gives OpenFailed without calling the visitor.
ScriptRead readScript(const std::string& path, ScriptVisitor& visitor, const StopToken& stop) {
    const FileHandle file = openRegularFile(path);
    if (!file) return ScriptRead::OpenFailed;
    return readScript(file.get(), visitor, stop);
}

}  // namespace qv
