// IVoksObjectModel: the drawable of an object that is one model with its own
// animation table; the animation primitives start, preload and look up its
// animations. Until object drawables land this is its least stand-in: it
// answers a start or a preload with what a test set (true unless set),
// counts them and keeps the last animation and tag it was given, and finds
// a table entry among the ids a test gives it (entry i is id i; a 0 id is
// no animation).
#pragma once

#include "common/engine/resource/AnimRef.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/machine/TreeReturnCode.h"

#include <cstdint>
#include <vector>

class ERShader;

class IVoksObjectModel : public IVokInstance {
public:
    // The plain white shader every object drawable shares; the hub sets and
    // releases it.
    static inline ERShader* m_pWhiteShader = nullptr;

    IVoksObjectModel* AsObjectModel() override { return this; }

    // Answers like a primitive: kEngaged while the animation loads or plays,
    // true when done, false when it cannot play. The animation's events are
    // written to *tag, when given.
    TreeReturnCode TryAnimateObject(int32_t animation, int16_t* tag)
    {
        ++m_Starts;
        m_LastAnimation = animation;
        m_pLastTag = tag;
        return m_AnimateAnswer;
    }
    // Only loads it: kEngaged while loading, then true.
    TreeReturnCode PreloadAnimation(int32_t animation)
    {
        ++m_Preloads;
        m_LastAnimation = animation;
        return m_PreloadAnswer;
    }
    // Null outside the table and for an empty entry.
    const AnimRef* GetAnimRefByIndex(int32_t index, bool /*report*/) const
    {
        if (index < 0 || size_t(index) >= m_Table.size() || m_Table[size_t(index)].id == 0) return nullptr;
        return &m_Table[size_t(index)];
    }

    void SetTableForTest(const std::vector<uint32_t>& ids)
    {
        m_Table.clear();
        for (const uint32_t id : ids) m_Table.push_back(AnimRef{id});
    }

    TreeReturnCode m_AnimateAnswer = kTrueComplete;
    TreeReturnCode m_PreloadAnswer = kTrueComplete;
    int32_t m_Starts = 0;
    int32_t m_Preloads = 0;
    int32_t m_LastAnimation = 0;
    int16_t* m_pLastTag = nullptr;

private:
    std::vector<AnimRef> m_Table;
};
