#pragma once
// Whether long work should stop, asked between its steps: the way a stop
// reaches work in the kit, with three exceptions that predate it: the
// creator's run asks its sink (letEventsThrough, which also lets its
// window's events through), the command runner ends its helper when a stop
// signal interrupts its wait, and the compress pool's workers heed the
// pool's own flag (the run that owns the pool stops it). A token stops on
// the process's stop signals, on a flag that an owner sets (a pool whose
// job failed), on a rule of the caller's (a test stopping after so many
// steps), or on any of these it was given; a default one never stops.
// Cheap to copy and to ask. Workers ask from their own threads, so a rule
// must be safe to call there.
#include <atomic>
#include <functional>

namespace qv {

class StopToken {
public:
    StopToken() = default;  // never stops

    static StopToken onStopSignals();
    static StopToken onFlag(const std::atomic<bool>& flag);  // the flag outlives the token
    static StopToken when(std::function<bool()> rule);
    // This one's reasons and the other's.
    StopToken alsoOn(const StopToken& other) const;

    bool requested() const;
    bool never() const { return !signals_ && !flag_ && !rule_; }

private:
    bool signals_ = false;
    const std::atomic<bool>* flag_ = nullptr;
    std::function<bool()> rule_;
};

}  // namespace qv
