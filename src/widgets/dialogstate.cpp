/*
 * Keeps one shared count of open dialogs, signalling only as it leaves or reaches zero; a surplus
 * close is ignored.
 */
#include "widgets/dialogstate.h"

namespace brelo::widgets {

DialogOpenState &DialogOpenState::instance()
{
    static DialogOpenState state;
    return state;
}

void DialogOpenState::opened()
{
    if (++count_ == 1)
        emit openChanged(true);
}

void DialogOpenState::closed()
{
    if (count_ == 0)
        return;
    if (--count_ == 0)
        emit openChanged(false);
}

} // namespace brelo::widgets
