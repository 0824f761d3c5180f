#pragma once

#include <cstdint>
#include <memory>

namespace fw {

// The source of random numbers. Production draws from the system's
// cryptographic generator, since generated passwords and PINs are secrets;
// tests install a scripted sequence.
class Random {
public:
    virtual ~Random() = default;
    // A uniform fraction in [0, 1).
    virtual double fraction() = 0;
    // A uniform whole number in [0, n), without modulo bias; 0 when n is 0.
    virtual uint32_t below(uint32_t n) = 0;
};

// The system generator (QRandomGenerator::system()), with rejection sampling
// for below().
std::shared_ptr<Random> makeSystemRandom();

// Rejection sampling: maps 32-bit uniform draws to a uniform value below n.
// `draw` is called until a draw falls outside the biased remainder.
template <class Draw>
uint32_t uniformBelow(uint32_t n, Draw&& draw)
{
    if (n == 0)
        return 0;
    // 2^32 mod n: the lowest draws that would favour small results.
    const uint32_t threshold = uint32_t(-n) % n;
    for (;;) {
        const uint32_t x = draw();
        if (x >= threshold)
            return x % n;
    }
}

// The installed generator (fw::platform().random).
Random& rng();

} // namespace fw
