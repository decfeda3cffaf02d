// Fuzzes music files as the menu plays them: the bytes are a file on disk,
// opened as a stream (libsndfile, then SDL's rate converter to the output
// rate) and as a module (libopenmpt), each rendered for up to two seconds of
// output and passed through the mixer's last step, which must leave every
// sample finite and within full scale.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/ModuleRenderer.h"
#include "music/SampleSafety.h"
#include "music/StreamDecoder.h"

namespace {

constexpr int kOutputRate = 44001;  // what the sound layer asks the device for
constexpr size_t kPiece = 1024;
constexpr size_t kMostFrames = 2 * kOutputRate;

int musicFd() {
    static const int fd = memfd_create("music", 0);
    return fd;
}

void play(qv::music::AudioSource& source) {
    std::vector<float> out(kPiece * 2);
    for (size_t done = 0; done < kMostFrames;) {
        const size_t got = source.render(out.data(), kPiece);
        if (got == 0 || got > kPiece) {
            if (got > kPiece) std::abort();  // more than asked for
            return;
        }
        qv::music::sanitizeSamples(out.data(), got * 2);
        for (size_t i = 0; i < got * 2; ++i)
            if (!std::isfinite(out[i]) || out[i] > 1.0f || out[i] < -1.0f) std::abort();
        (void)source.currentOrder();
        done += got;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = musicFd();
    if (fd < 0 || ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) return 0;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (auto stream = qv::music::StreamDecoder::open(path, kOutputRate)) {
        if (stream->length() < 0) std::abort();
        play(*stream);
    }
    if (auto module = qv::music::ModuleRenderer::load(path, kOutputRate)) {
        module->setLooping(false);
        play(*module);
    }
    return 0;
}
