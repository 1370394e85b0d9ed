// NghThumbnailIDs: the neighbourhood save file's portrait slots, the one seam
// through which person types find the 'thmb' resource id of a slot or of a
// type. Until the save image keeps the slots itself, this least stand-in
// keeps the slot -> GUID table here; the save image takes these three calls
// over and this file goes. Application thread only.
#pragma once

#include <cstdint>

namespace NghThumbnailIDs {

// The 'thmb' id of a slot: the slot + 1.
int16_t GetResIDFromThumbID(int32_t index);
// The 'thmb' id of the first slot that holds the GUID; 0 when none does.
int16_t GetResIDFromThumbGUID(uint32_t guid);
// Records the GUID for a slot; a slot outside 0..32,766 is ignored.
void StoreThumbGUID(uint32_t index, uint32_t guid);
// Test hook: every slot empty again.
void ResetForTest();

}  // namespace NghThumbnailIDs
