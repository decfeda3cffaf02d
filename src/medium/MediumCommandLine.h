#pragma once
// The medium writer's command line:
//   qvzmedium [--force] [--no-check] SCRIPT DIR
//   qvzmedium [--label LABEL] [--fit KIND] [--compress|--compress-all] [--no-check] SCRIPT IMAGE.iso
//   qvzmedium --onto BASE.iso [--replace] [image options] SCRIPT IMAGE.iso
// A target whose name ends in ".iso" (any case) is a disc image.
#include <string>
#include <vector>

namespace qv::medium {

// Which files an image stores compressed (zisofs, which Linux reads as the
// files they were): none, the menu and its runtime, or every file.
enum class Compression { None, Runtime, All };

struct MediumCommandLine {
    enum class Outcome { Run, Help, Version, Usage };
    Outcome outcome = Outcome::Usage;
    std::string problem;  // with Usage: what is wrong, for the message
    std::string script;
    std::string target;
    bool image = false;
    bool force = false;
    bool check = true;  // the checker reads the script first (--no-check: not)
    bool quiet = false;  // --quiet: errors only
    bool strict = false;  // --strict: the checker's warnings count as errors
    std::vector<std::string> expected;  // --expect PROGRAM: the user's system's
    std::string label;  // checked and upper case; empty: from the script
    std::string fit;    // --fit: a kind of mediumKinds(); empty: none asked
    Compression compression = Compression::None;  // --compress, --compress-all
    std::vector<std::string> additions;  // --add PATH, in order
    std::vector<std::string> fonts;  // --font FILE: fonts carried for the menu, in order
    std::string onto;      // --onto BASE.iso: the image the medium goes onto; empty: a new image
    bool replace = false;  // --replace: names at BASE's root that the medium writes give way
};

MediumCommandLine parseMediumCommandLine(const std::vector<std::string>& arguments);

extern const char* const kMediumUsage;

}  // namespace qv::medium
