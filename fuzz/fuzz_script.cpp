// Fuzzes the one reading of menu scripts and its users: the menu's section
// reader and page rules, the checker, and the files the creator would pack.
// No line is lost: the line reader gives exactly the text's lines (ended by
// CR, CR LF or LF, each kept to its first 64 KiB), and a section holds every
// key line of its body up to the next header or the 31st item. The checker
// reads the same bytes (without trying pictures or music), each finding
// names a line of them, and its view of every page (whether it opens, its
// key lines, items and layout mode) is the menu's.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "check/ScriptChecker.h"
#include "menu/FileRule.h"
#include "menu/MenuPage.h"
#include "menu/MenuScript.h"
#include "platform/AsciiText.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"
#include "script/ScriptReader.h"

namespace {

// The script lives in a memory file that the reader opens by its /proc name.
int scriptFd() {
    static const int fd = memfd_create("script", 0);
    return fd;
}

// The page the menu builds from a section, checked against the checker's view of it.
void checkPage(const std::string& path, const std::string& name, const qv::check::ScriptChecker& checker) {
    const qv::menu::SectionRead read = qv::menu::readSection(path, name);
    const std::optional<qv::check::ScriptChecker::PageSeen> seen = checker.page(name);
    using Status = qv::menu::SectionRead::Status;
    FUZZ_CHECK(seen.has_value() == (read.status != Status::NotFound && read.status != Status::BlankName));
    if (!seen) return;
    const qv::menu::PageKeys keys = qv::menu::readPageKeys(read.lines, "/tmp/X.QVI/");
    FUZZ_CHECK(seen->keyLines == read.lines.size());
    FUZZ_CHECK(seen->items == keys.items.size());
    FUZZ_CHECK(seen->mode == keys.alignMode);
    (void)qv::menu::layoutPage(keys.alignMode.value_or(0), keys.items, "/tmp/X.QVI/");
}

// The text's lines, split the plain way, each kept to the reader's bound.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start, qv::LineReader::kMaxLineBytes));
            break;
        }
        lines.push_back(text.substr(start, std::min(end - start, qv::LineReader::kMaxLineBytes)));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// What a section must hold, from the plain split.
std::vector<qv::ScriptEntry> expectedSection(const std::vector<std::string>& lines, const std::string& name) {
    const std::string header = "[" + qv::toUpperAscii(qv::trimBlanks(name)) + "]";
    std::vector<qv::ScriptEntry> keys;
    size_t i = 0;
    while (i < lines.size() && qv::toUpperAscii(qv::trimBlanks(lines[i])) != header) ++i;
    int items = 0;
    for (++i; i < lines.size(); ++i) {
        const std::string prepared = qv::prepareScriptLine(lines[i]);
        if (!prepared.empty() && prepared[0] == '[') break;
        if (prepared.empty()) continue;
        keys.push_back(qv::scriptEntry(prepared));
        if (keys.back().isItem() && ++items == qv::kMaxItems) break;
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int fd = scriptFd();
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    if (size > 0 && pwrite(fd, text.data(), size, 0) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::vector<std::string> lines = linesOf(text);
    // A byte-order mark at the start is no part of the first line.
    if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF")) lines[0].erase(0, 3);
    {
        qv::FileHandle file = qv::openRegularFile(path);
        FUZZ_CHECK(file);
        qv::LineReader reader(file.get());
        std::string line;
        for (const std::string& expected : lines) {
            FUZZ_CHECK(reader.next(line) == qv::LineReader::Status::Line);
            FUZZ_CHECK(line == expected);
        }
        FUZZ_CHECK(reader.next(line) == qv::LineReader::Status::End);
    }
    for (const char* section : {"Default", "Quvaro", " tools "}) {
        const qv::menu::SectionRead read = qv::menu::readSection(path, section);
        const std::vector<qv::ScriptEntry> expected = expectedSection(lines, section);
        FUZZ_CHECK(read.lines.size() == expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            FUZZ_CHECK(read.lines[i].key == expected[i].key && read.lines[i].value == expected[i].value &&
                       read.lines[i].number == expected[i].number);
    }

    std::vector<qv::check::Finding> findings;
    qv::check::ScriptChecker checker({"/nonexistent", false, {}}, {});
    FUZZ_CHECK(checker.check(path, findings) == qv::check::CheckStatus::Checked);
    // The checker's "this section exists" is the menu's, for the usual names
    // and for whatever each header-like line holds between its brackets.
    std::vector<std::string> names{"Default", "Quvaro", " tools "};
    for (const std::string& line : lines)
        if (qv::startsSection(qv::prepareScriptLine(line)) && names.size() < 16) {
            std::string inner(qv::trimBlanks(line).substr(1));
            if (!inner.empty() && inner.back() == ']') inner.pop_back();
            names.push_back(inner);
        }
    for (const std::string& name : names) checkPage(path, name, checker);
    for (const qv::check::Finding& finding : findings)
        FUZZ_CHECK(finding.line >= 1 && static_cast<size_t>(finding.line) <= std::max<size_t>(lines.size(), 1));

    // The files the creator would pack: those of every key line, wherever it stands.
    struct Named : qv::ScriptVisitor {
        bool entry(const qv::SectionHeader*, const qv::ScriptEntry& entry) override {
            for (std::string& name : entry.namedFiles()) files.push_back(std::move(name));
            return true;
        }
        std::vector<std::string> files;
    } named;
    FUZZ_CHECK(qv::readScript(path, named) == qv::ScriptRead::Read);
    std::vector<std::string> expected;
    for (const std::string& line : lines) {
        const std::string prepared = qv::prepareScriptLine(line);
        if (prepared.empty() || prepared[0] == '[') continue;
        for (std::string& name : qv::scriptEntry(prepared).namedFiles()) expected.push_back(std::move(name));
    }
    FUZZ_CHECK(named.files == expected);
    return 0;
}
