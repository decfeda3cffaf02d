#pragma once
// A stream (WAV, OGG, MP3) decoded piece by piece with libsndfile and
// converted to the output's rate and to stereo by an SDL audio stream. A
// rate no music has is refused; the converter is fed no more than the output
// needs, so memory and work stay bounded whatever the file says.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music/AudioSource.h"

typedef struct sf_private_tag SNDFILE;
struct _SDL_AudioStream;

#include "platform/FileHandle.h"

namespace qv::music {

struct SoundLibraries;

class StreamDecoder : public AudioSource {
public:
    // Nothing when the file cannot be opened or decoded.
    static std::unique_ptr<StreamDecoder> open(const std::string& file, int outputRate);
    ~StreamDecoder() override;

    size_t render(float* stereo, size_t frames) override;
    int length() const override { return lengthMs_; }

    // Where libsndfile reads: the file's descriptor and its own offset.
    struct Position {
        int fd = -1;
        int64_t offset = 0;
    };

private:
    explicit StreamDecoder(const SoundLibraries& libraries) : lib_(libraries) {}

    const SoundLibraries& lib_;
    // The open file (close-on-exec, so a program that RUN starts never
    // inherits it); libsndfile reads it through our own calls at our own
    // position and never closes it. Closed after file_, as members go after
    // the destructor's body.
    FileHandle handle_;
    Position position_;
    SNDFILE* file_ = nullptr;
    _SDL_AudioStream* converter_ = nullptr;
    int channels_ = 0;
    int inputRate_ = 0;
    int outputRate_ = 0;
    int lengthMs_ = 0;
    bool drained_ = false;
    std::vector<float> input_;
};

}  // namespace qv::music
