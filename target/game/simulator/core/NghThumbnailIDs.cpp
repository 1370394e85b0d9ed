/*
 * Keeps a growing table of GUIDs indexed by slot and maps a slot, or the first slot holding a
 * GUID, to the 16-bit id slot + 1, with 0 for not found.
 */
#include "target/game/simulator/core/NghThumbnailIDs.h"

#include <cstddef>
#include <vector>

namespace {

constexpr uint32_t kMaxSlots = 32767;  // ids are 16-bit: slot + 1 must fit

std::vector<uint32_t>& Slots()
{
    static std::vector<uint32_t> slots;
    return slots;
}

}  // namespace

namespace NghThumbnailIDs {

int16_t GetResIDFromThumbID(int32_t index)
{
    return static_cast<int16_t>(index + 1);
}

int16_t GetResIDFromThumbGUID(uint32_t guid)
{
    const std::vector<uint32_t>& slots = Slots();
    // Slots not yet filled hold 0, so a search for 0 would match a gap.
    if (guid == 0) return 0;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == guid) return static_cast<int16_t>(i + 1);
    return 0;
}

void StoreThumbGUID(uint32_t index, uint32_t guid)
{
    if (index >= kMaxSlots) return;
    std::vector<uint32_t>& slots = Slots();
    if (slots.size() <= index) slots.resize(size_t(index) + 1, 0);
    slots[index] = guid;
}

void ResetForTest()
{
    Slots().clear();
}

}  // namespace NghThumbnailIDs
