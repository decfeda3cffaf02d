/*
 * Watches the script and the files it names; once a save settles, it checks the script, writes the
 * findings to err_ and reloads the page shown. Watcher events go to changed(), which watches again
 * and starts the single-shot settle_ timer, whose timeout runs reload(). signatures() compared
 * with seen_ decides whether a folder event counts and whether a save came during a check or a
 * reload.
 */
#include "menu/gui/ScriptPreview.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "menu/MenuScript.h"
#include "menu/gui/frmMain.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"
#include "script/ScriptLine.h"

namespace qv::menu {
namespace fs = std::filesystem;

ScriptPreview::ScriptPreview(frmMain& window, PreviewMusic& music, std::string script, std::ostream& err,
                             check::CheckProbes probes)
    : window_(window), music_(music), script_(std::move(script)), err_(err), probes_(std::move(probes)) {
    // Single shot, started only when idle: the first event starts the 150 ms count, and later
    // events within it add nothing.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] { reload(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { changed(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A folder event fires for any file in it; only a changed signature of a tracked file
        // counts.
        if (signatures() != seen_) changed();
    });
    // A title set elsewhere loses the note, so it is put back; noteInTitle's own setWindowTitle
    // comes back here and returns at once, as the title then ends with the note.
    connect(&window_, &QWidget::windowTitleChanged, this, [this] { noteInTitle(); });
}

void ScriptPreview::start() {
    watch();
    seen_ = signatures();
    check();
    if (signatures() != seen_) changed();  // saved while it was checked
    noteInTitle();
}

// A file saved anew is watched again at once; the reload follows once the
// save has settled, counted from its first event.
void ScriptPreview::changed() {
    watch();
    if (!settle_.isActive()) settle_.start();
}

ScriptPreview::Signatures ScriptPreview::signatures() const {
    Signatures all;
    for (const std::string& file : files_) {
        struct stat info {};
        // A missing file still gets an entry with exists false, so its appearing later changes the
        // map.
        Signature& signature = all[file];
        if (stat(file.c_str(), &info) != 0) continue;
        signature = {true, static_cast<unsigned long long>(info.st_ino), static_cast<unsigned long long>(info.st_size),
                     static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
    }
    return all;
}

// The findings for the text as saved now.
void ScriptPreview::check() {
    std::error_code ec;
    std::vector<check::Finding> findings;
    check::ScriptChecker checker({fs::current_path(ec), false, {}}, probes_);
    if (checker.check(script_, findings) != check::CheckStatus::Checked) {
        // A script that cannot be checked gives one finding and no main page, so reload leaves the
        // page shown.
        findings = {{1, true, "the script cannot be read"}};
        mainPageFound_ = false;
    } else {
        mainPageFound_ = readSection(script_, kMainSection).hasKeys();
    }
    for (const check::Finding& finding : findings) err_ << check::formatFinding(script_, finding) << "\n";
    err_.flush();
    findings_ = static_cast<int>(findings.size());
    // 0 findings gives " (preview)", 1 gives " (preview: 1 finding)", 3 gives " (preview: 3
    // findings)".
    note_ = findings_ == 0 ? QStringLiteral(" (preview)")
                           : QStringLiteral(" (preview: %1 finding%2)").arg(findings_).arg(findings_ == 1 ? "" : "s");
}

void ScriptPreview::reload() {
    seen_ = signatures();
    check();
    if (mainPageFound_) {
        const std::string page = window_.state().pageName;
        const bool pageFound = !page.empty() && readSection(script_, page).hasKeys();
        // The default section is loaded first, as openMenu does, then the page; both run with
        // keepUnchanged on, so an unchanged music file is not restarted.
        music_.keepUnchanged(true);
        window_.LoadMenu(std::string(kDefaultSection));
        window_.LoadMenu(pageFound ? page : std::string(kMainSection));
        music_.keepUnchanged(false);
    }
    watch();  // files saved by renaming are new files: watched anew
    if (signatures() != seen_) changed();  // saved again while it reloaded
    noteInTitle();
}

// The script, the files it names and their folders.
void ScriptPreview::watch() {
    std::set<QString> paths{QString::fromStdString(script_)};
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    paths.insert(QString::fromStdString(fs::absolute(script_, ec).parent_path().string()));
    files_ = {script_};
    if (const FileHandle file = openRegularFile(script_)) {
        LineReader reader(file.get());
        std::string line;
        while (reader.next(line) == LineReader::Status::Line)
            for (const std::string& name : fileNamesInLine(toUpperAscii(prepareScriptLine(line)))) {
                const auto found = resolveExisting((here / pathFromScriptName(name)).string());
                if (!found) {  // its coming is a change too
                    files_.insert((here / pathFromScriptName(name)).string());
                    continue;
                }
                paths.insert(QString::fromStdString(found->string()));
                paths.insert(QString::fromStdString(found->parent_path().string()));
                files_.insert(found->string());
            }
    }
    QStringList missing;
    const QStringList watched = watcher_.files() + watcher_.directories();
    // Comparing with what the watcher lists now re-adds a path it dropped without adding a watched
    // one twice.
    for (const QString& path : paths)
        if (!watched.contains(path)) missing << path;
    if (!missing.isEmpty()) watcher_.addPaths(missing);
}

void ScriptPreview::noteInTitle() {
    QString title = window_.windowTitle();
    if (title.endsWith(note_)) return;
    // An old note, plain or with a count, is cut from its last occurrence before the new one goes
    // on: "Menu (preview: 2 findings)" becomes "Menu" plus note_.
    for (const QString& old : {QStringLiteral(" (preview)"), QStringLiteral(" (preview: ")}) {
        const qsizetype at = title.lastIndexOf(old);
        if (at >= 0) title.truncate(at);
    }
    window_.setWindowTitle(title + note_);
}

}  // namespace qv::menu
