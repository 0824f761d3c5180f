#include "support/test_environment.h"

namespace testenv {

void installUiFakes(bool /*x11*/)
{
}

} // namespace testenv
