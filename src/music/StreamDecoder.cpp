#include "music/StreamDecoder.h"

#include <SDL.h>
#include <sndfile.h>
#include <unistd.h>

#include "platform/CaseBlindPath.h"
#include "platform/FileHandle.h"

namespace qv::music {
namespace {

constexpr sf_count_t kReadFrames = 4096;
constexpr int kMaxChannels = 8;  // what the converter takes

}  // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::open(const std::string& file, int outputRate) {
    // Music is named by the script's file rule: matched without regard to case.
    const auto resolved = resolveExisting(file);
    if (!resolved) return nullptr;
    FileHandle handle = openRegularFile(*resolved);
    if (!handle) return nullptr;
    const int fd = dup(fileno(handle.get()));
    if (fd < 0) return nullptr;
    SF_INFO info{};
    SNDFILE* sound = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!sound) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder);
    decoder->file_ = sound;
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate <= 0 || info.frames < 0) return nullptr;
    decoder->channels_ = info.channels;
    decoder->lengthMs_ = static_cast<int>(info.frames * 1000 / info.samplerate);
    decoder->converter_ =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info.channels), info.samplerate, AUDIO_F32SYS, 2, outputRate);
    if (!decoder->converter_) return nullptr;
    decoder->input_.resize(static_cast<size_t>(kReadFrames * info.channels));
    return decoder;
}

StreamDecoder::~StreamDecoder() {
    if (converter_) SDL_FreeAudioStream(converter_);
    if (file_) sf_close(file_);
}

size_t StreamDecoder::render(float* stereo, size_t frames) {
    const int wanted = static_cast<int>(frames * 2 * sizeof(float));
    while (!drained_ && SDL_AudioStreamAvailable(converter_) < wanted) {
        const sf_count_t read = sf_readf_float(file_, input_.data(), kReadFrames);
        if (read <= 0) {
            SDL_AudioStreamFlush(converter_);
            drained_ = true;
            break;
        }
        if (SDL_AudioStreamPut(converter_, input_.data(), static_cast<int>(read * channels_ * sizeof(float))) != 0) {
            drained_ = true;
            break;
        }
    }
    const int got = SDL_AudioStreamGet(converter_, stereo, wanted);
    return got > 0 ? static_cast<size_t>(got) / (2 * sizeof(float)) : 0;
}

}  // namespace qv::music
