#include "music/StreamDecoder.h"

#include <SDL.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "music/SampleSafety.h"
#include "music/SoundLibraries.h"
#include "platform/FileHandle.h"

namespace qv::music {
namespace {

constexpr sf_count_t kReadFrames = 4096;
constexpr int kMaxChannels = 8;  // what the converter takes
// Rates outside these are no music a menu plays: a damaged or hostile
// header. (The converter multiplies its buffers by the ratio of the rates.)
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
// Longest length told in milliseconds; beyond it (or unknown, as for a
// stream cut short) the length is 0 and the track simply plays to its end.
constexpr sf_count_t kMaxLengthSeconds = std::numeric_limits<int>::max() / 1000 - 1;

int lengthInMs(sf_count_t frames, int rate) {
    if (frames <= 0 || frames / rate > kMaxLengthSeconds) return 0;
    return static_cast<int>(frames / rate * 1000 + frames % rate * 1000 / rate);
}

}  // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::open(const std::string& file, int outputRate) {
    const SoundLibraries* libraries = soundLibraries();
    FileHandle handle = openRegularFile(file);
    if (!libraries || !handle) return nullptr;
    SF_INFO info{};
    // SF_FALSE: the descriptor stays ours whatever happens (libsndfile
    // versions differ in whether a failed open closes it).
    SNDFILE* sound = libraries->sf_open_fd(fileno(handle.get()), SFM_READ, &info, SF_FALSE);
    if (!sound) return nullptr;
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder(*libraries));
    decoder->handle_ = std::move(handle);
    decoder->file_ = sound;
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < kMinRate ||
        info.samplerate > kMaxRate || info.frames < 0)
        return nullptr;
    decoder->channels_ = info.channels;
    decoder->inputRate_ = info.samplerate;
    decoder->outputRate_ = outputRate;
    decoder->lengthMs_ = lengthInMs(info.frames, info.samplerate);
    decoder->converter_ =
        libraries->SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info.channels), info.samplerate, AUDIO_F32SYS, 2, outputRate);
    if (!decoder->converter_) return nullptr;
    decoder->input_.resize(static_cast<size_t>(kReadFrames * info.channels));
    return decoder;
}

StreamDecoder::~StreamDecoder() {
    if (converter_) lib_.SDL_FreeAudioStream(converter_);
    if (file_) lib_.sf_close(file_);
}

size_t StreamDecoder::render(float* stereo, size_t frames) {
    constexpr int kFrameBytes = 2 * sizeof(float);
    const int wanted = static_cast<int>(frames * kFrameBytes);
    while (!drained_ && lib_.SDL_AudioStreamAvailable(converter_) < wanted) {
        // Fed by what the output still needs, not by whole input pieces:
        // at a low input rate one piece would make a great many frames.
        const int64_t missing = (wanted - lib_.SDL_AudioStreamAvailable(converter_)) / kFrameBytes + 1;
        const sf_count_t piece =
            std::clamp<sf_count_t>(missing * inputRate_ / outputRate_ + 1, 1, kReadFrames);
        const sf_count_t read = lib_.sf_readf_float(file_, input_.data(), piece);
        if (read <= 0) {
            lib_.SDL_AudioStreamFlush(converter_);
            drained_ = true;
            break;
        }
        sanitizeSamples(input_.data(), static_cast<size_t>(read * channels_));
        if (lib_.SDL_AudioStreamPut(converter_, input_.data(), static_cast<int>(read * channels_ * sizeof(float))) != 0) {
            drained_ = true;
            break;
        }
    }
    const int got = lib_.SDL_AudioStreamGet(converter_, stereo, wanted);
    return got > 0 ? static_cast<size_t>(got) / (2 * sizeof(float)) : 0;
}

}  // namespace qv::music
