#include "menu/gui/MenuProbes.h"

#include "menu/gui/PictureLoader.h"
#include "music/Module1.h"
#include "music/ModuleRenderer.h"
#include "music/StreamDecoder.h"
#include "platform/ProcessStarter.h"

namespace qv::menu {
namespace {

constexpr int kProbeRate = 44100;

}  // namespace

check::CheckProbes menuProbes() {
    check::CheckProbes probes;
    probes.pictureDecodes = [](const std::string& path) {
        const auto image = decodePicture(path);
        return image && !image->isNull();
    };
    probes.musicOpens = [](const std::string& path) {
        if (music::Module1::musicFileType(path) == music::Module1::FileType::Module)
            return music::ModuleRenderer::load(path, kProbeRate) != nullptr;
        return music::StreamDecoder::open(path, kProbeRate) != nullptr;
    };
    probes.programFound = [](const std::string& program) { return findProgram(program).has_value(); };
    return probes;
}

}  // namespace qv::menu
