/*
 * Keeps the preview in step with a script on disk. Watch events go to changed(), which starts a
 * single-shot settle timer whose timeout calls check(true); check() copies the window's state into
 * a Job and runs checkOffThread on a worker thread, and checked() takes the result back on the
 * window's thread to print findings, refresh the watch and reload the pages. working_ and again_
 * keep one check running at a time and make a save that arrives during one start another.
 */
#include "preview/ScriptPreview.h"

#include <sys/stat.h>

#include <QMetaObject>
#include <filesystem>
#include <system_error>

#include "menu/MenuScript.h"
#include "menu/gui/PagePictures.h"
#include "menu/gui/frmMain.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "script/ItemAction.h"
#include "script/ScriptReader.h"

namespace qv::preview {
using namespace qv::menu;
namespace fs = std::filesystem;
namespace {

// Every file gets an entry, even one stat cannot find, so appearing or vanishing compares unequal;
// the time is in nanoseconds, e.g. 12 s and 500 ns give 12000000500.
ScriptPreview::Signatures signaturesOf(const std::set<std::string>& files) {
    ScriptPreview::Signatures all;
    for (const std::string& file : files) {
        struct stat info {};
        ScriptPreview::Signature& signature = all[file];
        if (stat(file.c_str(), &info) != 0) continue;
        signature = {true, static_cast<unsigned long long>(info.st_ino), static_cast<unsigned long long>(info.st_size),
                     static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
    }
    return all;
}

}  // namespace

ScriptPreview::ScriptPreview(frmMain& window, PreviewMusic& music, std::string script, std::ostream& err,
                             check::CheckProbes probes)
    : window_(window), music_(music), script_(std::move(script)), err_(err), probes_(std::move(probes)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] { check(true); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { changed(); });
    // A folder event counts only when a tracked file's signature differs from seen_; other files
    // in the folder are ignored.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (signatures() != seen_) changed();
    });
    connect(&window_, &QWidget::windowTitleChanged, this, [this] { noteInTitle(); });
}

ScriptPreview::~ScriptPreview() {
    // Setting quit_ trips the worker's stop token, so a running check returns early and the join
    // does not wait for the whole check.
    quit_ = true;
    if (worker_.joinable()) worker_.join();
}

void ScriptPreview::start() {
    // Until the first check reports, only the script is tracked; check(false) prints findings
    // without reloading the page the window already shows.
    files_ = {script_};
    watch({QString::fromStdString(script_)});
    check(false);
}

// The reload follows once the save has settled, counted from its first event.
void ScriptPreview::changed() {
    // During a check the event is only remembered; checked() calls changed() again once the result
    // is in.
    if (working_) again_ = true;
    else if (!settle_.isActive()) settle_.start();
}

ScriptPreview::Signatures ScriptPreview::signatures() const { return signaturesOf(files_); }

