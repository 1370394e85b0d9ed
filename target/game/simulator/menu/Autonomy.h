// Autonomy: how an idle person chooses an interaction by itself (primitive
// 3). The autonomous interactions of every object on the lot are scored by
// how much they would lift the person's motives, faded by distance and
// raised for the person's own objects; the person then draws among the best
// few, a pool that shrinks as its worst motive sinks. Check trees run lazily
// and at most kMaxCheckTreesToRunInOneTick a call: when the budget runs out
// the primitive stays engaged and goes on drawing from the same candidates
// (kept in the person's m_Interactions) at the next tick, without scoring
// again. The choice reaches the trees as the person's object data 20 (the
// entry) and the frame's stack object. Application thread only: the count of
// check trees run is process-wide and assumes one choice at a time.
#pragma once

#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/menu/InteractionList.h"
#include "target/game/simulator/menu/ScoredInteraction.h"
#include "target/game/simulator/qdata/PrimParamRecords.h"

#include <cstdint>
#include <vector>

class ObjTestZad;
class cXObject;
class cXPerson;

using ScoredInteractionList = std::vector<ScoredInteraction>;

// Largest attenuated score first.
inline bool operator<(const ScoredInteraction& a, const ScoredInteraction& b)
{
    return a.m_AttenScore > b.m_AttenScore;
}

class Autonomy {
public:
    static constexpr float kMaxCheckTreesToRunInOneTick = 10.0f;

    // The candidate's flag bits: a join; taken first when at the head; its
    // check tree already passed while scoring; its prefix tree already passed.
    enum : int32_t { kJoin = 0, kAutoFirstSelect = 1, kCheckTreeRun = 2, kPrefixPassed = 3 };

    // Primitive 3. Operand byte 0 names a room (a short owner combination),
    // used only when byte 1 is non-zero.
    static TreeReturnCode TryFindBestAction(cXPerson* person, StackElem* elem, XPrimParam param);
    // ok says whether the person may choose; the result is what the
    // primitive answers when it may not.
    static TreeReturnCode TestAutonomy(cXPerson* person, bool& ok);
    static void GatherInteractions(cXObject* object, InteractionList& list, ObjTestZad& test, bool primary);
    static void ScoreInteractions(cXPerson* person, cXObject* object, InteractionList& list, ScoredInteractionList& out,
                                  ObjTestZad& test, float currentScore);
    // At least 1.
    static int32_t CalcInteractionRandCount(const cXPerson* person);
    // Null when none passes, or, with pending set, when the budget ran out
    // before one did; the candidates that failed are gone from the list.
    static ScoredInteraction* SelectInteraction(cXPerson* person, ScoredInteractionList& candidates, bool& pending);

    // Check trees run by the current call.
    static inline int32_t checkTreeCount = 0;
    // Whether the pool shrinks with the worst motive (a debug-menu tweak).
    static inline bool sUseScalingInteractionRange = true;
    // Debug dumps of the interaction scores: whether, and how many of the
    // top scores (255 reads as a special value).
    static inline bool sDumpTFBA = false;
    static inline int16_t sDumpTFBACount = 10;

    // The count and the tweak as at start. Test fixtures only.
    static void ResetForTest()
    {
        checkTreeCount = 0;
        sUseScalingInteractionRange = true;
        sDumpTFBA = false;
        sDumpTFBACount = 10;
    }

    // Installs TryFindBestAction as the people's primitive 3.
    static void Install();
};
