/*
 * Keeps one process-wide pair of in-memory windows, built on first use; a reset assigns into the
 * same object, so references to the holder stay valid.
 */
#include "mainwindow/list_neighbours.h"

namespace mainwindow {

namespace {
ListNeighbours makeStandIns()
{
    return ListNeighbours{ std::make_shared<FloaterWindowLink>(), std::make_shared<OrganiserWindow>() };
}
} // namespace

ListNeighbours& listNeighbours()
{
    static ListNeighbours n = makeStandIns();
    return n;
}

void resetListNeighbours()
{
    listNeighbours() = makeStandIns();
}

} // namespace mainwindow
