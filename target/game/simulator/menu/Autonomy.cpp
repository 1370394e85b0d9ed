/*
 * Picks what a person does next unprompted, as a tree primitive that can spread over several runs.
 * It first decides whether the person may act alone, then walks the objects, collects the
 * interactions they offer and scores each against the person's current score. The candidates live
 * on the person, so a later run can go on drawing without gathering again. Drawing is random
 * within a pool at the front of the sorted list, and the prefix and check trees still owed run
 * only for the drawn candidate. A static counter, zeroed at each entry, makes selection yield once
 * too many trees have run.
 */
#include "target/game/simulator/menu/Autonomy.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/AutonomyConstants.h"
#include "target/game/simulator/object/MotiveCurveSet.h"
#include "target/game/simulator/object/MotiveEffects.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/utility/SimRandom.h"

#include <algorithm>
#include <map>

namespace {

constexpr int32_t kAutonomyLevelGlobal = 39;
constexpr int32_t kSelectableAutonomyGlobal = 47;
constexpr int32_t kAutonomyLevelPersonData = 17;
constexpr int32_t kInUseField = 25;
constexpr uint8_t kNoAutonomyTileFlag = 0x40;
constexpr float kOwnedBonus = 1.2f;
constexpr int32_t kNumArgs = 4;
constexpr int32_t kPoolMotiveCurves = 10;

// Returns 0 both for an object without a tree table and for a table without a prefix tree; callers
// read 0 as nothing to run.
int16_t PrefixOf(cXObject* object)
{
    const ITreeTable* const table = object ? object->GetTreeTab() : nullptr;
    return table ? table->GetPrefixCheckTreeID() : int16_t(0);
}

bool RunCounted(cXPerson* person, Behavior* beh, int16_t stackObjectID, int16_t tree, TreeArgs args)
{
    ++Autonomy::checkTreeCount;
    return person->RunCheckTree(beh, stackObjectID, tree, args);
}

// Only selection asks this. Trees run while scoring raise the same counter, so a costly gathering
// pass can make the first draw yield at once.
bool OverBudget()
{
    return float(Autonomy::checkTreeCount) >= Autonomy::kMaxCheckTreesToRunInOneTick;
}

}  // namespace

void Autonomy::Install()
{
    cXPerson::SetFindBestAction(&Autonomy::TryFindBestAction);
}

// When ok stays false the return value is the primitive's answer: kEngaged waits out the intro
// camera, kFalseComplete gives up.
TreeReturnCode Autonomy::TestAutonomy(cXPerson* person, bool& ok)
{
    ok = false;
    if (!person->IsInWorld()) return kFalseComplete;
    if (const ELiveMode* const live = GetGameData()->m_pLiveMode; live && live->IsRunningIntroCamera())
        return kEngaged;
    if (person->GetPersonData(kAutonomyLevelPersonData) == 0) return kFalseComplete;

    cSimulator* const sim = GetSimulator();
    // Without a simulator the level is 0 and the function returns below, so the later
    // sim->GetGlobal call is reached only with a simulator.
    const int16_t level = sim ? sim->GetGlobal(kAutonomyLevelGlobal) : int16_t(0);
    if (level == 0) return kFalseComplete;
    if (level == 1) {
        ok = true;
        return kTrueComplete;
    }

    // With the cheat on, pets are driven like persons and follow their rules.
    if (person->IsPet() && !GetULMGlobals()->Cheats.m_enablePlayerSelectablePets) {
        ok = true;
    } else {
        const InteractorModule::InteractorManager* const manager = InteractorModule::InteractorManager::GetSingleton();
        if (!manager->IsInitialized()) return kFalseComplete;
        const InteractorModule::DirectInteractor* const direct = InteractorModule::GetPlayerDirectInteractor(0);
        // The selected person follows the interactor's autonomous state alone. With no interactor,
        // it falls through to the rules for everybody else.
        if (direct && person == EGlobal::GetSelectedPerson()) {
            if (!direct->IsAutonomous()) return kFalseComplete;
            ok = true;
        } else if (sim->GetGlobal(kSelectableAutonomyGlobal) != 0) {
            ok = true;
        } else {
            if (person->IsSelectableByPlayer()) return kFalseComplete;
            ok = true;
        }
    }
    return ok ? kTrueComplete : kFalseComplete;
}

