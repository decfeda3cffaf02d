/*
 * Decides which files the runtime folder on the medium gets: the listed Qt plugins, every shared
 * library that they and the menu need outside the system base, the libraries the menu opens
 * itself, two fonts and their licence. systemRuntimeSources collects where these live on this
 * system. planRuntime turns those sources and a library-listing function into a RuntimePlan of
 * source-to-destination copies plus what is missing or unresolved. addCarriedFonts then appends
 * chosen fonts to that plan, checking their names against everything already in it.
 */
#include "medium/RuntimePlan.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <map>

#include "medium/RuntimeBase.h"
#include "music/SoundLibraryNames.h"
#include "platform/AsciiText.h"
#include "platform/CommandRunner.h"
#include "platform/FileHandle.h"
#include "platform/RuntimeFolder.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

// Each is looked for at pluginFolder/folder/file and copied to folder/file under the runtime's
// plugin folder. A missing one is reported by that relative name and does not stop planning.
constexpr std::array kPlugins{
    PluginFile{"platforms", "libqxcb.so"},
    PluginFile{"xcbglintegrations", "libqxcb-glx-integration.so"},
    PluginFile{"xcbglintegrations", "libqxcb-egl-integration.so"},
    PluginFile{"platforms", "libqwayland-generic.so"},
    PluginFile{"platforms", "libqwayland-egl.so"},
    PluginFile{"wayland-shell-integration", "libxdg-shell.so"},
    PluginFile{"wayland-decoration-client", "libbradient.so"},
    PluginFile{"wayland-graphics-integration-client", "libqt-plugin-wayland-egl.so"},
    PluginFile{"imageformats", "libqgif.so"},
    PluginFile{"imageformats", "libqico.so"},
    PluginFile{"imageformats", "libqjpeg.so"},
};

// Captions are bold, labels regular.
constexpr std::array<std::string_view, 2> kFontFiles{"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"};
// Searched in this order, for each font separately; the first folder holding the file wins, so the
// two fonts may come from different folders.
constexpr std::array<std::string_view, 4> kFontFolders{
    "/usr/share/fonts/truetype/liberation",  // Debian, Ubuntu
    "/usr/share/fonts/liberation-sans",      // Fedora
    "/usr/share/fonts/liberation",           // openSUSE
    "/usr/share/fonts/TTF",                  // Arch
};

// The first of these that exists is copied as the fonts' licence.
constexpr std::array<std::string_view, 3> kFontLicences{
    "/usr/share/doc/fonts-liberation/copyright",            // Debian, Ubuntu
    "/usr/share/licenses/liberation-fonts-common/LICENSE",  // Fedora
    "/usr/share/licenses/ttf-liberation/LICENSE",           // Arch
};

// Largest listing accepted from the loader: a few hundred lines at most.
constexpr size_t kMaxListing = 1 << 20;

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Where the dynamic loader finds a library by name, as the menu's own
// request for it would (the menu's runtime folder aside).
fs::path loaderPathOf(std::string_view soname) {
    // This loads the library into the running process itself; RTLD_LOCAL keeps its symbols from
    // serving later lookups. A failed load yields an empty path, which planRuntime reports as
    // unresolved.
    void* handle = dlopen(std::string(soname).c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return {};
    fs::path path;
    link_map* map = nullptr;
    // The link map's l_name is the path the loader actually opened.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
    dlclose(handle);
    return path;
}

}  // namespace

std::span<const PluginFile> menuPlugins() { return kPlugins; }
std::span<const std::string_view> menuFontFiles() { return kFontFiles; }
std::span<const std::string_view> fontFolders() { return kFontFolders; }
std::span<const std::string_view> fontLicenceFiles() { return kFontLicences; }

RuntimeSources systemRuntimeSources(const fs::path& pluginFolder) {
    RuntimeSources sources{pluginFolder, {}, {}, {}};
    for (std::string_view folder : kFontFolders) sources.fontFolders.emplace_back(folder);
    for (std::string_view licence : kFontLicences) sources.fontLicences.emplace_back(licence);
    // Every sound library is listed, found or not, so a failed lookup reaches the plan as an empty
    // path.
    for (std::string_view library : music::kSoundLibraryNames)
        sources.openedLibraries.push_back({std::string(library), loaderPathOf(library)});
    return sources;
}

std::optional<LoaderListing> listWithLoader(const fs::path& file) {
    // ldd lists the whole dependency tree, so listing each scanned file once also finds indirect
    // libraries. Any failure gives nullopt, and parseLoaderListing reads the rest.
    const CommandResult listed = runCommand({"ldd", file.string()}, true, kMaxListing);
    if (!listed.succeeded()) return std::nullopt;
    return parseLoaderListing(listed.output);
}

