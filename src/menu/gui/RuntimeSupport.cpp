/*
 * Points Qt at the plugin and font folders inside the runtime folder beside the program, when they
 * exist. Plugins must be set before the application object exists, fonts after it.
 */
#include "menu/gui/RuntimeSupport.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QString>

#include "platform/RuntimeFolder.h"

namespace fs = std::filesystem;

namespace qv::menu {
namespace {

const QString kMetricFamily = QStringLiteral("Liberation Sans");
const QString kLayoutFamily = QStringLiteral("Arial");

QString qtPath(const fs::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

void useRuntimePlugins(const fs::path& programFile) {
    const fs::path plugins = runtimeFolderBeside(programFile) / kRuntimePluginFolder;
    std::error_code ec;
    // Replaces Qt's library paths rather than adding to them, so only these plugins load.
    if (fs::is_directory(plugins, ec)) QCoreApplication::setLibraryPaths({qtPath(plugins)});
}

void useRuntimeFonts(const fs::path& programFile) {
    const fs::path fonts = runtimeFolderBeside(programFile) / kRuntimeFontFolder;
    std::error_code ec;
    // The fonts the medium's builder added (texts in scripts the system may
    // lack): always, so that they come before the system's.
    for (fs::directory_iterator it(fonts / kAddedFontFolder, ec), end; !ec && it != end; it.increment(ec))
        QFontDatabase::addApplicationFont(qtPath(it->path()));
    ec.clear();
    // The bundled .ttf fonts are loaded only when the system lacks the metric family, and the
    // substitution for Arial is added only when Arial is missing too.
    if (!fs::is_directory(fonts, ec) || QFontDatabase::hasFamily(kMetricFamily)) return;
    for (fs::directory_iterator it(fonts, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".ttf") QFontDatabase::addApplicationFont(qtPath(it->path()));
    if (!QFontDatabase::hasFamily(kLayoutFamily)) QFont::insertSubstitution(kLayoutFamily, kMetricFamily);
}

}  // namespace qv::menu
