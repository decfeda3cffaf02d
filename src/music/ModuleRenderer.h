#pragma once
// A tracker module (MOD, S3M, IT, XM) rendered with libopenmpt.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "music/AudioSource.h"

typedef struct openmpt_module openmpt_module;

namespace qv::music {

struct SoundLibraries;

class ModuleRenderer : public AudioSource {
public:
    // Larger files are refused unread (package entries are at most 16 MiB).
    static constexpr uint64_t kMaxModuleBytes = 32 << 20;

    // Nothing when the file cannot be read or is no module.
    static std::unique_ptr<ModuleRenderer> load(const std::string& file, int outputRate);
    ~ModuleRenderer() override;

    size_t render(float* stereo, size_t frames) override;
    int length() const override { return orders_; }
    int currentOrder() override;
    void setLooping(bool looping) override;

private:
    explicit ModuleRenderer(const SoundLibraries& libraries) : lib_(libraries) {}

    const SoundLibraries& lib_;
    std::mutex mutex_;  // libopenmpt's module is used from two threads
    openmpt_module* module_ = nullptr;
    int rate_ = 0;
    int orders_ = 0;
    bool looping_ = false;
    bool cameRound_ = false;
};

}  // namespace qv::music
