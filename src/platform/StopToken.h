#pragma once
// Whether long work should stop, asked between its steps: the way a stop
// reaches work in the kit (the creator, the medium, the compress pool, the
// command runner, the checker, the extraction), with two exceptions: the
// creator's window aborts through its sink (letEventsThrough, which lets
// the window's events through, answers false), and a console qvzpack ends
// from the signal handler itself (exitOnStopSignal: its one trace is the
// file it writes, which the handler removes). A token stops on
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
    // A descriptor that becomes readable when a stop may have come (the
    // stop signals' pipe), for a wait that blocks; -1 when the token has
    // none (a wait then ends only by its own event).
    int wakeFd() const;
    bool never() const { return !signals_ && !flag_ && !rule_; }

private:
    bool signals_ = false;
    const std::atomic<bool>* flag_ = nullptr;
    std::function<bool()> rule_;
};

}  // namespace qv
