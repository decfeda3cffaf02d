/*
 * decode keeps the ring topped up while it has room for a whole chunk. mixInto takes from the ring
 * and counts what it takes as heard. orderHeard matches that count against the recorded starts of
 * each order.
 */
#include "music/MixChannel.h"

namespace qv::music {

void MixChannel::decode(float* scratch, size_t chunkFrames) {
    while (!ended_.load() && ring_.space() >= chunkFrames) {
        // The order is read before rendering, so it belongs to the chunk's first frame.
        const int order = source_->currentOrder();
        const size_t frames = source_->render(scratch, chunkFrames);
        if (frames == 0) {
            ended_.store(true);
            return;
        }
        {
            std::lock_guard lock(ordersMutex_);
            if (orders_.empty() || orders_.back().second != order) orders_.emplace_back(decoded_, order);
        }
        ring_.write(scratch, frames);
        decoded_ += frames;
    }
}

void MixChannel::mixInto(float* out, float* scratch, size_t frames) {
    // While paused nothing is read, so the heard count, and with it the position, holds still.
    if (paused.load()) return;
    const size_t got = ring_.read(scratch, frames);
    const float g = gain.load();
    for (size_t i = 0; i < got * 2; ++i) out[i] += scratch[i] * g;
    heard_.fetch_add(got);
}

int MixChannel::orderHeard() {
    const uint64_t heard = heard_.load();
    // Entries whose successor has already been reached are dropped. Example: starts at frames 0
    // and 4800 with 5000 heard leave only the second.
    std::lock_guard lock(ordersMutex_);
    while (orders_.size() > 1 && orders_[1].first <= heard) orders_.pop_front();
    return orders_.empty() ? 0 : orders_.front().second;
}

}  // namespace qv::music
