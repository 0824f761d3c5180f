#include "support/test_environment.h"

namespace testenv {

void installSystemFakes(bool /*x11*/)
{
}

} // namespace testenv
