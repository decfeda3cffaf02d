/*
 * Reads an INI-style classes file under the user's configuration folder, in which a section named
 * by a key path holds its default value on an "@" line. infInstallCommand chains two such lookups
 * to find the install command for .INF files.
 */
#include "platform/ClassesRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/AsciiText.h"
#include "platform/LineReader.h"
#include "platform/FileHandle.h"

namespace qv {
std::filesystem::path classesRegistryFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // An unset or empty XDG_CONFIG_HOME falls back to HOME/.config, and with HOME unset as well
    // the path is relative.
    if (config && *config) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home ? home : "") / ".config";
    }
    return base / "quvaro" / "classes.ini";
}

std::optional<std::string> registryDefaultValue(const std::filesystem::path& file, std::string_view keyPath) {
    qv::FileHandle in = openRegularFile(file);
    if (!in) return std::nullopt;
    LineReader reader(in.get());
    std::string line;
    bool inSection = false;
    while (reader.next(line) == LineReader::Status::Line) {
        const std::string_view text = trimBlanks(line);
        if (!text.empty() && text.front() == '[' && text.back() == ']') {
            // Section names match without regard to case, and each header line resets inSection,
            // so a later section with the same name is searched as well.
            inSection = equalsIgnoringCase(text.substr(1, text.size() - 2), keyPath);
            continue;
        }
        // text is trimmed and at least two bytes long, so the part after "@" is never empty once
        // trimmed.
        if (inSection && text.size() >= 2 && text[0] == '@' && trimBlanks(text.substr(1)).front() == '=') {
            // "@=value" and "@ = value" alike: blanks around the value are not part of it.
            const std::string_view afterAt = trimBlanks(text.substr(1));
            return std::string(trimBlanks(afterAt.substr(1)));
        }
    }
    return std::nullopt;
}

std::string infInstallCommand(const std::filesystem::path& file) {
    const auto fileClass = registryDefaultValue(file, ".INF");
    if (!fileClass || fileClass->empty()) return {};
    // The .INF default names a class, and the install command sits under that class: a class of
    // "SomeClass" reads section [SomeClass\Shell\Install\Command]. If either lookup finds nothing,
    // the result is an empty string.
    return registryDefaultValue(file, *fileClass + "\\Shell\\Install\\Command").value_or("");
}

}  // namespace qv
