#pragma once
// The one reading of a menu script. Every line is read once, in order, and
// handed on as what it is: a section header (with the name a MENU command
// opens it by, and whether it is the first of that name, the one the menu
// reads), or a key line, its key found in the key table and its value
// already read by that key's parser, placed in its section (or before the
// first, or past a page's 31st item, where the menu ignores it). The menu
// builds its pages from it, the checker checks it, and the creator, the
// preview and the medium walk the files and commands it names; nothing else
// reads script lines. Memory stays that of one line and the headers' names:
// what else is kept is the caller's choice.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StopToken.h"
#include "script/ScriptKeys.h"
#include "script/ScriptLine.h"

namespace qv {

// The most items a page holds: the 31st item line ends its section.
inline constexpr int kMaxItems = 31;
// A longer line is cut to its first this many bytes (the rest is dropped).
inline constexpr size_t kMaxScriptLineBytes = 64 * 1024;
// The page a menu opens on, and the keys every page starts from.
inline constexpr std::string_view kMainSection = "Quvaro";
inline constexpr std::string_view kDefaultSection = "Default";

struct SectionHeader {
    int line = 0;      // 1-based
    std::string name;  // as written between the brackets (after "[" when not closed)
    // What a MENU command names it by (upper case, blanks inside kept); no
    // command can open a header whose key is empty or has blanks inside.
    std::string key;
    enum class Problem { None, NotClosed, BlanksInside };
    Problem problem = Problem::None;
    bool first = true;  // the first closed header of its key: the one the menu reads
};

struct ScriptEntry {
    enum class Place { Page, BeforeSections, PastFullPage };
    int line = 0;
    std::string key;                   // upper case
    std::string value;                 // as written
    const ScriptKey* known = nullptr;  // none: no such key
    std::optional<int32_t> number;     // a colour, mode or switch as its parser read it
    Place place = Place::Page;

    bool isItem() const { return known && known->kind == KeyKind::Item; }
    // An item's fields (the first six; missing ones empty), how many its
    // value has, and whether it is a spacer (no caption, or "-").
    ItemFields fields() const { return splitItemFields(value); }
    size_t fieldCount() const;
    bool isSpacer() const { return isSpacerItem(value); }
    // The files the line names as written: an item's icon and preview, a
    // file key's value; "#" paths are not files of the menu's.
    std::vector<std::string> namedFiles() const;
};

// A key line (comment cut, blanks trimmed) as the reader hands it on.
ScriptEntry scriptEntry(std::string_view prepared, int line = 0, ScriptEntry::Place place = ScriptEntry::Place::Page);

enum class ScriptNote { LongLine, ByteOrderMark };

class ScriptVisitor {
public:
    virtual ~ScriptVisitor() = default;
    // Each returns false to end the reading there. section: the header the
    // entry stands under; none before the first.
    virtual bool header(const SectionHeader&) { return true; }
    virtual bool entry(const SectionHeader* /*section*/, const ScriptEntry&) { return true; }
    virtual void note(ScriptNote, int /*line*/) {}
};

enum class ScriptRead {
    Read,        // to the end
    Ended,       // the visitor ended it
    OpenFailed,  // not a regular file that opens
    Failed,      // a read error
    Stopped,
};
// The file stays open for the caller; the stop is asked every few thousand
// lines and within long ones.
ScriptRead readScript(std::FILE* file, ScriptVisitor& visitor, const StopToken& stop = {});
ScriptRead readScript(const std::string& path, ScriptVisitor& visitor, const StopToken& stop = {});

}  // namespace qv
