/*
 * Builds, inside a temporary folder, a source tree (the script and the two files it names) and a
 * tools tree standing for the menu program and its libraries, plugins, fonts and licences. It also
 * builds a MediumSetup whose callbacks read the fixture's flags, so a test sets flags and then
 * calls medium. medium runs runMediumProgram with captured output and returns the status and the
 * error text. expectRefusedUntouched snapshots every file, runs a refused command and checks that
 * the status, the message, the listing and every byte are as expected. The files are written while
 * the members are built, before any test body runs.
 */
#pragma once
// The medium writer's test fixture: a script with its files, a fake menu
// program with libraries, plugins, fonts and licences, and a setup whose
// loader listing, strip and licence lookup are fakes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "medium/MediumRun.h"
#include "platform/RuntimeFolder.h"
#include "support/RecordingSink.h"
#include "support/TempDir.h"

namespace qv::test {

namespace fs = std::filesystem;
using qv::medium::LoaderListing;

// The script names back.png and icon.png, and makeSource writes both. The item's sixth field is
// empty.
inline constexpr char kScript[] = "[Quvaro]\nBACKPICTURE=back.png\nITEM=Go|info|status|QUIT|icon.png|\n";

inline std::string text(const fs::path& file) {
    const auto bytes = readFile(file);
    return std::string(bytes.begin(), bytes.end());
}

// Keeps only the permission bits, and a file that cannot be stat'ed reads as 0.
inline unsigned modeOf(const fs::path& file) {
    struct stat info {};
    return stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// What a folder holds, by relative path.
inline std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    // Sorted so that comparisons do not depend on the order in which the folder is walked.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// SOURCE_DATE_EPOCH set for a scope.
struct Epoch {
    // Overwrites any value present and unsets the variable on leaving. Copying is deleted so that
    // only one object unsets it.
    explicit Epoch(const char* value) { setenv("SOURCE_DATE_EPOCH", value, 1); }
    ~Epoch() { unsetenv("SOURCE_DATE_EPOCH"); }
    Epoch(const Epoch&) = delete;
    Epoch& operator=(const Epoch&) = delete;
};

struct Ran {
    int status;
    std::string err;
};

// Open to the tables and the forked runs below, which prepare it.
class MediumRunTest : public testing::Test {
public:
    // here is built from makeSource's result, so source and tools, declared before it, already
    // hold their paths when the files are written.
    MediumRunTest() : source(dir.path() / "src"), tools(dir.path() / "tools"), here(makeSource()) {}

    fs::path makeSource() {
        dir.write("src/menu.def", kScript);
        dir.write("src/back.png", "a background");
        dir.write("src/icon.png", "an icon");
        dir.write("tools/quvaro", "the menu program");
        dir.write("tools/libs/libQt6Core.so.6", "core library");
        dir.write("tools/libs/libQt6XcbQpa.so.6", "xcb library");
        dir.write("tools/libs/libsound.so.1", "sound library");
        dir.write("tools/libs/libcodec.so.2", "codec library");
        // One file for each plugin and font that the medium code lists, so the tree keeps up with
        // those tables.
        for (const auto& plugin : qv::medium::menuPlugins())
            dir.write("tools/plugins/" + std::string(plugin.folder) + "/" + std::string(plugin.file), "plugin");
        for (std::string_view font : qv::medium::menuFontFiles()) dir.write("tools/fonts/" + std::string(font), "font");
        dir.write("tools/fonts/LICENSE", "licence");
        dir.write("tools/doc/qt/copyright", "Qt's terms");
        return source;
    }

    qv::medium::MediumSetup setup() {
        qv::medium::MediumSetup setup;
        setup.programFolder = tools;
        // With soundMissing set, the entry for libsound.so.1 gets an empty path instead of the
        // file.
        setup.sources = {tools / "plugins",
                         {tools / "fonts"},
                         {tools / "no-licence", tools / "fonts/LICENSE"},
                         {{"libsound.so.1", soundMissing ? fs::path() : tools / "libs/libsound.so.1"}}};
        // Every file lists libc. The program lists the core library, libsound lists the codec and
        // any other file lists the xcb library. unlistable makes the listing fail, and a non-empty
        // missingLibrary is added to every listing.
        setup.listLibraries = [this](const fs::path& file) -> std::optional<LoaderListing> {
            if (unlistable) return std::nullopt;
            LoaderListing listing;
            listing.libraries.push_back({"libc.so.6", "/lib/x86_64-linux-gnu/libc.so.6"});
            if (file.filename() == "quvaro")
                listing.libraries.push_back({"libQt6Core.so.6", tools / "libs/libQt6Core.so.6"});
            else if (file.filename() == "libsound.so.1")
                listing.libraries.push_back({"libcodec.so.2", tools / "libs/libcodec.so.2"});
            else
                listing.libraries.push_back({"libQt6XcbQpa.so.6", tools / "libs/libQt6XcbQpa.so.6"});
            if (!missingLibrary.empty()) listing.missing.push_back(missingLibrary);
            return listing;
        };
        // Every call is counted, and onStrip runs before the failure check, so a test can act
        // during a strip even when the strip fails. A successful strip writes "stripped " followed
        // by the source's text.
        setup.strip = [this](const fs::path& from, const fs::path& to) {
            ++strips;
            if (onStrip) onStrip();
            if (stripFails) return false;
            std::ofstream(to, std::ios::binary) << "stripped " << text(from);
            return true;
        };
        // Every runtime file is the one package's, but the codec is nobody's when asked.
        setup.licences = [this](const std::vector<fs::path>& files) {
            // Every file is credited to the single "qt" source, and the codec goes to unowned only
            // when codecUnowned is set.
            qv::medium::LicenceSources sources{{{"qt", tools / "doc/qt/copyright"}}, {}};
            for (const fs::path& file : files)
                if (codecUnowned && file.filename() == "libcodec.so.2") sources.unowned.push_back(file);
            return sources;
        };
        // Only xdg-open is reported as found on the path.
        setup.onPath = [](std::string_view program) { return program == "xdg-open"; };
        setup.checkScript = checkScript;
        return setup;
    }

    // The callback ignores the parsed command line and builds a new setup from the flags as they
    // are at that moment.
    Ran medium(std::vector<std::string> arguments) {
        std::ostringstream out, err;
        const int status =
            qv::medium::runMediumProgram(arguments, sink, out, err, [this](const qv::medium::MediumCommandLine&) { return setup(); });
        return {status, err.str()};
    }

    qv::test::TempDir dir;
    fs::path source, tools;
    qv::test::ScopedCurrentDir here;
    qv::test::RecordingSink sink;
    bool unlistable = false, stripFails = false, soundMissing = false, codecUnowned = false;
    std::string missingLibrary;
    int strips = 0;
    std::function<void()> onStrip;
    std::function<int(const std::string&)> checkScript;  // none: the script is not checked
};

// A refused run: what prepares it, its arguments and the words of its message.
struct Refusal {
    const char* name;
    std::function<void(MediumRunTest&)> prepare;
    std::vector<std::string> arguments;
    const char* message;
};
inline void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// Exit 2, the message, and every file exactly as before: nothing written.
inline void expectRefusedUntouched(MediumRunTest& test, const Refusal& refusal) {
    // Preparation runs first, so the snapshot includes what it writes. Folders are compared only
    // through the listing, and regular files byte for byte.
    refusal.prepare(test);
    const auto before = listing(test.dir.path());
    std::map<std::string, std::vector<uint8_t>> contents;
    for (const std::string& name : before)
        if (fs::is_regular_file(test.dir.path() / name)) contents[name] = readFile(test.dir.path() / name);
    const Ran ran = test.medium(refusal.arguments);
    EXPECT_EQ(ran.status, medium::kExitFailure);
    EXPECT_NE(ran.err.find(refusal.message), std::string::npos) << ran.err;
    EXPECT_EQ(listing(test.dir.path()), before);
    for (const auto& [name, bytes] : contents) EXPECT_EQ(readFile(test.dir.path() / name), bytes) << name;
}

}  // namespace qv::test
