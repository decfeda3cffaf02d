/*
 * Bundles the checks a script check needs: a picture passes only when it decodes to a non-null
 * image, and a program passes when findProgram finds it.
 */
#include "menu/gui/MenuProbes.h"

#include "menu/gui/PictureLoader.h"
#include "music/MusicProbe.h"
#include "platform/ProcessStarter.h"

namespace qv::menu {

check::CheckProbes menuProbes() {
    check::CheckProbes probes;
    probes.pictureDecodes = [](const std::string& path) {
        const auto image = decodePicture(path);
        return image && !image->isNull();
    };
    probes.musicOpens = music::musicFileOpens;
    probes.programFound = [](const std::string& program) { return findProgram(program).has_value(); };
    return probes;
}

}  // namespace qv::menu
