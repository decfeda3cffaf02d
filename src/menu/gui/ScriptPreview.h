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
// going never hold a reload back), a save during a reload is shown by
// another one, and a file saved anew is watched again at once.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <ostream>
#include <map>
#include <set>
#include <string>

#include "check/ScriptChecker.h"
#include "menu/gui/PreviewMusic.h"

namespace qv::menu {

class frmMain;

class ScriptPreview : public QObject {
public:
    static constexpr int kSettleMs = 150;  // a save's several file events come as one

    ScriptPreview(frmMain& window, PreviewMusic& music, std::string script, std::ostream& err,
                  check::CheckProbes probes);

    // The first findings and the watch; call once the window shows the menu.
    void start();
    int findingCount() const { return findings_; }

private:
    // What tells a file's save: its identity, size and time, or its absence.
    struct Signature {
        bool exists = false;
        unsigned long long inode = 0, size = 0;
        long long modified = 0;
        bool operator==(const Signature&) const = default;
    };
    using Signatures = std::map<std::string, Signature>;

    void reload();
    void check();
    void watch();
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
    Signatures seen_;              // theirs at the last reload
    int findings_ = 0;
    bool mainPageFound_ = false;
    QString note_;
};

}  // namespace qv::menu
