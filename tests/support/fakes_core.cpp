#include "support/test_environment.h"

namespace testenv {

void installCoreFakes(bool /*x11*/)
{
}

} // namespace testenv
