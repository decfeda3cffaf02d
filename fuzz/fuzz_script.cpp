// Fuzzes the menu script readers: the section reader over a whole file, the
// key values it hands on, and the creator's scan of each line for file names.
// No line is lost: the line reader gives exactly the text's lines (ended by
// CR, CR LF or LF, each kept to its first 64 KiB), and a section holds every key line of its body up to
// the next header or the 31st item. The script checker reads the same bytes
// (without trying pictures or music) and each finding names a line of them.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "check/ScriptChecker.h"
#include "creator/ScriptScanner.h"
#include "menu/ColorNames.h"
#include "menu/MenuScript.h"
#include "menu/ScriptValues.h"
#include "platform/AsciiText.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"
#include "script/ScriptLine.h"

namespace {

// The script lives in a memory file that the reader opens by its /proc name.
int scriptFd() {
    static const int fd = memfd_create("script", 0);
    return fd;
}

void useSection(const qv::menu::SectionRead& read) {
    for (const qv::KeyLine& line : read.lines) {
        (void)qv::menu::ColorFromName(line.value);
        (void)qv::menu::parseAlignMode(line.value);
        (void)qv::menu::parseCrossFade(line.value);
        (void)qv::menu::aboutText(line.value);
        (void)qv::menu::applyFileRule(line.value, "/tmp/X.QVI/");
        (void)qv::splitItemFields(qv::menu::storedItemLine(line.value));
    }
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
std::vector<qv::KeyLine> expectedSection(const std::vector<std::string>& lines, const std::string& name) {
    const std::string header = "[" + qv::toUpperAscii(qv::trimBlanks(name)) + "]";
    std::vector<qv::KeyLine> keys;
    size_t i = 0;
    while (i < lines.size() && qv::toUpperAscii(qv::trimBlanks(lines[i])) != header) ++i;
    int items = 0;
    for (++i; i < lines.size(); ++i) {
        const std::string prepared = qv::prepareScriptLine(lines[i]);
        if (!prepared.empty() && prepared[0] == '[') break;
        if (prepared.empty()) continue;
        keys.push_back(qv::splitKeyLine(prepared));
        if (qv::isItemKey(keys.back().key) && ++items == qv::menu::kMaxItems) break;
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
        const std::vector<qv::KeyLine> expected = expectedSection(lines, section);
        FUZZ_CHECK(read.lines.size() == expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            FUZZ_CHECK(read.lines[i].key == expected[i].key && read.lines[i].value == expected[i].value);
        useSection(read);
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
    for (const std::string& name : names) {
        const qv::menu::SectionRead read = qv::menu::readSection(path, name);
        const bool menuFinds = read.status != qv::menu::SectionRead::Status::NotFound &&
                               read.status != qv::menu::SectionRead::Status::BlankName;
        FUZZ_CHECK(checker.hasSection(name) == menuFinds);
    }
    for (const qv::check::Finding& finding : findings)
        FUZZ_CHECK(finding.line >= 1 && static_cast<size_t>(finding.line) <= std::max<size_t>(lines.size(), 1));

    // The creator's view of the same bytes, line by line.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = qv::toUpperAscii(qv::prepareScriptLine(std::string_view(text).substr(start, end - start)));
        (void)qv::creator::ScriptScanner::namesInLine(line);
        start = end + 1;
    }
    return 0;
}
