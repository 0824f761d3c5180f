#include "support/test_environment.h"

namespace testenv {

void installTestPlatform(bool /*x11*/)
{
}

} // namespace testenv
