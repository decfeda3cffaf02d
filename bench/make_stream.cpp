// Writes a stereo test stream of the given length with libsndfile: a slowly
// changing chord with some noise, so that an encoder has work to do.
// Usage: make_stream FILE SECONDS   (the extension picks WAV, OGG or MP3)
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_stream FILE SECONDS\n");
        return 2;
    }
    const std::string name = argv[1];
    const std::string ext = name.substr(name.size() - 3);
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = ext == "mp3" ? SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III
                  : ext == "ogg" ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                                 : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(name.c_str(), SFM_WRITE, &info);
    if (!out) {
        std::fprintf(stderr, "%s\n", sf_strerror(nullptr));
        return 1;
    }
    const long frames = std::atol(argv[2]) * info.samplerate;
    std::vector<float> block(4096 * 2);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (long done = 0; done < frames;) {
        const long n = std::min<long>(4096, frames - done);
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(done + i) / info.samplerate;
            const double f = 220.0 * (1.0 + 0.5 * std::sin(t / 7.0));
            const float v = static_cast<float>(0.2 * std::sin(2 * M_PI * f * t) + 0.1 * std::sin(2 * M_PI * 1.5 * f * t));
            block[i * 2] = v + noise(random);
            block[i * 2 + 1] = v + noise(random);
        }
        sf_writef_float(out, block.data(), n);
        done += n;
    }
    sf_close(out);
    return 0;
}
