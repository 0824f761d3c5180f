#include "store/store_state.h"

namespace store {

StoreState& state()
{
    static StoreState s;
    return s;
}

void resetState()
{
    state() = StoreState{};
}

} // namespace store
