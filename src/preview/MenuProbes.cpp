/*
 * Builds the checker's probes from the menu's own code: pictures through decodePicture with the
 * given stop token, music through musicFileOpens, programs through findProgram, and texts through
 * the menu's measurers.
 */
#include "preview/MenuProbes.h"

#include "menu/gui/PictureLoader.h"
#include "menu/gui/TextMeasure.h"
#include "check/FontCoverage.h"
#include "music/MusicProbe.h"
#include "platform/ProcessStarter.h"

namespace qv::preview {
using menu::decodePicture;
using qv::TextStyle;
using menu::textWidthIn;

check::CheckProbes menuProbes(StopToken stop) {
    check::CheckProbes probes;
    probes.pictureProblem = [stop](const std::string& path) {
        std::string problem;
        const auto image = decodePicture(path, &problem, {nullptr, 0, {}, stop});
        // An image with no pixels counts as a problem even when the decoder reported none;
        // otherwise the decoder's own message is returned.
        return image && image->isNull() ? "it holds no pixels" : problem;
    };
    probes.musicOpens = music::musicFileOpens;
    probes.programFound = [](const std::string& program) { return findProgram(program).has_value(); };
    probes.undrawn = [](const std::string& text) { return check::undrawnCharacters(text); };
    probes.textWidth = [](const std::string& text, const TextStyle& style) -> std::optional<int> {
        return textWidthIn(text, style);
    };
    return probes;
}

}  // namespace qv::preview
