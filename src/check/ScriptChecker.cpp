/*
 * Checks a menu script by reading it once as a ScriptVisitor, then judging the result the way the
 * menu would show it. While readScript runs, header, entry and note build one Section per header
 * and index the first of each key in firstOfKey_. Keys are checked as they are read; only items,
 * mode and about text are kept. check then checks every item once and walks the pages from
 * [Quvaro] through MENU commands, each in the look it inherits, and flags sections the walk never
 * reaches. add caps each kind of finding, and the findings are sorted by line; pages_ stays behind
 * for hasSection and page.
 */
#include "check/ScriptChecker.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "check/FindingWords.h"
#include "check/FontCoverage.h"
#include "check/LanguageMatch.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "script/ColorNames.h"
#include "script/ItemAction.h"
#include "script/ItemLayout.h"
#include "script/LanguagePage.h"
#include "script/ScriptKeys.h"

namespace qv::check {

namespace fs = std::filesystem;
namespace {

// An about text longer than this is measured by its start: it runs off the
// window long before.
constexpr size_t kKeptAboutBytes = 4096;

// The six fields of an item, in order: caption, info, status, command, icon, preview.
constexpr size_t kItemFields = 6;

// The first few control bytes of a text, for a finding.
std::string controlsOf(std::string_view line) {
    // Every byte is still scanned, but only the first four control bytes met are kept, in the
    // order they appear.
    std::string found;
    for (const char c : line)
        if (isControlByte(c) && found.size() < 4) found.push_back(c);
    return found;
}
}  // namespace

// An empty runFolder in the place means the script file's own folder stands in for it.
const std::filesystem::path& ScriptChecker::runFolder() const {
    return place_.runFolder.empty() ? place_.fileFolder : place_.runFolder;
}

// The first kShownPerKind (20) findings of a kind are stored. Later ones only raise the count,
// keep the line of the first hidden one, and note whether any hidden one was an error. For
// example, 25 "key" findings keep 20, and check later adds one summary line saying "and 5 more" at
// the 21st's line.
void ScriptChecker::add(const char* kind, int line, bool error, std::string text) {
    KindCount& counted = kinds_[kind];
    if (++counted.count > kShownPerKind) {
        if (counted.firstHidden == 0) counted.firstHidden = line;
        counted.error = counted.error || error;
        return;
    }
    findings_.push_back({line, error, std::move(text)});
}

// All per-script state is cleared first, so one checker can check several scripts in turn.
CheckStatus ScriptChecker::check(const std::filesystem::path& script, std::vector<Finding>& findings) {
    findings_.clear();
    kinds_.clear();
    said_.clear();
    std::error_code ec;
    // The script's folder, made absolute and canonical, lets ProgramJudge tell a program beside
    // the script from one found elsewhere.
    programs_.setScriptFolder(fs::weakly_canonical(fs::absolute(script, ec).parent_path(), ec));
    sections_.clear();
    firstOfKey_.clear();
    files_.clear();
    // readScript drives header, entry and note. Ended counts as a full read; a file that cannot be
    // opened or read yields no findings at all.
    switch (readScript(script.string(), *this, stop_)) {
        case ScriptRead::Read:
        case ScriptRead::Ended: break;
        case ScriptRead::OpenFailed:
        case ScriptRead::Failed: return CheckStatus::Unreadable;
        case ScriptRead::Stopped: return CheckStatus::Stopped;
    }

    const Section* main = findSection(kMainSection);
    if (!main) add("main", 1, true, "no [Quvaro] section: the menu does not start");
    else if (main->keyLines == 0) add("main", main->headerLine, true, "[Quvaro] has no key lines: the menu does not start");

    const Section* defaults = findSection(kDefaultSection);
    // Items of first sections are checked here, once each, whatever number of looks the page walk
    // later checks them in.
    for (const Section& section : sections_) {
        if (stopRequested()) return CheckStatus::Stopped;
        if (section.first)
            for (const ScriptEntry& item : section.items) checkItem(item);
    }
    // [Default] is applied first: its mode and about text are where the
    // main page starts from; its own items are held to its own mode.
    const Look start{defaults && defaults->mode ? *defaults->mode : 0, defaults ? &defaults->about : nullptr};
    if (defaults) checkShown(*defaults, start, false);
    // Language pages ([Quvaro.de]): shown wherever their base page is, to
    // users of their language, and leading where it leads.
    std::map<std::string, std::vector<const Section*>> languagePages;
    // Language pages are grouped under the lookup key of their base name, and only first sections
    // count.
    for (const Section& section : sections_)
        if (const auto name = languagePageName(section.name); section.first && name)
            languagePages[sectionLookupKey(name->base)].push_back(&section);
    // A null page or a page with no translations yields an empty list.
    const auto languagesOf = [&](const Section* page) {
        const auto found = page ? languagePages.find(page->key) : languagePages.end();
        return found == languagePages.end() ? std::vector<const Section*>{} : found->second;
    };
    for (const Section* page : languagesOf(defaults)) checkShown(*page, start, false);
    // Each language page is compared with the first section of its base name. A language page
    // whose base does not exist is not compared.
    for (const auto& [key, pages] : languagePages)
        if (const auto base = firstOfKey_.find(key); base != firstOfKey_.end())
            for (const Section* page : pages)
                for (const LanguageDifference& difference :
                     languagePageDifferences(sections_[base->second].name, sections_[base->second].items, page->name,
                                             page->headerLine, page->items))
                    add("language", difference.line, false, difference.text);

    // The pages as the menu shows them: reached from the main page through
    // MENU commands (a spacer's does nothing), each in the look of the page
    // shown before it where it sets none; a page reached along paths of
    // different looks is checked in each.
    std::set<std::string> reached;
    std::set<std::tuple<const Section*, int, const AboutText*>> shown;
    std::map<const Section*, int> looks;  // how many a page was checked in
    std::vector<std::pair<const Section*, Look>> open;
    // A stack-based walk. Each entry holds a page and the look of the page shown before it.
    if (main) open.emplace_back(main, start);
    while (!open.empty()) {
        if (stopRequested()) return CheckStatus::Stopped;
        auto [page, before] = open.back();
        open.pop_back();
        // The page's own mode and about text win; what it leaves unset comes from the look before
        // it.
        const Look look{page->mode.value_or(before.mode), page->about ? &page->about : before.about};
        reached.insert(page->key);
        // The page counts as reached even when it is skipped here. It is rechecked only in a
        // (mode, about) pair not yet seen, and at most kLooksPerPage times. A page with no mode
        // reached from pages in modes 1 and 2 is checked twice.
        if (looks[page] >= kLooksPerPage || !shown.emplace(page, look.mode, look.about).second) continue;
        ++looks[page];
        checkShown(*page, look, true);
        // Translations are pushed with the look before their base page, so they resolve their own
        // settings against the same predecessor.
        for (const Section* translated : languagesOf(page)) open.emplace_back(translated, before);
        for (const ScriptEntry& item : page->items) {
            if (item.isSpacer()) continue;
            const ItemAction action = itemAction(item.fields().command);
            if (action.kind != ItemAction::Kind::Menu) continue;
            // A MENU to a missing section pushes nothing; checkItem has already reported it.
            if (const Section* target = findSection(action.argument)) open.emplace_back(target, look);
        }
    }
    // Repeated sections, [Default], reached pages and [Default]'s own language pages are exempt.
    for (const Section& section : sections_) {
        const std::string& name = section.key;
        const auto languages = languagesOf(defaults);
        if (!section.first || &section == defaults || reached.count(name) ||
            std::find(languages.begin(), languages.end(), &section) != languages.end())
            continue;
        add("unreached", section.headerLine, false, "section [" + escapeControls(section.name) + "] is not reached from [Quvaro]");
        // Shown by no path: held to the look it would start from.
        checkShown(section, {section.mode.value_or(start.mode), section.about ? &section.about : start.about}, true);
    }
    // Summary lines go in after the walk, so they are not counted or capped themselves.
    for (const auto& [kind, counted] : kinds_)
        if (counted.count > kShownPerKind)
            findings_.push_back({counted.firstHidden, counted.error,
                                 "and " + std::to_string(counted.count - kShownPerKind) +
                                     " more findings like the ones above, from this line on, not shown"});

    // pages_ is a snapshot of the first sections, kept for hasSection and page after sections_ is
    // cleared below.
    pages_.clear();
    for (const auto& [key, index] : firstOfKey_) {
        const Section& section = sections_[index];
        pages_[key] = {section.keyLines, section.items.size(), section.mode};
    }
    // The sort is stable, so findings on the same line keep the order they were added in.
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    findings = std::move(findings_);
    sections_.clear();
    firstOfKey_.clear();
    files_.clear();
    return CheckStatus::Checked;
}

// Notes from the reader about the raw file, reported as warnings only.
void ScriptChecker::note(ScriptNote note, int line) {
    switch (note) {
        case ScriptNote::LongLine:
            add("long", line, false,
                "the line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes: the menu reads its first " +
                    std::to_string(kMaxScriptLineBytes) + " and drops the rest");
            break;
        case ScriptNote::ByteOrderMark:
            add("mark", line, false, "the file starts with a UTF-8 byte-order mark: the menu skips it, some tools do not");
            break;
    }
}

bool ScriptChecker::header(const SectionHeader& header) {
    Section section;
    section.headerLine = header.line;
    section.name = header.name;
    section.key = header.key;
    section.first = header.first;
    // Only the first section of a key is indexed. Later ones are still pushed, so their lines land
    // in sections_.back() and are counted.
    if (header.first) firstOfKey_.emplace(header.key, sections_.size());
    // A header that is not closed is shown without the closing bracket, as written.
    const std::string shown = "[" + header.name + (header.problem == SectionHeader::Problem::NotClosed ? "" : "]");
    switch (header.problem) {
        case SectionHeader::Problem::NotClosed:
            add("header", header.line, true, "header " + inQuotes(shown) + " is not just [NAME] (a closing ']' and nothing after it): no MENU command can open it");
            break;
        case SectionHeader::Problem::BlanksInside:
            add("blanks", header.line, true, "header " + inQuotes(shown) + " has blanks inside its brackets: no MENU command can open it");
            break;
        case SectionHeader::Problem::None:
            if (!header.first)
                add("again", header.line, false, "section [" + escapeControls(header.name) + "] comes again: the menu reads only the first");
            break;
    }
    sections_.push_back(std::move(section));
    return true;
}

// Each line of a section, whether key or item, and whether or not the section is a repeat, raises
// keyLines. Only first sections keep items and have their keys checked.
bool ScriptChecker::entry(const SectionHeader*, const ScriptEntry& entry) {
    switch (entry.place) {
        case ScriptEntry::Place::BeforeSections:
            add("before", entry.line, false, "line before the first section is ignored");
            return true;
        case ScriptEntry::Place::PastFullPage:
            // droppedLine makes the "full" warning appear once per section, at the first line past
            // the 31st item.
            if (Section& section = sections_.back(); section.droppedLine == 0) {
                section.droppedLine = entry.line;
                add("full", entry.line, false, "the page already has 31 items: this line and the rest of the section are ignored");
            }
            return true;
        case ScriptEntry::Place::Page: break;
    }
    Section& section = sections_.back();
    ++section.keyLines;
    if (!section.first) return true;
    if (entry.isItem()) section.items.push_back(entry);
    else checkKey(section, entry);
    return true;
}

// The first section of that name, as the menu finds it.
const ScriptChecker::Section* ScriptChecker::findSection(std::string_view name) const {
    // An empty lookup key matches no section, as in the menu.
    const std::string key = sectionLookupKey(name);
    if (key.empty()) return nullptr;
    const auto found = firstOfKey_.find(key);
    return found == firstOfKey_.end() ? nullptr : &sections_[found->second];
}

// A page's items held to the look it is shown in: how many its mode shows
// and, for a page of its own, whether its texts fit. A finding that two
// looks share is made once.
void ScriptChecker::checkShown(const Section& section, const Look& look, bool page) {
    // said_ holds (line, text) pairs for the whole check, so a finding shared by two looks of a
    // page is added once.
    const auto once = [&](const char* kind, int line, bool error, std::string text) {
        if (said_.emplace(line, text).second) add(kind, line, error, std::move(text));
    };
    const int limit = itemLimit(look.mode);
    // items[limit] is the first item not shown. With limit 8 and 10 items, the finding points at
    // the ninth item's line.
    if (section.items.size() > static_cast<size_t>(limit))
        once("limit", section.items[static_cast<size_t>(limit)].line, true,
             "layout mode " + std::to_string(look.mode) + " shows " + std::to_string(limit) +
                 " items: this item and the ones after it are not shown");
    if (!page) return;  // [Default]: not a page of its own
    // An empty about text, used when no section in the chain sets one.
    static const AboutText kNoAbout;
    for (const LayoutFinding& finding :
         checkPageLayout(look.mode, section.items, look.about ? *look.about : kNoAbout, probes_.textWidth))
        once("layout", finding.line, false, finding.text);
}

void ScriptChecker::checkKey(Section& section, const ScriptEntry& entry) {
    const std::string& key = entry.key;
    const std::string& value = entry.value;
    const int line = entry.line;
    const ScriptKey* known = entry.known;
    if (!known) {
        // An unknown key that starts like a comment gets its own hint, and returns before the
        // spelling suggestion.
        for (std::string_view mark : {"#", ";", "//"})
            if (key.starts_with(mark)) {
                add("key", line, false, "a line starting with " + inQuotes(mark) +
                                            " is no comment: comments start with \\\\ (two backslashes); it is ignored "
                                            "as unknown key " + inQuotes(key));
                return;
            }
        // Built once per process and reused for every unknown key.
        static const std::vector<std::string_view> names = keyNames();
        add("key", line, false, "unknown key " + inQuotes(key) + " is ignored" + didYouMean(key, names));
        return;
    }
    switch (known->kind) {
        case KeyKind::Colour:
            if (!entry.number) {
                static const std::vector<std::string_view> words(colourWords().begin(), colourWords().end());
                add("colour", line, true, "colour " + inQuotes(value) + " is neither a colour name nor a number: " + key +
                                              " is ignored" + didYouMean(value, words) + " (the names: " + colourList() +
                                              "; the numbers 0 to 15; or #RRGGBB)");
            }
            break;
        case KeyKind::Mode:
            // Each valid ITEMALIGNMODE overwrites the last; an invalid one leaves the earlier mode
            // in force.
            if (entry.number) section.mode = *entry.number;
            else add("mode", line, true, "layout mode " + inQuotes(value) + " is not one the menu knows (" + layoutModeList() + ")");
            break;
        case KeyKind::Switch:
            if (!entry.number) add("crossfade", line, true, key + " takes 0 or 1, not " + inQuotes(value));
            break;
        case KeyKind::Picture: checkFile(value, line, false); break;
        case KeyKind::Music: checkFile(value, line, true); break;
        case KeyKind::Text:
            // Measured with the page; a finding names only its start.
            if (key == "ABOUTTEXT") section.about.emplace(line, value.substr(0, kKeptAboutBytes));
            break;
        case KeyKind::Item: break;
    }
    // A text key's text as shown (items are checked in checkItem).
    const std::string shown = known->kind == KeyKind::Text ? value : std::string();
    if (std::any_of(shown.begin(), shown.end(), isControlByte))
        add("control", line, false,
            "the text holds control bytes (" + escapeControls(controlsOf(shown)) + "): the menu leaves them out of what it shows");
    checkFont(shown, line);
}

// Characters of a text shown (a key's, or an item's caption, info and
// status) that no font here draws.
void ScriptChecker::checkFont(const std::string& shown, int line) {
    // The undrawn probe is optional; with none given, or an empty text, fonts are not checked.
    if (probes_.undrawn && !shown.empty())
        if (const std::vector<char32_t> undrawn = probes_.undrawn(shown); !undrawn.empty())
            add("font", line, false, "no font on this machine draws characters of the text (" + undrawnWords(undrawn));
}

void ScriptChecker::checkItem(const ScriptEntry& item) {
    if (item.isSpacer()) return;
    const int line = item.line;
    const size_t fields = item.fieldCount();
    const ItemFields parts = item.fields();
    // Caption, info and status are probed as one text, so one finding covers all three.
    checkFont(parts.caption + parts.info + parts.status, line);
    // Too few or too many fields is a warning. Only the too-many case explains which fields the
    // menu picks.
    if (fields != kItemFields) {
        std::string text = "item has " + std::to_string(fields) + " fields, not 6 (caption|info|status|command|icon|preview)";
        // Past the sixth, what the menu takes for the icon and the preview
        // may be another field than meant: said, with what it drops.
        if (fields > kItemFields)
            text += ": the menu takes " + inQuotes(parts.icon) + " as the icon and " + inQuotes(parts.preview) +
                    " as the preview, and drops the rest";
        add("fields", line, false, std::move(text));
    }
    checkFile(parts.icon, line, false);
    checkFile(parts.preview, line, false);
    const std::string& command = parts.command;
    // Greyed on purpose: it takes no hover, so its status text and preview
    // never show (its info text still describes it to screen readers).
    if (trimBlanks(command).empty()) {
        // With a field count other than 6, status and preview may hold other fields' text, so they
        // are judged only at exactly 6.
        if (fields == kItemFields)
            for (const auto& [field, name] : {std::pair{&ItemFields::status, "status"}, std::pair{&ItemFields::preview, "preview"}})
                if (!trimBlanks(parts.*field).empty())
                    add("greyed", line, false, std::string("the item's ") + name + " is never shown: the item has no command");
        return;
    }
    const ItemAction action = itemAction(command);
    switch (action.kind) {
        case ItemAction::Kind::None:
            add("command", line, true, "command " + inQuotes(command) + " is not one the menu knows (MENU, RUN, INF, QUIT): the item does nothing");
            break;
        case ItemAction::Kind::Quit: break;
        case ItemAction::Kind::Menu: {
            if (!findSection(action.argument)) {
                // A near name is looked for only for the findings shown.
                std::string hint;
                // The count is taken before add raises it, so a hint is built only for findings
                // that will be shown. The 20th gets one (count 19); the 21st, hidden, does not.
                if (kinds_["menu"].count < kShownPerKind) {
                    std::vector<std::string_view> names;
                    names.reserve(firstOfKey_.size());
                    for (const auto& [name, index] : firstOfKey_) names.push_back(name);
                    hint = didYouMean(sectionLookupKey(action.argument), names, "[", "]");
                }
                add("menu", line, true, "MENU names section [" + escapeControls(trimBlanks(action.argument)) + "], which does not exist" + hint);
            }
            break;
        }
        // runArguments splits the RUN text into words, program first, for ProgramJudge.
        case ItemAction::Kind::Run: programs_.run(runArguments(action.argument), line); break;
        case ItemAction::Kind::Inf: programs_.inf(action.argument, line); break;
    }
}

void ScriptChecker::checkFile(const std::string& value, int line, bool music) {
    // Nothing is looked up for an empty name, or for a name starting with '#'.
    if (value.empty() || value[0] == '#') return;  // nothing named, or a path of the user's machine
    for (const FileJudge::Verdict& verdict : files_.judge(value, music)) add(verdict.kind, line, verdict.error, verdict.text);
}

// Reads pages_, so it answers only after a check; before one it is false.
bool ScriptChecker::hasSection(std::string_view name) const {
    const std::string key = sectionLookupKey(name);
    return !key.empty() && pages_.count(key) > 0;
}

// Returns the snapshot of the first section, or nullopt when the name has no key or no such
// section was read.
std::optional<ScriptChecker::PageSeen> ScriptChecker::page(std::string_view name) const {
    const std::string key = sectionLookupKey(name);
    const auto found = key.empty() ? pages_.end() : pages_.find(key);
    if (found == pages_.end()) return std::nullopt;
    return found->second;
}

// For example, "menu.def:12: error: TEXT". Control bytes in the file name are escaped.
std::string formatFinding(const std::string& file, const Finding& finding) {
    return escapeControls(file) + ":" + std::to_string(finding.line) + (finding.error ? ": error: " : ": warning: ") +
           finding.text;
}

}  // namespace qv::check
