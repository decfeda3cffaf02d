// Fuzzes the menu script readers: the section reader over a whole file, the
// key values it hands on, and the creator's scan of each line for file names.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "creator/ScriptScanner.h"
#include "menu/ColorNames.h"
#include "menu/MenuScript.h"
#include "menu/ScriptValues.h"
#include "platform/AsciiText.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int fd = scriptFd();
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    if (size > 0 && pwrite(fd, text.data(), size, 0) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    for (const char* section : {"Default", "Quvaro", " tools "}) useSection(qv::menu::readSection(path, section));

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
