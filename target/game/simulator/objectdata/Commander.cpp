/*
 * Keeps the intrusive list of live commanders, passes each global command along it, and unpacks
 * 3-bit memory fields.
 */
#include "target/game/simulator/objectdata/Commander.h"

#include "common/base/core/Numeric.h"

Commander* Commander::sList = nullptr;
int32_t Commander::sId = 0;

Commander::Commander() : fNext(sList), fId(sId++)
{
    sList = this;
}

Commander::~Commander()
{
    // Walking the links instead of the nodes lets the head and inner entries be unlinked by the
    // same assignment.
    for (Commander** link = &sList; *link; link = &(*link)->fNext) {
        if (*link == this) {
            *link = fNext;
            return;
        }
    }
}

void Commander::ResetForTest()
{
    sList = nullptr;
    sId = 0;
}

bool GlobalDispatch(int16_t cmd, int32_t arg)
{
    bool handled = false;
    for (Commander* c = Commander::GetList(); c;) {
        Commander* const next = c->GetNext();
        if (c->DoCommand(cmd, arg)) handled = true;
        c = next;
    }
    return handled;
}

int32_t GetIndividualMemory(int32_t packed, int32_t index)
{
    // For packed 43 (binary 101011), index 0 gives 3 and index 1 gives 5.
    return ShiftRightArith32(packed, static_cast<uint32_t>(index * 3)) & 7;
}
