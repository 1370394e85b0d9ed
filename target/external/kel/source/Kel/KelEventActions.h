// The clip-action blocks of a placement (a KelEventActionSet in a loaded
// movie image), read in place: each block's trigger flags, key code and
// the address of its stream field, which the action queue takes as the
// block. A set outside every loaded image, or whose blocks do not lie
// whole in it, has no blocks.
#pragma once

#include "common/base/core/LoadedBlockRegistry.h"
#include "target/external/kel/source/Kel/KelMovieRecords.h"

#include <cstdint>

class KelActionBlock;
class KelEventActionSet;

struct KelEventActionView {
    int32_t nTriggers;
    int32_t nKeyCode;
    const KelActionBlock* pBlock;
};

template <class Visit>
void KelForEachEventAction(const KelEventActionSet* actions, Visit visit)
{
    using S = KelEventActionSetLayout;
    using E = KelEventActionBlockLayout;
    ELoadedBlockInfo info;
    if (actions == nullptr || !FindLoadedBlock(actions, S::kStoredSize, &info)) return;
    const auto* const set = reinterpret_cast<const uint8_t*>(actions);
    const int32_t count = StoredGet<S, S::nEventActions>(set);
    if (count <= 0) return;
    const uint8_t* const blocks =
        info.block.Resolve(StoredGet<S, S::aEventActions>(set), uint64_t(count) * E::kStoredSize);
    for (int32_t i = 0; blocks != nullptr && i < count; ++i) {
        const uint8_t* const block = blocks + uint32_t(i) * E::kStoredSize;
        visit(KelEventActionView{
            StoredGet<E, E::nTriggers>(block), StoredGet<E, E::nKeyCode>(block),
            reinterpret_cast<const KelActionBlock*>(block + kStoredFieldOf<E, E::aActionStream>.offset)});
    }
}