// Appends to list only if the object passes every filter; an object that is in use or lacks the
// autonomous flag adds nothing.
void Autonomy::GatherInteractions(cXObject* object, InteractionList& list, ObjTestZad& test, bool primary)
{
    ObjectModule* const module = object->GetModule();
    if (!module || !module->GetZadFlag(object->GetID(), ObjectModule::kSF_HasAutonomous)) return;
    if (object->GetData(kInUseField) > 0) return;
    // Parts of one multi-tile object would each offer the same interactions, so only the first
    // part of a dynamic one goes on. IsMultiTile must be tested before the cast.
    if (object->IsMultiTile() && object->GetDef() &&
        object->GetDef().Get<ObjDefinitionLayout::interactionGroup>() >= 0) {
        cXMTObject* const part = static_cast<cXMTObject*>(object);
        if (!part->IsDynamic() || part->GetFirstMultiTileObject() != part) return;
    }
    if (!primary) {
        const cFixedWorld* const world = GetFixedWorld();
        const CTilePt tile = object->GetCTilePt();
        if (world && !world->OutOfGrid(tile) && (world->GetFlags(tile) & kNoAutonomyTileFlag) != 0) return;
    }
    test.SetStackObject(object);
    test.AppendInteractionsForAuto(list);
}

// Turns available interactions into candidates. The prefix tree runs here at most once per object,
// and only when an entry with dynamic ads needs it; otherwise it is left to SelectInteraction,
// with the flags recording what has already run.
void Autonomy::ScoreInteractions(cXPerson* person, cXObject* object, InteractionList& list, ScoredInteractionList& out,
                                 ObjTestZad& test, float currentScore)
{
    Neighbor* const self = person->GetNeighbor();
    int32_t rel = 0;
    const cXPerson* const other = object->IsPerson() ? object->GetPerson() : nullptr;
    if (other && self) rel = self->GetMiscRelFlags(other->GetNeighborID());
    const bool owned = object->IsOwnedBy(self);
    const float distance = person->CalcShortDistance(object);
    const int16_t prefix = PrefixOf(object);
    enum { kNotRun, kPassed, kFailed } prefixState = kNotRun;
    const MotiveEffects* const effects = person->GetMotiveEffects();

    // One record is reused for all entries, so the flags must be cleared or set again on each pass
    // or they would leak from the previous entry.
    ScoredInteraction s;
    for (InteractionList::iterator it = list.begin(); it != list.end(); ++it) {
        Interaction& ia = *it;
        const ITreeTableEntry* const entry = ia.GetEntry();
        if (!entry) continue;
        s.m_Flags.clearFlag(kCheckTreeRun);
        if (prefixState == kNotRun)
            s.m_Flags.clearFlag(kPrefixPassed);
        else if (prefixState == kPassed)
            s.m_Flags.setFlag(kPrefixPassed);
        else if (!entry->GetIgnorePrefixTree())
            continue;

        ITreeTableEntry* ads = nullptr;
        if (entry->GetAllowDynamicAds()) {
            if (prefix != 0 && prefixState == kNotRun && !entry->GetIgnorePrefixTree()) {
                if (RunCounted(person, object->GetBehavior(), object->GetID(), prefix, TreeArgs{})) {
                    prefixState = kPassed;
                    s.m_Flags.setFlag(kPrefixPassed);
                } else {
                    prefixState = kFailed;
                    continue;
                }
            }
            // The check tree run inside TestInteraction does not go through RunCounted, so it is
            // counted by hand.
            if (entry->GetCheckTreeID() != 0) ++checkTreeCount;
            cXPerson::sbAllowingCheckTreeAds = true;
            test.TestInteraction(ia, true, false, true, &ads);
            cXPerson::sbAllowingCheckTreeAds = false;
            if (ia.GetAvailable()) s.m_Flags.setFlag(kCheckTreeRun);
        } else {
            test.TestInteraction(ia, true, false, false, nullptr);
        }
        if (!ia.GetAvailable()) continue;

        // Ads returned by the test replace the table entry for the score, action index and tree
        // ids alike.
        const ITreeTableEntry* const source = ads ? ads : entry;
        cXObject* const so = ia.GetStackObject();
        // Distance shrinks the gain over the current score. With attenuation 0.1 and distance 10
        // the factor is 1 / (1 + 1) = 0.5; a score of 60 against a current 20 gives 20, or 24 if
        // owned.
        const float factor = 1.0f / (1.0f + ia.GetAttenuation() * distance);
        const float score = effects ? effects->GetInteractionScore(source, object, rel) : 0.0f;
        s.m_AttenScore = factor * (score - currentScore);
        if (owned) s.m_AttenScore *= kOwnedBonus;

        s.m_Flags.setFlag(kAutoFirstSelect, ia.GetAutoFirstSelect());
        s.m_StackObjGuid = so->GetGUID();
        s.m_StackObjectID = so->GetID();
        s.m_ActionIndex = source->GetIndex();
        s.m_Behavior = so->GetBehavior();
        s.m_CheckTreeID = source->GetCheckTreeID();
        s.m_PrefixTreeID = 0;
        s.m_Flags.setFlag(kJoin, ia.IsJoin());
        if (!source->GetIgnorePrefixTree()) s.m_PrefixTreeID = ia.IsJoin() ? PrefixOf(so) : prefix;
        out.push_back(s);
    }
}

