/*
 * Assembles the checker's probes: pictures and text widths come from the lazily loaded module,
 * music from the music opener, RUN programs through findProgram, and undrawn characters from the
 * font coverage check.
 */
#include "info/ProgramProbes.h"

#include "info/PictureProbe.h"
#include "check/FontCoverage.h"
#include "music/MusicProbe.h"
#include "platform/ProcessStarter.h"

namespace qv::info {

check::CheckProbes programProbes(const std::filesystem::path& programFile, std::string programName,
                                 std::ostream& err) {
    check::CheckProbes probes;
    ModuleProbes module = moduleProbes(programFile, std::move(programName), err);
    probes.pictureProblem = std::move(module.pictureProblem);
    probes.textWidth = std::move(module.textWidth);
    probes.musicOpens = music::musicFileOpens;
    probes.programFound = [](const std::string& program) { return findProgram(program).has_value(); };
    probes.undrawn = [](const std::string& text) { return check::undrawnCharacters(text); };
    return probes;
}

}  // namespace qv::info
