// ERSocialAnimationSet: the (index, animation) pairs of one social
// animation set, read from a social-animation-set archive entry ('SASS'):
// the game's social interactions pick an animation by the key of the two
// species taking part. The object and its list live in MainHeap.
#pragma once

#include "common/base/core/Array.h"
#include "common/engine/resource/AnimRef.h"
#include "common/engine/resource/Resource.h"

#include <cstdint>

struct AnimSetIndex {
    uint8_t m_index;
    AnimRef m_animID;
};

class ERSocialAnimationSet : public EResource {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERSocialAnimationSet)

public:
    ERSocialAnimationSet() = default;
    ~ERSocialAnimationSet() override = default;

    using EResource::Load;
    // Reads the entry of length bytes at the file's position and appends
    // its pairs to the list (an entry read twice lists them twice); nothing
    // for a null file. False, appending nothing, for a refused entry: a
    // header that does not match or runs past the entry, a pair count past
    // the bytes left, a short read or no memory.
    bool Load(EFile* file, uint32_t length);

    TArray<AnimSetIndex> m_animSetIndex;
};