// The lower the worst motive, the smaller the pool, so a needy person draws nearer the front. With
// gInteractionRandCount 4, a worst motive of 100 gives 4.75 before conversion, 0 gives 2.75 and
// -100 gives 0.75; the floor of 1 keeps the pool from being empty.
int32_t Autonomy::CalcInteractionRandCount(const cXPerson* person)
{
    if (!sUseScalingInteractionRange) return gInteractionRandCount;
    float worst = 100.0f;
    for (int32_t i = 0; i < kPoolMotiveCurves; ++i) {
        const int32_t motive = sMotiveCurveMap[i];
        if (motive == Motives::kRoom) continue;
        if (motive == 10 && person->GetVokType() != cXPerson::kCat) continue;
        if (motive == 12 && !person->IsDog()) continue;
        worst = std::min(worst, person->GetMotive(motive));
    }
    const int32_t n = ConsoleFloatToS32(0.75f + (worst + 100.0f) * 0.005f * float(gInteractionRandCount));
    return std::max(n, int32_t(1));
}

// Returns a pointer into candidates, valid only until the list changes. Rejected candidates are
// erased, so after a pending return the next call does not try them again.
ScoredInteraction* Autonomy::SelectInteraction(cXPerson* person, ScoredInteractionList& candidates, bool& pending)
{
    pending = false;
    if (candidates.empty()) return nullptr;
    // Stable sorting leaves equal candidates in gathering order, which starts at a random object.
    std::stable_sort(candidates.begin(), candidates.end());
    std::map<int16_t, bool> prefixResults;
    const int32_t pool = CalcInteractionRandCount(person);
    ObjectModule* const module = person->GetModule();

    while (!candidates.empty()) {
        if (OverBudget()) {
            pending = true;
            return nullptr;
        }
        const int32_t count = int32_t(candidates.size());
        const size_t k =
            candidates.front().m_Flags.testFlag(kAutoFirstSelect) ? 0 : size_t(SRand(uint32_t(std::min(pool, count))));
        ScoredInteraction& c = candidates[k];
        cXObject* const so = module ? module->GetObjectFromID(c.m_StackObjectID) : nullptr;
        // Candidates can outlast a run, so the id must still lead to an object with the recorded
        // GUID.
        bool valid = so && so->GetGUID() == c.m_StackObjGuid;

        int16_t args[kNumArgs] = {1, 0, 0, 0};
        if (c.m_Flags.testFlag(kJoin)) args[1] = 1;

        if (valid && c.m_PrefixTreeID != 0 && !c.m_Flags.testFlag(kPrefixPassed)) {
            // Candidates sharing a stack object share one prefix result. The map lasts for this
            // call only, so a resumed search may run a prefix again.
            const auto known = prefixResults.find(c.m_StackObjectID);
            if (known != prefixResults.end()) {
                valid = known->second;
            } else {
                valid = RunCounted(person, c.m_Behavior, c.m_StackObjectID, c.m_PrefixTreeID, TreeArgs{});
                prefixResults.emplace(c.m_StackObjectID, valid);
            }
        }
        if (valid) {
            if (!c.m_Flags.testFlag(kCheckTreeRun) && c.m_CheckTreeID != 0)
                valid = RunCounted(person, c.m_Behavior, c.m_StackObjectID, c.m_CheckTreeID, TreeArgs{args, kNumArgs});
            // A person who is not idling is only drawn away by a score of at least
            // gMinAutonomySittingScore.
            if (valid && !person->IsIdling() && c.m_AttenScore < gMinAutonomySittingScore) valid = false;
        }
        if (valid) return &c;
        candidates.erase(candidates.begin() + std::ptrdiff_t(k));
    }
    return nullptr;
}

