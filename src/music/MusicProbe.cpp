/*
 * Tells whether a music file could be played: it is opened as a module or a stream, chosen by its
 * judged type, at a probe rate, and released at once.
 */
#include "music/MusicProbe.h"

#include "music/Module1.h"
#include "music/ModuleRenderer.h"
#include "music/StreamDecoder.h"

namespace qv::music {
namespace {

constexpr int kProbeRate = 44100;

}  // namespace

bool musicFileOpens(const std::string& path) {
    if (Module1::musicFileType(path) == Module1::FileType::Module) return ModuleRenderer::load(path, kProbeRate) != nullptr;
    return StreamDecoder::open(path, kProbeRate) != nullptr;
}

}  // namespace qv::music