RuntimePlan planRuntime(const fs::path& menuProgram, const RuntimeSources& sources, const ListLibraries& list) {
    RuntimePlan plan;
    const fs::path runtime(kRuntimeFolderName);
    // The menu first, then the plugins found, then the opened libraries; each is listed below in
    // that order.
    std::vector<fs::path> scanned{menuProgram};
    std::vector<RuntimeFile> plugins;
    for (const PluginFile& plugin : kPlugins) {
        const fs::path source = sources.pluginFolder / plugin.folder / plugin.file;
        const fs::path destination = runtime / kRuntimePluginFolder / plugin.folder / plugin.file;
        if (!isRegularFile(source)) {
            plan.missing.push_back((fs::path(plugin.folder) / plugin.file).string());
            continue;
        }
        scanned.push_back(source);
        plugins.push_back({RuntimeFile::Kind::Plugin, source, destination});
    }

    // emplace keeps the first path seen for a name, so a library reached from several files is
    // copied once, from where it was first found. base serves as a sorted set of names.
    std::map<std::string, fs::path> bundled;  // by name: one copy each, sorted
    std::map<std::string, bool> base;
    for (const OpenedLibrary& library : sources.openedLibraries) {
        if (library.path.empty()) {
            plan.unresolved.push_back(library.soname + " (opened by the menu)");
            continue;
        }
        scanned.push_back(library.path);
        if (inRuntimeBase(library.soname))
            base[library.soname] = true;
        else
            bundled.emplace(library.soname, library.path);
    }
    for (const fs::path& file : scanned) {
        const std::optional<LoaderListing> listing = list(file);
        // One file the loader cannot list ends planning. plan.unlisted names it and plan.files is
        // still empty, while missing and unresolved keep what was found so far.
        if (!listing) {
            plan.unlisted = file;
            return plan;
        }
        for (const std::string& name : listing->missing)
            plan.unresolved.push_back(name + " (needed by " + file.filename().string() + ")");
        for (const ResolvedLibrary& library : listing->libraries) {
            if (inRuntimeBase(library.soname))
                base[library.soname] = true;
            else
                bundled.emplace(library.soname, library.path);
        }
    }
    for (const auto& [name, source] : bundled)
        plan.files.push_back({RuntimeFile::Kind::Library, source, runtime / name});
    for (const auto& [name, used] : base) plan.baseLibraries.push_back(name);
    plan.files.insert(plan.files.end(), plugins.begin(), plugins.end());

    for (std::string_view font : kFontFiles) {
        std::optional<fs::path> found;
        for (const fs::path& folder : sources.fontFolders)
            if (isRegularFile(folder / font)) {
                found = folder / font;
                break;
            }
        if (found)
            plan.files.push_back({RuntimeFile::Kind::Font, *found, runtime / kRuntimeFontFolder / font});
        else
            plan.missing.emplace_back(font);
    }
    const fs::path licenceDestination = runtime / kRuntimeFontFolder / kFontLicenceName;
    auto licence = std::find_if(sources.fontLicences.begin(), sources.fontLicences.end(), isRegularFile);
    if (licence != sources.fontLicences.end())
        plan.files.push_back({RuntimeFile::Kind::Font, *licence, licenceDestination});
    else
        plan.missing.push_back("the font's licence");
    return plan;
}

std::string addCarriedFonts(RuntimePlan& plan, const std::vector<std::string>& fonts) {
    const std::filesystem::path folder =
        std::filesystem::path(kRuntimeFolderName) / kRuntimeFontFolder / kAddedFontFolder;
    // The first failing font's sentence is returned at once; fonts before it stay in the plan, and
    // an empty string means all were added.
    for (const std::string& font : fonts) {
        const std::filesystem::path path(font);
        const std::string extension = toLowerAscii(path.extension().string());
        // Checks run in order: the file must open as a regular file, then its lowercased extension
        // must be a font's, so Font.TTF passes.
        if (!openRegularFile(path)) return font + ": no such font file, or not a plain file";
        if (extension != ".ttf" && extension != ".otf" && extension != ".ttc")
            return font + ": is no TrueType or OpenType font (.ttf, .otf, .ttc)";
        const std::filesystem::path destination = folder / path.filename();
        // Compared without case against every planned destination, fonts added earlier in this
        // call included, so a/Sans.ttf and b/sans.TTF clash.
        for (const RuntimeFile& file : plan.files)
            if (equalsIgnoringCase(file.destination.string(), destination.string()))
                return font + ": another font of that name is carried already";
        plan.files.push_back({RuntimeFile::Kind::Font, path, destination});
    }
    return {};
}

}  // namespace qv::medium