void ScriptPreview::check(bool reload) {
    if (working_) {
        again_ = true;
        return;
    }
    working_ = true;
    again_ = false;
    const MenuState& state = window_.state();
    // The page name, sections, alignment mode and picture size are copied here on the window's
    // thread, before the worker starts.
    const Job job{script_,
                  state.pageName,
                  state.tempFolder,
                  window_.sectionFor(std::string(kDefaultSection)),
                  window_.sectionFor(state.pageName),
                  window_.sectionFor(std::string(kMainSection)),
                  state.itemAlignMode,
                  window_.previewPixels()};
    if (worker_.joinable()) worker_.join();
    try {
        worker_ = std::thread([this, job, reload] {
            // The result is held by a shared_ptr so the queued functor carries a pointer rather
            // than a copy of the findings; QueuedConnection runs checked() on this object's
            // thread.
            auto result = std::make_shared<Checked>(checkOffThread(job));
            QMetaObject::invokeMethod(this, [this, result, reload] { checked(*result, reload); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        checked(checkOffThread(job), reload);  // no thread: on this one
    }
}

// The files named, the findings, whether the pages are there, and the
// page's pictures decoded into the window's store.
ScriptPreview::Checked ScriptPreview::checkOffThread(const Job& job) const {
    Checked result;
    const StopToken stop = StopToken::onFlag(quit_).alsoOn(StopToken::onStopSignals());
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    result.files = {job.script};
    result.watched = {QString::fromStdString(job.script),
                      QString::fromStdString(fs::absolute(job.script, ec).parent_path().string())};
    // The files every line names, found as the creator packs them, and the
    // programs and INF files the items start (the checker reads them too).
    class Named : public ScriptVisitor {
    public:
        Named(const fs::path& here, Checked& result) : here_(here), result_(result) {}
        bool entry(const SectionHeader*, const ScriptEntry& entry) override {
            for (const std::string& name : entry.namedFiles()) note(toUpperAscii(name));
            if (entry.isItem() && !entry.isSpacer()) {
                const ItemAction action = itemAction(entry.fields().command);
                if (action.kind == ItemAction::Kind::Inf) note(action.argument);
                if (action.kind == ItemAction::Kind::Run)
                    if (const std::vector<std::string> words = runArguments(action.argument); !words.empty())
                        note(words[0]);
            }
            return true;
        }

    private:
        void note(const std::string& name) {
            if (name.empty() || pathFromScriptName(name).is_absolute()) return;
            const std::string asWritten = (here_ / pathFromScriptName(name)).string();
            const auto found = resolver_.resolveExisting(asWritten);
            if (!found) {  // its coming is a change too
                // A missing file is tracked but not watched; its appearance shows up through the
                // signature comparison on a later folder event.
                result_.files.insert(asWritten);
                return;
            }
            result_.watched.insert(QString::fromStdString(found->string()));
            result_.watched.insert(QString::fromStdString(found->parent_path().string()));
            result_.files.insert(found->string());
        }

        const fs::path& here_;
        Checked& result_;
        CaseBlindResolver resolver_;  // each folder listed once: thousands of names stay linear
    } named(here, result);
    readScript(job.script, named, stop);
    // Signatures are taken after the names are read and before the checker runs, so a save during
    // the check makes checked() see a difference.
    result.seen = signaturesOf(result.files);
    result.languages = menu::scriptLanguages(job.script);

    check::ScriptChecker checker({here, false, {}}, probes_);
    checker.setStop(stop);
    switch (checker.check(job.script, result.findings)) {
        case check::CheckStatus::Checked: result.mainPageFound = readSection(job.script, kMainSection).hasKeys(); break;
        case check::CheckStatus::Unreadable: result.findings = {{1, true, "the script cannot be read"}}; break;
        case check::CheckStatus::Stopped: result.stopped = true; return result;
    }
    // Without a main page no pictures are decoded and checked() does not reload, so the last good
    // page stays.
    if (!result.mainPageFound) return result;
    result.pageFound = !job.page.empty() && readSection(job.script, job.page).hasKeys();
    // A page that is no longer in the script falls back to the main page's section.
    const std::string page = result.pageFound ? job.pageSection : job.mainSection;
    for (const PagePicture& picture : picturesOfPages(job.script, {job.defaultSection, page}, job.mode,
                                                      job.tempFolder, job.previewPixels)) {
        if (stop.requested()) break;
        window_.picturesAhead().put(picture, decodePicture(picture.path, nullptr, {nullptr, 0, picture.fit, stop}));
    }
    return result;
}

void ScriptPreview::checked(const Checked& result, bool reload) {
    working_ = false;
    // A stopped check changes nothing: no findings are printed, and files_, seen_ and the title
    // stay as they were.
    if (result.stopped) return;
    for (const check::Finding& finding : result.findings) err_ << check::formatFinding(script_, finding) << "\n";
    err_.flush();
    findings_ = static_cast<int>(result.findings.size());
    // The languages the script has, told when they change, with the one shown.
    if (result.languages != languages_) {
        languages_ = result.languages;
        std::string list;
        for (const std::string& language : languages_) list += (list.empty() ? "" : ", ") + language;
        if (!languages_.empty())
            err_ << "quvaro: the script's languages: " << list << "; shown: "
                 << (window_.shownLanguage().empty() ? std::string("its own pages (quvaro --lang LL --preview chooses)")
                                                     : window_.shownLanguage())
                 << "\n";
    }
    // E.g. 0 findings give " (preview)", 1 gives " (preview: 1 finding)", 3 give " (preview: 3
    // findings)".
    note_ = findings_ == 0 ? QStringLiteral(" (preview)")
                           : QStringLiteral(" (preview: %1 finding%2)").arg(findings_).arg(findings_ == 1 ? "" : "s");
    files_ = result.files;
    seen_ = result.seen;
    watch(result.watched);  // files saved by renaming are new files: watched anew
    if (reload && result.mainPageFound) {
        const std::string page = window_.state().pageName;
        // keepUnchanged brackets both LoadMenu calls so music whose file did not change carries on
        // through the reload.
        music_.keepUnchanged(true);
        window_.readLanguagePages();  // before the reload: its pages may be new
        window_.LoadMenu(std::string(kDefaultSection));
        window_.LoadMenu(result.pageFound ? page : std::string(kMainSection));
        music_.keepUnchanged(false);
    }
    window_.picturesAhead().clear();
    if (again_ || signatures() != seen_) changed();  // saved again meanwhile
    noteInTitle();
}

// Adds only paths not already watched and never removes any, so files named by earlier versions of
// the script stay watched.
void ScriptPreview::watch(const std::set<QString>& paths) {
    const QStringList files = watcher_.files(), directories = watcher_.directories();
    QSet<QString> watched(files.begin(), files.end());
    watched.unite(QSet<QString>(directories.begin(), directories.end()));
    QStringList missing;
    for (const QString& path : paths)
        if (!watched.contains(path)) missing << path;
    if (!missing.isEmpty()) watcher_.addPaths(missing);
}

void ScriptPreview::noteInTitle() {
    QString title = window_.windowTitle();
    // setWindowTitle below emits windowTitleChanged again, and this check ends that loop; before
    // the first check note_ is empty, so no title is changed.
    if (title.endsWith(note_)) return;
    // Strips an earlier note, e.g. "Menu (preview: 2 findings)" becomes "Menu" before the new note
    // is appended.
    for (const QString& old : {QStringLiteral(" (preview)"), QStringLiteral(" (preview: ")}) {
        const qsizetype at = title.lastIndexOf(old);
        if (at >= 0) title.truncate(at);
    }
    window_.setWindowTitle(title + note_);
}

}  // namespace qv::preview
