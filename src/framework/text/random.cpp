#include "framework/text/random.h"

#include <QRandomGenerator>

#include "framework/exceptions.h"
#include "framework/platform.h"

namespace fw {

namespace {

class SystemRandom : public Random {
public:
    double fraction() override
    {
        // 53 random bits fill a double's mantissa exactly.
        return double(QRandomGenerator::system()->generate64() >> 11) * 0x1.0p-53;
    }
    uint32_t below(uint32_t n) override
    {
        return uniformBelow(n, [] { return QRandomGenerator::system()->generate(); });
    }
};

} // namespace

std::shared_ptr<Random> makeSystemRandom()
{
    return std::make_shared<SystemRandom>();
}

Random& rng()
{
    if (!platform().random)
        throw NilObjectException("no random generator installed");
    return *platform().random;
}

} // namespace fw
