#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <random>

#include "framework/text/random.h"

namespace testenv {

// A scripted random source. Scripted values come first, in order; once a
// queue is empty the fake falls back to a fixed-seed generator, so a test
// that scripts nothing still gets varied but reproducible values.
class SequenceRandom : public fw::Random {
public:
    void pushFractions(std::initializer_list<double> values);
    // Each value must lie below the n of the call that takes it.
    void pushBelow(std::initializer_list<uint32_t> values);
    // Forgets the script and restarts the fallback sequence.
    void reset();

    double fraction() override;
    uint32_t below(uint32_t n) override;

    long fractionCalls() const { return fractionCalls_; }
    long belowCalls() const { return belowCalls_; }

private:
    std::deque<double> fractions_;
    std::deque<uint32_t> belows_;
    std::mt19937 fallback_{20240601u};
    long fractionCalls_ = 0;
    long belowCalls_ = 0;
};

// The fakes installCoreFakes put in place.
std::shared_ptr<SequenceRandom> fakeRandom();

} // namespace testenv
