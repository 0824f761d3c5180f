#include "support/fakes_core.h"

#include <gtest/gtest.h>

#include "framework/platform.h"
#include "support/test_environment.h"

namespace testenv {

void SequenceRandom::pushFractions(std::initializer_list<double> values)
{
    fractions_.insert(fractions_.end(), values);
}

void SequenceRandom::pushBelow(std::initializer_list<uint32_t> values)
{
    belows_.insert(belows_.end(), values);
}

void SequenceRandom::reset()
{
    fractions_.clear();
    belows_.clear();
    fallback_.seed(20240601u);
    fractionCalls_ = 0;
    belowCalls_ = 0;
}

double SequenceRandom::fraction()
{
    ++fractionCalls_;
    if (!fractions_.empty()) {
        const double v = fractions_.front();
        fractions_.pop_front();
        if (!(v >= 0.0 && v < 1.0))
            ADD_FAILURE() << "scripted fraction " << v << " is outside [0, 1)";
        return v;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(fallback_);
}

uint32_t SequenceRandom::below(uint32_t n)
{
    ++belowCalls_;
    if (n == 0)
        return 0;
    if (!belows_.empty()) {
        const uint32_t v = belows_.front();
        belows_.pop_front();
        if (v >= n) {
            ADD_FAILURE() << "scripted value " << v << " is not below " << n;
            return n - 1;
        }
        return v;
    }
    return fw::uniformBelow(n, [this] { return uint32_t(fallback_()); });
}

std::shared_ptr<SequenceRandom> fakeRandom()
{
    static const auto r = std::make_shared<SequenceRandom>();
    return r;
}

void installCoreFakes(bool /*x11*/)
{
    fw::platform().random = fakeRandom();
}

} // namespace testenv
