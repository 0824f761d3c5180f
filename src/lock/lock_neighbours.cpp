#include "lock/lock_neighbours.h"


namespace lock {

namespace {

LockNeighbours makeDefaults()
{
    LockNeighbours n;
    n.shell = std::make_shared<ShellServices>();
    n.jobs = std::make_shared<JobServices>();
    n.server = std::make_shared<ServerServices>();
    n.news = std::make_shared<NewsServices>();
    n.floater = std::make_shared<FloaterServices>();
    n.preferences = std::make_shared<PreferencesServices>();
    return n;
}

} // namespace

LockNeighbours& neighbours()
{
    static LockNeighbours n = makeDefaults();
    return n;
}

void resetNeighbours()
{
    neighbours() = makeDefaults();
}

} // namespace lock
