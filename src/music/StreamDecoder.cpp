#include "music/StreamDecoder.h"

#include <SDL.h>
#include <sndfile.h>
#include <sys/stat.h>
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

// The file as libsndfile sees it (the user data is {descriptor, offset}):
// reads at our own offset with pread, so nothing else moves it.
using FilePosition = StreamDecoder::Position;

sf_count_t fileLength(void* user) {
    struct stat info {};
    return fstat(static_cast<FilePosition*>(user)->fd, &info) == 0 ? info.st_size : -1;
}

sf_count_t fileSeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<FilePosition*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file->offset;
    else if (whence == SEEK_END) base = fileLength(user);
    else if (whence != SEEK_SET) return -1;
    if (base < 0 || offset < -base || offset > INT64_MAX - base) return -1;
    file->offset = base + offset;
    return file->offset;
}

sf_count_t fileRead(void* buffer, sf_count_t count, void* user) {
    auto* file = static_cast<FilePosition*>(user);
    if (count <= 0) return 0;
    const ssize_t got = pread(file->fd, buffer, static_cast<size_t>(count), file->offset);
    if (got <= 0) return 0;
    file->offset += got;
    return got;
}

sf_count_t fileWrite(const void*, sf_count_t, void*) { return 0; }  // read only

sf_count_t fileTell(void* user) { return static_cast<FilePosition*>(user)->offset; }

SF_VIRTUAL_IO kFileCalls{fileLength, fileSeek, fileRead, fileWrite, fileTell};

}  // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::open(const std::string& file, int outputRate) {
    const SoundLibraries* libraries = soundLibraries();
    FileHandle handle = openRegularFile(file);
    if (!libraries || !handle) return nullptr;
    SF_INFO info{};
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder(*libraries));
    decoder->handle_ = std::move(handle);
    decoder->position_.fd = fileno(decoder->handle_.get());
    // libsndfile reads through our own calls: the descriptor is never its
    // to close (a failed sf_open_fd closes it even when told not to).
    SNDFILE* sound = libraries->sf_open_virtual(&kFileCalls, SFM_READ, &info, &decoder->position_);
    if (!sound) return nullptr;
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
