// The clip events, class association, ticks and button states of a
// handle: least forms that record each call until the instance kinds'
// events join. Nothing here runs an action or moves a timeline.
#include "target/external/kel/source/Kel/KelCIH.h"

namespace {

constexpr int kEventUnload = 0x4;

}  // namespace

void KelCIH::gotoState(KelCharacterButtonRecordState state)
{
    nLastStateForTest = static_cast<int32_t>(state);
}

int KelCIH::queueClipEvents(int flag, unsigned, int)
{
    ++nClipEventsForTest;
    if (flag == kEventUnload) ++nUnloadEventsForTest;
    return 0;
}

void KelCIH::associateInstToClass()
{
    ++nAssociationsForTest;
}

void KelCIH::tick()
{
    ++nTicksForTest;
}
