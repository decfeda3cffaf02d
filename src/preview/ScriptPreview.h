#pragma once
// The preview (quvaro --preview SCRIPT): the menu on a script where it
// stands, shown again whenever the script or a file it names is saved.
// The script's folder and the named files' folders are watched too, since
// editors save by writing a new file and renaming it over the old one.
// After a save has settled, the checker's findings go to the error stream,
// the window's title says how many there are, and the page is shown again
// from the new text: the same page when it still exists, else the main
// page; the music goes on when its file did not change. A script without
// its main page keeps the last good page on screen. A folder's events count
// only when the script or a named file in it changed (other files coming and
// going never hold a reload back), and a save during a check or a reload is
// shown by another one.
//
// The check, the reading of the named files and the decoding of the page's
// pictures run on a thread of their own; only showing the page is left to
// the window's thread, so the window answers (Esc, a stop) throughout.
#include <QFileSystemWatcher>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "check/ScriptChecker.h"
#include "menu/gui/PreviewMusic.h"

namespace qv::menu {
class frmMain;
}  // namespace qv::menu

namespace qv::preview {

using menu::frmMain;
using menu::PreviewMusic;

class ScriptPreview : public QObject {
public:
    static constexpr int kSettleMs = 150;  // a save's several file events come as one

    ScriptPreview(frmMain& window, PreviewMusic& music, std::string script, std::ostream& err,
                  check::CheckProbes probes);
    ~ScriptPreview() override;  // ends the check under way

    // The first findings and the watch; call once the window shows the menu.
    void start();
    int findingCount() const { return findings_; }

    // What tells a file's save: its identity, size and time, or its absence.
    struct Signature {
        bool exists = false;
        unsigned long long inode = 0, size = 0;
        long long modified = 0;
        bool operator==(const Signature&) const = default;
    };
    using Signatures = std::map<std::string, Signature>;

private:
    // What a check off the window's thread found.
    struct Checked {
        std::set<std::string> files;  // the script and the files it names
        std::set<QString> watched;    // those and their folders, as they stand
        Signatures seen;              // the files' before the check
        std::vector<check::Finding> findings;
        std::vector<std::string> languages;  // of its language pages
        bool mainPageFound = false;
        bool pageFound = false;
        bool stopped = false;
    };
    struct Job {
        std::string script, page, tempFolder;
        // The sections the window opens for [Default], the page and the main
        // page, in the user's language (their pictures are decoded ahead).
        std::string defaultSection, pageSection, mainSection;
        int mode = 0;
        QSize previewPixels;
    };

    void check(bool reload);
    Checked checkOffThread(const Job& job) const;
    void checked(const Checked& result, bool reload);
    void watch(const std::set<QString>& paths);
    void noteInTitle();
    void changed();
    Signatures signatures() const;

    frmMain& window_;
    PreviewMusic& music_;
    std::string script_;
    std::ostream& err_;
    check::CheckProbes probes_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    std::set<std::string> files_;  // the script and the files it names
    Signatures seen_;              // theirs at the last check
    int findings_ = 0;
    std::vector<std::string> languages_;  // the script's, as last told
    QString note_;
    std::thread worker_;
    bool working_ = false;
    bool again_ = false;  // a save came during the check
    std::atomic<bool> quit_{false};
};

}  // namespace qv::preview
