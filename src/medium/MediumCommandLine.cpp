/*
 * Turns qvzmedium's arguments into a MediumCommandLine. getopt_long reads the options into the
 * result's fields, then exactly two operands become the script and the target. A series of
 * cross-checks then refuses combinations that contradict each other or that need a disc image.
 * Every refusal comes back as the Usage outcome with a problem text built by usage(), while --help
 * and --version end the scan at once.
 */
#include "medium/MediumCommandLine.h"

#include <getopt.h>

#include <algorithm>

#include "medium/Capacity.h"
#include "medium/MediumLabel.h"
#include "platform/AsciiText.h"

namespace qv::medium {

// Printed whole to the output by --help, and to the error stream after the problem of any refused
// command line.
const char* const kMediumUsage =
    "Usage: qvzmedium [--force] [--no-check | --strict] [--expect PROGRAM]... [--add PATH[=DEST]]... SCRIPT DIR\n"
    "       qvzmedium [--label LABEL] [--fit KIND] [--compress | --compress-all] [--no-check | --strict]\n"
    "                 [--add PATH[=DEST]]... SCRIPT IMAGE.iso\n"
    "       qvzmedium --onto BASE.iso [--replace] [image options] SCRIPT IMAGE.iso\n"
    "Writes a medium that starts the menu of SCRIPT on other Linux machines: the\n"
    "self-running menu, the libraries it needs and an autorun.sh, every program\n"
    "a RUN item starts by a relative path and every INF file (at the same path\n"
    "as beside the script), into the folder DIR or into an ISO 9660 disc image.\n"
    "Files the script names are looked for from the current folder, as qvzpack\n"
    "does. The script is checked first, as qvzinfo check does: with an error\n"
    "nothing is written.\n"
    "  --add PATH     carry a file or folder too, under its own name at the\n"
    "                 medium's root (installers' payloads, documents); repeatable\n"
    "  --add PATH=DEST  carry it at DEST, a path inside the medium\n"
    "  --font FILE    carry a font (TrueType or OpenType) that the menu uses\n"
    "                 before the system's: for texts in scripts the users'\n"
    "                 systems may lack (fc-list :lang=ja lists fonts for\n"
    "                 Japanese); its package's licence goes with it; repeatable\n"
    "  --force        write into a DIR that holds other files (they stay; only\n"
    "                 the files of the medium are replaced)\n"
    "  --label LABEL  the image's volume label (A-Z, 0-9 and _, up to 32)\n"
    "  --fit KIND     refuse, before writing it, an image larger than KIND holds\n"
    "                 (cd 700 MB, dvd 4.7 GB, dvd-dl 8.5 GB, bd 25 GB)\n"
    "  --compress     store the menu and its runtime compressed (zisofs): Linux\n"
    "                 reads them as they were; a smaller image, fewer bytes read\n"
    "                 before the menu shows. What --add carries stays plain\n"
    "  --compress-all store every file compressed (other systems than Linux see\n"
    "                 the compressed bytes)\n"
    "  --onto BASE.iso  write IMAGE.iso as BASE.iso (a distribution's bootable\n"
    "                 image: its files, boot records and system area as they\n"
    "                 are) with the medium added at its root; BASE is only read.\n"
    "                 The label stays BASE's unless --label names another\n"
    "  --replace      with --onto: the medium's names that BASE already has at\n"
    "                 its root (autorun.sh, the menu, ...) replace BASE's\n"
    "  --no-check     write the medium without checking the script first\n"
    "  --strict       a warning of the checker stops the run as an error does\n"
    "  --expect PROGRAM  a program of the user's system (a RUN item's bare name)\n"
    "                 that this machine need not have; repeatable. The\n"
    "                 freedesktop tools (xdg-open, xdg-email, ...) are expected\n"
    "  --quiet        print errors only (no log, no progress), and the number\n"
    "                 of the checker's warnings\n"
    "  --help, --version\n"
    "Exit status: 0 complete, 1 written but files missing, 2 failure.\n";

namespace {

// Wraps a problem text into the Usage outcome; every other field keeps its default, so a caller
// should read nothing but outcome and problem.
MediumCommandLine usage(std::string problem) {
    MediumCommandLine line;
    line.outcome = MediumCommandLine::Outcome::Usage;
    line.problem = std::move(problem);
    return line;
}

// True when something comes before a final ".iso" in any case: "DISC.ISO" and "a.Iso" count, while
// ".iso" alone (four characters) does not and is taken as a folder.
bool endsWithIso(const std::string& name) {
    return name.size() > 4 && toLowerAscii(name.substr(name.size() - 4)) == ".iso";
}

}  // namespace

MediumCommandLine parseMediumCommandLine(const std::vector<std::string>& arguments) {
    // Each option's getopt_long code; only f, l, h, V and a are also in the short option string,
    // so the others exist as long options alone (-n, for one, is an unknown option).
    enum { kForce = 'f', kLabel = 'l', kHelp = 'h', kVersion = 'V', kAdd = 'a', kNoCheck = 'n', kFit = 'F', kQuiet = 'q',
           kCompress = 'c', kCompressAll = 'C', kStrict = 's', kExpect = 'e', kOnto = 'o', kReplace = 'r', kFont = 'T' };
    static const option kOptions[] = {
        {"force", no_argument, nullptr, kForce},
        {"label", required_argument, nullptr, kLabel},
        {"add", required_argument, nullptr, kAdd},
        {"no-check", no_argument, nullptr, kNoCheck},
        {"fit", required_argument, nullptr, kFit},
        {"quiet", no_argument, nullptr, kQuiet},
        {"strict", no_argument, nullptr, kStrict},
        {"expect", required_argument, nullptr, kExpect},
        {"compress", no_argument, nullptr, kCompress},
        {"onto", required_argument, nullptr, kOnto},
        {"font", required_argument, nullptr, kFont},
        {"replace", no_argument, nullptr, kReplace},
        {"compress-all", no_argument, nullptr, kCompressAll},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    // getopt_long wants a mutable, null-ended argv whose first entry is the program's name, which
    // the scan skips. The strings are copied so their buffers can be handed out as char*, and
    // copies must outlive every use of argv and of optarg, which points into them.
    std::vector<std::string> copies{"qvzmedium"};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    MediumCommandLine line;
    std::string label;
    bool labelGiven = false;
    optind = 0;  // a fresh scan, also when called again
    // Keeps getopt_long from printing its own messages: an unknown option or a missing value comes
    // back as '?' and reaches the default case.
    opterr = 0;
    for (;;) {
        // The count leaves out the trailing null. getopt_long may reorder argv so that operands
        // follow the options, which is why they are read from optind on after the loop.
        const int option = getopt_long(static_cast<int>(argv.size() - 1), argv.data(), "fl:hVa:", kOptions, nullptr);
        if (option == -1) break;
        switch (option) {
            case kForce: line.force = true; break;
            case kNoCheck: line.check = false; break;
            case kQuiet: line.quiet = true; break;
            case kStrict: line.strict = true; break;
            case kReplace: line.replace = true; break;
            case kFont:
                if (*optarg == '\0') return usage("--font needs a font file");
                line.fonts.emplace_back(optarg);
                break;
            case kOnto:
                if (*optarg == '\0') return usage("--onto needs a base image");
                line.onto = optarg;
                break;
            case kExpect:
                if (*optarg == '\0') return usage("--expect needs a program's name");
                line.expected.emplace_back(optarg);
                break;
            // std::max keeps the stronger choice whatever the order: "--compress-all --compress"
            // stays All, while "--compress" alone gives Runtime.
            case kCompress: line.compression = std::max(line.compression, Compression::Runtime); break;
            case kCompressAll: line.compression = Compression::All; break;
            case kFit:
                if (!mediumKindNamed(optarg)) return usage(std::string("--fit takes cd, dvd, dvd-dl or bd, not ") + optarg);
                line.fit = optarg;
                break;
            // The label is only stored here, because its check waits until the target is known; a
            // repeated --label keeps the last one. labelGiven lets an empty --label "" reach
            // checkedLabel and be refused, rather than being taken as no label.
            case kLabel:
                label = optarg;
                labelGiven = true;
                break;
            case kAdd:
                if (*optarg == '\0') return usage("--add needs a file or folder");
                line.additions.emplace_back(optarg);
                break;
            // Help and version return at once, and no later option or operand is looked at.
            case kHelp: line.outcome = MediumCommandLine::Outcome::Help; return line;
            case kVersion: line.outcome = MediumCommandLine::Outcome::Version; return line;
            default: return usage("unknown option or missing value: " + std::string(argv[optind - 1]));
        }
    }
    // Exactly two operands are allowed: "SCRIPT" alone gives the first message, and "SCRIPT DIR
    // extra" gives the second.
    const int rest = static_cast<int>(argv.size() - 1) - optind;
    if (rest != 2) return usage(rest < 2 ? "a script and a target are needed" : "too many arguments");
    line.script = argv[optind];
    line.target = argv[optind + 1];
    if (line.script.empty() || line.target.empty()) return usage("an empty name");
    // From here the checks run in order and the first that fails is the one reported; every check
    // that needs a disc image relies on image being set first.
    line.image = endsWithIso(line.target);
    if (!line.fit.empty() && !line.image) return usage("--fit is for disc images (a target ending in .iso)");
    if (line.strict && !line.check) return usage("--strict and --no-check ask for opposite things");
    if (line.compression != Compression::None && !line.image)
        return usage("--compress is for disc images (a target ending in .iso)");
    if (!line.onto.empty() && !line.image) return usage("--onto writes a disc image: the target must end in .iso");
    if (line.replace && line.onto.empty()) return usage("--replace is for --onto");
    // Only a given label is checked and stored in upper case. With none, label stays empty and the
    // run takes one from the script's name or from the base image.
    if (labelGiven) {
        if (!line.image) return usage("--label is for disc images (a target ending in .iso)");
        const auto checked = checkedLabel(label);
        if (!checked) return usage("label not allowed: " + label + " (A-Z, 0-9 and _, 1 to 32 of them)");
        line.label = *checked;
    }
    line.outcome = MediumCommandLine::Outcome::Run;
    return line;
}

}  // namespace qv::medium
