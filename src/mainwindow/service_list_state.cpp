/*
 * Owns the single service list state; resetting overwrites it in place, so held references see the
 * defaults.
 */
#include "mainwindow/service_list_state.h"

namespace mainwindow {

namespace {
ServiceListState& holder()
{
    static ServiceListState s;
    return s;
}
} // namespace

ServiceListState& listState()
{
    return holder();
}

void resetListState()
{
    holder() = ServiceListState();
}

} // namespace mainwindow
