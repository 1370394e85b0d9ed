/*
 * Reads a counted run of packed 5-byte pairs from an archive entry and appends them to the set's
 * list. The list grows once for the whole count and is then filled in place behind the pairs it
 * already held, so a read that fails part way only has to cut it back to its old length.
 */
#include "common/engine/resource/SocialAnimationSet.h"

#include "common/base/core/EDataHeader.h"
#include "common/base/core/SourceRead.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/SocialAnimationSetLayout.h"

ESTORABLE_DEFINE(ERSocialAnimationSet)
ESTORABLE_REGISTER_AT_STARTUP(ERSocialAnimationSet, 0, EResource)

void ERSocialAnimationSet::Destruct(void* p)
{
    if (p) static_cast<ERSocialAnimationSet*>(p)->~ERSocialAnimationSet();
}

// The console trusted the pair count; it is checked against the bytes left
// before anything is appended.
bool ERSocialAnimationSet::Load(EFile* file, uint32_t length)
{
    if (!file) return false;
    EEntryFile entry(*file, length);
    EDataHeader header;
    uint32_t count = 0;
    if (!header.Read(entry, kSocialAnimationSetSignature, kSocialAnimationSetVersion, kSocialAnimationSetVersion) ||
        !ReadBE32(entry, count) || !CheckCountFits(entry, count, AnimSetIndexLayout::kStoredSize)) {
        return false;
    }
    const int32_t kept = m_animSetIndex.GetSize();
    // Summed in 64 bits so the narrowing casts below cannot wrap: 10 kept pairs and a count of
    // 2147483640 would give 2147483650, above INT32_MAX.
    const int64_t size = int64_t(kept) + count;
    if (size > INT32_MAX) return false;
    m_animSetIndex.SetSize(int32_t(size), 0);
    if (m_animSetIndex.GetSize() != int32_t(size)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        TStoredRecord<AnimSetIndexLayout> pair;
        if (!ReadStoredRecord(entry, pair)) {
            // Drops this call's filled and unfilled pairs together: with 4 kept and the third of 5
            // reads failing, the size goes from 9 back to 4.
            m_animSetIndex.SetSize(kept, 0);
            return false;
        }
        m_animSetIndex[kept + int32_t(i)] =
            AnimSetIndex{pair.Get<AnimSetIndexLayout::m_index>(), AnimRef{pair.Get<AnimSetIndexLayout::m_animID>()}};
    }
    return true;
}