TreeReturnCode Autonomy::TryFindBestAction(cXPerson* person, StackElem* elem, XPrimParam param)
{
    checkTreeCount = 0;
    ScoredInteractionList& candidates = person->m_Interactions;

    // State 0 gathers afresh even if an abandoned search left candidates behind. A resumed search
    // with candidates left skips both the permission test and the scoring.
    if (elem->fPrimState == 0 || candidates.empty()) {
        bool ok = false;
        const TreeReturnCode refused = TestAutonomy(person, ok);
        if (!ok) return refused;

        ObjTestZad test(person);
        ObjectModule* const module = person->GetModule();
        const int32_t n = module ? module->GetNumObjects() : 0;
        const uint32_t start = RangedRandInt(uint32_t(std::max(n, int32_t(0))));

        int32_t room = -1;
        const uint8_t* const bytes = param.Bytes();
        // A nonzero second byte limits the search to one room, whose number is read through the
        // value that the first byte encodes.
        if (bytes && bytes[1] != 0) {
            int32_t owner = 0;
            int32_t index = 0;
            cXObject::GetShortComboValue(bytes[0], owner, index);
            int16_t value = -1;
            if (person->InterpValue(owner, index, nullptr, nullptr, &value, nullptr) != kTrueComplete || value == -1)
                return kError;
            room = value;
        }

        const bool primary = person->IsPrimaryVok(-1);
        const MotiveEffects* const effects = person->GetMotiveEffects();
        const float current = effects ? effects->GetCurrentScore() : 0.0f;
        candidates.clear();
        for (int32_t k = 0; k < n; ++k) {
            // Ids start at 1 and wrap around: with n = 5 and start = 3 the order is 4, 5, 1, 2, 3.
            cXObject* const object = module->GetObjectFromID(int32_t((start + uint32_t(k)) % uint32_t(n)) + 1);
            if (!object) continue;
            if (room != -1 && object->GetRoom() != uint16_t(room)) continue;
            InteractionList list;
            GatherInteractions(object, list, test, primary);
            if (!list.empty()) ScoreInteractions(person, object, list, candidates, test, current);
        }
    }

    bool pending = false;
    const ScoredInteraction* const chosen = SelectInteraction(person, candidates, pending);
    if (pending) {
        // The nonzero state, together with the kept candidates, makes the next run resume the
        // draw.
        elem->fPrimState = 1;
        return kEngaged;
    }
    if (chosen) {
        // The result goes out in two places, the action index in the person's data and the object
        // id in the frame. Both must be read before the clear, since chosen points into
        // candidates.
        person->SetData(cXPerson::kFoundActionField, int16_t(chosen->m_ActionIndex));
        elem->fObjectID = chosen->m_StackObjectID;
        candidates.clear();
        return kTrueComplete;
    }
    candidates.clear();
    return kFalseComplete;
}
