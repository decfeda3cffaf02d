/*
 * Builds stop tokens from their three sources and answers whether a stop is asked: requested
 * checks each source that is set, and alsoOn joins two tokens into one whose rule asks both.
 */
#include "platform/StopToken.h"

#include <utility>

#include "platform/StopSignals.h"

namespace qv {

StopToken StopToken::onStopSignals() {
    StopToken token;
    token.signals_ = true;
    return token;
}

StopToken StopToken::onFlag(const std::atomic<bool>& flag) {
    StopToken token;
    token.flag_ = &flag;
    return token;
}

StopToken StopToken::when(std::function<bool()> rule) {
    StopToken token;
    token.rule_ = std::move(rule);
    return token;
}

StopToken StopToken::alsoOn(const StopToken& other) const {
    if (other.never()) return *this;
    if (never()) return other;
    // The rule holds copies of both tokens, so neither needs to outlive the joined one; signals_
    // is set as well so that wakeFd still gives the pipe.
    StopToken both = when([mine = *this, theirs = other] { return mine.requested() || theirs.requested(); });
    both.signals_ = signals_ || other.signals_;  // its wake descriptor too
    return both;
}

int StopToken::wakeFd() const {
    return signals_ ? stopSignalFd() : -1;
}

bool StopToken::requested() const {
    return (signals_ && stopSignal() != 0) || (flag_ && flag_->load(std::memory_order_relaxed)) || (rule_ && rule_());
}

}  // namespace qv
