#include "check/ScriptChecker.h"

#include <algorithm>
#include <map>
#include <set>

#include "menu/ColorNames.h"
#include "menu/ItemCommand.h"
#include "menu/ItemLayout.h"
#include "menu/MenuPage.h"
#include "menu/MenuScript.h"
#include "menu/ScriptValues.h"
#include "music/Module1.h"
#include "package/EntryName.h"
#include "package/PackageFormat.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"
#include "script/ScriptLine.h"

namespace qv::check {
namespace {

constexpr size_t kItemFields = 6;
const std::set<std::string> kColorKeys{"BACKCOLOR", "ABOUTCOLOR", "INFOBACKCOLOR", "INFOFORECOLOR", "ITEMCOLOR"};
const std::set<std::string> kPictureKeys{"TITLEICON", "BACKPICTURE", "NOPREVIEW"};
const std::set<std::string> kOtherKeys{"TITLE", "ABOUTTEXT", "ITEMALIGNMODE", "CROSSFADE", "MUSIC"};

std::string inQuotes(std::string_view text) { return "'" + escapeControls(text) + "'"; }


}  // namespace

// A section as the menu reads it: its key lines up to the next header or
// the 31st item; the first section of a name is the one read.
struct ScriptChecker::Section {
    std::string name;  // as written between the brackets
    std::string key;   // what the menu matches a name against; empty: none can
    int headerLine = 0;
    bool first = true;
    std::vector<std::pair<int, KeyLine>> keys;
    int droppedLine = 0;  // the first key line after a full page, if any
};

const std::filesystem::path& ScriptChecker::runFolder() const {
    return place_.runFolder.empty() ? place_.fileFolder : place_.runFolder;
}

void ScriptChecker::add(int line, bool error, std::string text) { findings_.push_back({line, error, std::move(text)}); }

CheckStatus ScriptChecker::check(const std::filesystem::path& script, std::vector<Finding>& findings) {
    findings_.clear();
    const FileHandle file = openRegularFile(script);
    if (!file) return CheckStatus::Unreadable;
    std::vector<Section> sections;
    std::set<std::string> seen;
    LineReader reader(file.get());
    std::string raw;
    int items = 0;
    for (int number = 1;; ++number) {
        const LineReader::Status status = reader.next(raw);
        if (status == LineReader::Status::Error) return CheckStatus::Unreadable;
        if (status == LineReader::Status::End) break;
        if (number == 1 && reader.hadByteOrderMark())
            add(1, false, "the file starts with a UTF-8 byte-order mark: the menu skips it, some tools do not");
        const std::string prepared = prepareScriptLine(raw);
        const std::string_view trimmed = trimBlanks(raw);
        if (startsSection(prepared)) {
            Section section;
            section.headerLine = number;
            // The menu's own header rule decides which name opens it.
            const std::optional<std::string> key = sectionHeaderKey(raw);
            section.name = key ? std::string(trimmed.substr(1, trimmed.size() - 2)) : std::string(trimmed.substr(1));
            section.key = key.value_or("");
            section.first = key && seen.insert(*key).second;
            if (!key)
                add(number, true, "header " + inQuotes(trimmed) + " is not just [NAME] (a closing ']' and nothing after it): no MENU command can open it");
            else if (*key != sectionLookupKey(*key))
                add(number, true, "header " + inQuotes(trimmed) + " has blanks inside its brackets: no MENU command can open it");
            else if (!section.first)
                add(number, false, "section [" + escapeControls(section.name) + "] comes again: the menu reads only the first");
            sections.push_back(std::move(section));
            items = 0;
            continue;
        }
        if (prepared.empty()) continue;
        if (sections.empty()) {
            add(number, false, "line before the first section is ignored");
            continue;
        }
        Section& section = sections.back();
        if (items == menu::kMaxItems) {
            if (section.droppedLine == 0) {
                section.droppedLine = number;
                add(number, false, "the page already has 31 items: this line and the rest of the section are ignored");
            }
            continue;
        }
        KeyLine key = splitKeyLine(prepared);
        if (isItemKey(key.key)) ++items;
        section.keys.emplace_back(number, std::move(key));
    }

    const auto find = [&](std::string_view name) { return findSection(sections, name); };
    const Section* main = find(menu::kMainSection);
    if (!main) add(1, true, "no [Quvaro] section: the menu does not start");
    else if (main->keys.empty()) add(main->headerLine, true, "[Quvaro] has no key lines: the menu does not start");

    const Section* defaults = find(menu::kDefaultSection);
    const int defaultMode = defaults ? layoutMode(*defaults, 0) : 0;
    for (const Section& section : sections)
        if (section.first) checkSection(section, sections, defaultMode);

    // Pages reached from the main page through MENU commands.
    std::set<std::string> reached;
    std::vector<const Section*> open;
    if (main) {
        reached.insert(main->key);
        open.push_back(main);
    }
    while (!open.empty()) {
        const Section* page = open.back();
        open.pop_back();
        for (const auto& [line, key] : page->keys) {
            if (!isItemKey(key.key)) continue;
            const menu::ItemAction action = menu::itemAction(splitItemFields(key.value)[3]);
            if (action.kind != menu::ItemAction::Kind::Menu) continue;
            const Section* target = find(action.argument);
            if (target && reached.insert(target->key).second) open.push_back(target);
        }
    }
    for (const Section& section : sections) {
        const std::string& name = section.key;
        if (section.first && name != sectionLookupKey(menu::kDefaultSection) && !reached.count(name))
            add(section.headerLine, false, "section [" + escapeControls(section.name) + "] is not reached from [Quvaro]");
    }

    sectionKeys_ = seen;
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    findings = std::move(findings_);
    return CheckStatus::Checked;
}

// The first section of that name, as the menu finds it.
const ScriptChecker::Section* ScriptChecker::findSection(const std::vector<Section>& sections, std::string_view name) {
    const std::string key = sectionLookupKey(name);
    if (key.empty()) return nullptr;
    for (const Section& s : sections)
        if (s.first && s.key == key) return &s;
    return nullptr;
}

// The layout mode a section sets (its last valid ITEMALIGNMODE), else fallback.
int ScriptChecker::layoutMode(const Section& section, int fallback) {
    int mode = fallback;
    for (const auto& [line, key] : section.keys)
        if (key.key == "ITEMALIGNMODE")
            if (const auto parsed = menu::parseAlignMode(key.value)) mode = *parsed;
    return mode;
}

void ScriptChecker::checkSection(const Section& section, const std::vector<Section>& sections, int defaultMode) {
    const int mode = layoutMode(section, defaultMode);
    const int limit = menu::itemLimit(mode);
    int items = 0;
    for (const auto& [line, key] : section.keys) {
        if (!isItemKey(key.key)) {
            checkKey(key.key, key.value, line);
            continue;
        }
        if (++items == limit + 1)
            add(line, false, "layout mode " + std::to_string(mode) + " shows " + std::to_string(limit) +
                                 " items: this item and the ones after it are not shown");
        checkItem(key.value, line, sections);
    }
}

void ScriptChecker::checkKey(const std::string& key, const std::string& value, int line) {
    if (kColorKeys.count(key)) {
        if (menu::ColorFromName(value) == menu::kNoColor)
            add(line, true, "colour " + inQuotes(value) + " is neither a colour name nor a number: " + key + " is ignored");
    } else if (key == "ITEMALIGNMODE") {
        if (!menu::parseAlignMode(value))
            add(line, true, "layout mode " + inQuotes(value) + " is not one the menu knows (0, 1, 2, 4, 6, 7 or 8)");
    } else if (key == "CROSSFADE") {
        if (!menu::parseCrossFade(value)) add(line, true, "CROSSFADE takes 0 or 1, not " + inQuotes(value));
    } else if (kPictureKeys.count(key)) {
        checkFile(value, line, false);
    } else if (key == "MUSIC") {
        checkFile(value, line, true);
    } else if (!kOtherKeys.count(key)) {
        add(line, false, "unknown key " + inQuotes(key) + " is ignored");
    }
}

void ScriptChecker::checkItem(const std::string& value, int line, const std::vector<Section>& sections) {
    const std::string caption = value.substr(0, value.find('|'));
    if (caption.empty() || caption == "-") return;  // a spacer
    const size_t fields = static_cast<size_t>(std::count(value.begin(), value.end(), '|')) + 1;
    if (fields != kItemFields)
        add(line, false, "item has " + std::to_string(fields) + " fields, not 6 (caption|info|status|command|icon|preview)");
    const ItemFields parts = splitItemFields(value);
    checkFile(parts[kIconField], line, false);
    checkFile(parts[kPreviewField], line, false);
    const std::string& command = parts[3];
    if (trimBlanks(command).empty()) return;  // greyed on purpose
    const menu::ItemAction action = menu::itemAction(command);
    switch (action.kind) {
        case menu::ItemAction::Kind::None:
            add(line, true, "command " + inQuotes(command) + " is not one the menu knows (MENU, RUN, INF, QUIT): the item does nothing");
            break;
        case menu::ItemAction::Kind::Quit: break;
        case menu::ItemAction::Kind::Menu: {
            if (!findSection(sections, action.argument)) add(line, true, "MENU names section [" + escapeControls(trimBlanks(action.argument)) + "], which does not exist");
            break;
        }
        case menu::ItemAction::Kind::Run: {
            const std::vector<std::string> arguments = menu::runArguments(action.argument);
            const bool inPackage =
                !arguments.empty() && (resolveExisting((place_.fileFolder / pathFromScriptName(arguments[0])).string()) ||
                                       resolveExisting((runFolder() / pathFromScriptName(arguments[0])).string()));
            if (arguments.empty() || (!inPackage && !(probes_.programFound && probes_.programFound(arguments[0]))))
                add(line, false, "program " + inQuotes(arguments.empty() ? "" : arguments[0]) + " is neither beside the menu nor on the PATH");
            break;
        }
        case menu::ItemAction::Kind::Inf: {
            const std::string& name = action.argument;
            if (!resolveExisting(menu::absoluteInfName(name, runFolder().string())))
                add(line, true, "INF file " + inQuotes(name) + " does not exist");
            break;
        }
    }
}

void ScriptChecker::checkFile(const std::string& value, int line, bool music) {
    if (value.empty() || value[0] == '#') return;  // nothing named, or a path of the user's machine
    const std::string stored = toUpperAscii(fileNamePart(value));
    if (stored.size() > package::kMaxNameLength || !package::isPlainFileName(stored)) {
        add(line, true, "a package cannot hold the name " + inQuotes(value));
        return;
    }
    const auto found = resolveExisting((place_.fileFolder / pathFromScriptName(value)).string());
    if (!found || !openRegularFile(*found)) {
        add(line, true, "file " + inQuotes(value) + " does not exist");
        return;
    }
    if (!place_.packaged && fileNamePart(value).size() != value.size())
        add(line, false, "file " + inQuotes(value) + " is packed as " + stored +
                             ", without its folder: the packed menu looks for it under the folder and does not find it");
    if (music) {
        if (music::Module1::musicFileType(found->string()) == music::Module1::FileType::None)
            add(line, true, "music " + inQuotes(value) + " is not a kind the menu plays (WAV, OGG, MP3, MOD, S3M, IT, XM)");
        else if (probes_.musicOpens && !probes_.musicOpens(found->string()))
            add(line, true, "music " + inQuotes(value) + " cannot be played");
    } else if (probes_.pictureDecodes && !probes_.pictureDecodes(found->string())) {
        add(line, true, "picture " + inQuotes(value) + " cannot be decoded");
    }
}

bool ScriptChecker::hasSection(std::string_view name) const {
    const std::string key = sectionLookupKey(name);
    return !key.empty() && sectionKeys_.count(key) > 0;
}

std::string formatFinding(const std::string& file, const Finding& finding) {
    return escapeControls(file) + ":" + std::to_string(finding.line) + (finding.error ? ": error: " : ": warning: ") +
           finding.text;
}

}  // namespace qv::check
