#pragma once
// Which files the runtime folder of a medium holds: every shared library the
// menu program, the libraries it opens itself and its Qt plugins load (as the
// dynamic loader resolves them) except the base, the plugins themselves and a
// font with Arial's metrics.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "medium/LoaderListing.h"

namespace qv::medium {

// A Qt plugin the menu loads: the window system's platforms (X11 and
// Wayland, with what they load in turn) and the picture formats.
struct PluginFile {
    std::string_view folder;
    std::string_view file;
};
std::span<const PluginFile> menuPlugins();

// The font files the menu's captions and labels use, where systems keep
// them, and where they keep the font's licence (which travels with it).
std::span<const std::string_view> menuFontFiles();
std::span<const std::string_view> fontFolders();
std::span<const std::string_view> fontLicenceFiles();
inline constexpr std::string_view kFontLicenceName = "LICENSE";

// A library the menu opens itself by name (the sound libraries): the
// loader's listing of the program does not name it. Where this system has
// it; an empty path when it has not.
struct OpenedLibrary {
    std::string soname;
    std::filesystem::path path;
};

// Where the runtime's files come from besides the loader's answers.
struct RuntimeSources {
    std::filesystem::path pluginFolder;  // Qt's plugins
    std::vector<std::filesystem::path> fontFolders;
    std::vector<std::filesystem::path> fontLicences;  // the first that exists is taken
    std::vector<OpenedLibrary> openedLibraries;       // carried with what they load in turn
};
RuntimeSources systemRuntimeSources(const std::filesystem::path& pluginFolder);

struct RuntimeFile {
    enum class Kind { Library, Plugin, Font };
    Kind kind = Kind::Library;
    std::filesystem::path source;
    std::filesystem::path destination;  // relative to the medium's root
};

struct RuntimePlan {
    std::vector<RuntimeFile> files;          // in a stable order: libraries by name, plugins, fonts
    std::vector<std::string> baseLibraries;  // base libraries the menu uses, by name
    std::vector<std::string> missing;        // plugins and fonts not found (the medium goes without)
    std::vector<std::string> unresolved;     // libraries the loader could not find: no medium
    std::optional<std::filesystem::path> unlisted;  // a file the loader could not list: no medium
};

// The loader's listing for one file; nothing when it could not be had.
using ListLibraries = std::function<std::optional<LoaderListing>(const std::filesystem::path&)>;

// The loader's own listing, through "ldd".
std::optional<LoaderListing> listWithLoader(const std::filesystem::path& file);

RuntimePlan planRuntime(const std::filesystem::path& menuProgram, const RuntimeSources& sources,
                        const ListLibraries& list);

// Adds the fonts --font names to the plan (into the runtime's fonts/added
// folder); why not, for a file that is no plain font file or a name that
// comes twice (empty: added).
std::string addCarriedFonts(RuntimePlan& plan, const std::vector<std::string>& fonts);

}  // namespace qv::medium
