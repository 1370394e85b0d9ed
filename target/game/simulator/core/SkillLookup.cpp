/*
 * Resolves an animation index to an AnimRef through tables held in one heap block, sTables, which
 * InitSkillLookup fills and DestroySkillLookup frees. The look-ups pick a table by species, sex or
 * object and read it through Entry, which turns a missing table into a null entry, so fallbacks
 * can be tried one after another. An object look-up may start with a social set, then tries the
 * object's own tables and last the semi-global ones. resolveSkillForPassiveInfluence sits on top
 * and sends an animate operand to one of four look-ups without a person.
 */
#include "target/game/simulator/core/SkillLookup.h"

#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/SocialAnimationSet.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/PrimParamRecords.h"

#include <new>

namespace {

GlobalSkillTables* sTables = nullptr;
AnimRef sHackedAnimRef{0};

const AnimRef* Entry(const AnimTable* table, int32_t i)
{
    return table ? table->GetRef(i) : nullptr;
}

// One of the tables kept whole (not an array), null before they are loaded.
AnimTable* Global(AUTOPTR<AnimTable> GlobalSkillTables::*table)
{
    if (!sTables) return nullptr;
    return sTables->*table;
}

int32_t SpeciesOf(const cXPerson* person)
{
    return person ? person->GetVokType() : Neighbor::kAdult;
}

void Load(AUTOPTR<AnimTable>& table, int16_t id)
{
    table.CreateInstance();
    // A table that could not be created stays null, and Entry then treats it as holding nothing.
    if (table) table->Load(ObjectFolder::GetGlobNamespaceID(), id);
}

const AnimRef* Fallback(uint32_t id)
{
    sHackedAnimRef.id = id;
    return &sHackedAnimRef;
}

}  // namespace

void InitSkillLookup()
{
    // Freeing first lets a repeated call reload the tables without leaking the earlier block.
    DestroySkillLookup();
    sTables = new (std::nothrow) GlobalSkillTables;
    if (!sTables) return;
    Load(sTables->stdBaseline, GlobalSkillTables::kBaselineID);
    Load(sTables->stdGender[0], GlobalSkillTables::kGenderIDs[0]);
    Load(sTables->stdGender[1], GlobalSkillTables::kGenderIDs[1]);
    Load(sTables->stdChimp, GlobalSkillTables::kChimpID);
    Load(sTables->stdBoar, GlobalSkillTables::kBoarID);
    Load(sTables->legacyPerson, GlobalSkillTables::kLegacyPersonID);
    Load(sTables->legacyGlobal, GlobalSkillTables::kLegacyGlobalID);
    // The misc tables have consecutive ids, 156 for k = 0 up to 161 for k = 5, and k is the
    // species number that GetMiscSkillTableForType indexes by.
    for (int32_t k = 0; k < GlobalSkillTables::kNumMisc; ++k)
        Load(sTables->misc[k], int16_t(GlobalSkillTables::kFirstMiscID + k));
}

void DestroySkillLookup()
{
    delete sTables;
    // Cleared so that later look-ups see no tables and a second call deletes null, which does
    // nothing.
    sTables = nullptr;
}

const GlobalSkillTables* GetSkillTables()
{
    return sTables;
}

void ResetSkillLookupForTest()
{
    DestroySkillLookup();
    sHackedAnimRef.id = 0;
}

AnimTable* GetMiscSkillTableForType(tVokType type)
{
    if (!sTables) return nullptr;
    // A type outside 0..5 gets table 0 instead of reading past the array: type 6, for example,
    // uses misc[0].
    return type >= 0 && type < GlobalSkillTables::kNumMisc ? sTables->misc[type] : sTables->misc[0];
}

AnimTable* GetStdPetTable(tVokType)
{
    return nullptr;
}

bool GetStdAnimRef(cXPerson* person, StdAnimIdx i, const AnimRef*& ref, bool& borrowed)
{
    ref = nullptr;
    borrowed = false;
    const int32_t species = SpeciesOf(person);
    if (person && person->IsPet()) {
        ref = Entry(GetStdPetTable(tVokType(species)), i);
        // GetStdPetTable answers null for every type, so a cat or dog leaves here with false,
        // while a pet of another species goes on to the tables below.
        if (!ref && (species == Neighbor::kCat || species == Neighbor::kLargeDog || species == Neighbor::kSmallDog))
            return false;
    }
    if (species == Neighbor::kChimp) {
        ref = Entry(Global(&GlobalSkillTables::stdChimp), i);
        // This also covers tables that are not loaded: Global answers null, Entry passes it on,
        // and the chimp still gets a reference.
        if (!ref) ref = Fallback(kChimpFallbackAnimID);
        return true;
    }
    if (species == Neighbor::kBoar) {
        ref = Entry(Global(&GlobalSkillTables::stdBoar), i);
        if (!ref) ref = Fallback(kBoarFallbackAnimID);
        return true;
    }
    if (!sTables) return true;
    const bool female = person && person->IsFemale();
    // The table for the sex comes first, slot 0 when there is no person, and the baseline fills
    // its gaps. An index missing from both leaves ref null without a report, so callers test ref
    // as well as the result.
    ref = Entry(sTables->stdGender[female ? 1 : 0], i);
    if (!ref) ref = Entry(sTables->stdBaseline, i);
    return true;
}

int32_t GetMiscAnimRef(cXPerson* person, int32_t i, const AnimRef*& ref, bool& borrowed)
{
    borrowed = false;
    const int32_t species = SpeciesOf(person);
    ref = Entry(GetMiscSkillTableForType(tVokType(species)), i);
    if (!ref && person && person->IsPet() && species == Neighbor::kSmallDog) {
        ref = Entry(GetMiscSkillTableForType(Neighbor::kLargeDog), i);
        borrowed = true;
        if (ref) return 1;
    }
    if (!ref) {
        ReportMissingAnimation(person, "misc", i);
        return -1;
    }
    return 1;
}

namespace {

// 1 with ref set when the set holds the pair's row; 0 to go on with the
// species tables; -1 once the missing animation is reported.
int32_t SocialAnimRef(cXObject* obj, cXPerson* person, int32_t i, const AnimRef*& ref)
{
    // person and obj are used without a null test because GetObjectAnimRef has checked both before
    // it calls.
    const Interaction* const action = person->GetCurrentAction();
    cXObject* const icon = action ? action->GetIconObject() : nullptr;
    AnimTable* const table = obj->GetSelector() ? obj->GetSelector()->GetAnimTable(kSocialAnimTableID) : nullptr;
    const AnimRef* const entry = Entry(table, i);
    // The id in this table names a social animation set, not an animation; the animation comes
    // from the set's row for the pair.
    auto* const set = entry ? static_cast<ERSocialAnimationSet*>(g_socialanimationsetman.GetRef(entry->id)) : nullptr;
    // These cases end in -1 and do not fall through to the species tables; only a set that lacks
    // the pair's row does that.
    if (!icon || !icon->IsPerson() || !set) {
        ReportMissingAnimation(obj, person, table, i);
        return -1;
    }
    // The key is ordered, the acting person first: species 2 with partner 3 gives 2 * 8 + 3 = 19,
    // the other way round 3 * 8 + 2 = 26. Pairs stay distinct while species numbers are below 8.
    const int32_t key = SpeciesOf(person) * 8 + SpeciesOf(static_cast<cXPerson*>(icon));
    for (int32_t k = 0; k < set->m_animSetIndex.GetSize(); ++k) {
        const AnimSetIndex& row = set->m_animSetIndex[k];
        if (row.m_index == key) {
            ref = &row.m_animID;
            return 1;
        }
    }
    return 0;
}

}  // namespace

int32_t GetObjectAnimRef(cXObject* obj, cXPerson* person, int32_t i, bool social, const AnimRef*& ref, bool& borrowed)
{
    ref = nullptr;
    borrowed = false;
    ObjSelector* const sel = obj ? obj->GetSelector() : nullptr;
    if (!sel) {
        ReportMissingAnimation(obj, person, nullptr, i);
        return -1;
    }
    if (social && person) {
        const Interaction* const action = person->GetCurrentAction();
        // The social set counts only while obj is the stack object of the person's current action;
        // otherwise the species tables decide.
        if (action && action->GetStackObject() == obj) {
            const int32_t found = SocialAnimRef(obj, person, i, ref);
            // Both 1 and -1 end the look-up, so a failure already reported is not reported again
            // below.
            if (found != 0) return found;
        }
    }
    const int32_t species = SpeciesOf(person);
    AnimTable* const table = sel->GetAnimTableForVokType(species);
    ref = Entry(table, i);
    // A small dog tries its own table, the large dog's, its own semi-global table and the large
    // dog's semi-global one, in that order, each only when the ones before gave nothing.
    if (!ref && species == Neighbor::kSmallDog) {
        ref = Entry(sel->GetAnimTableForVokType(Neighbor::kLargeDog), i);
        borrowed = true;
        if (ref) return 1;
    }
    if (!ref) {
        ref = Entry(sel->GetSemiAnimTableForVokType(species), i);
        if (!ref && species == Neighbor::kSmallDog) {
            ref = Entry(sel->GetSemiAnimTableForVokType(Neighbor::kLargeDog), i);
            borrowed = true;
        }
        if (ref) return 1;
    }
    if (!ref) {
        ReportMissingAnimation(obj, person, table, i);
        return -1;
    }
    return 1;
}

int32_t GetObjectAnimRefPassiveInfluence(cXObject* obj, int32_t i, const AnimRef*& ref)
{
    ObjSelector* const sel = obj ? obj->GetSelector() : nullptr;
    // A missing object, selector, table or entry all come out as a null ref, and so as -1.
    ref = sel ? Entry(sel->GetAnimTable(ObjSelector::GetNewAnimTableIndex(Neighbor::kAdult)), i) : nullptr;
    return ref ? 1 : -1;
}

int32_t GetPersonStockAnimRef(cXPerson* person, int32_t i, const AnimRef*& ref)
{
    ref = Entry(Global(&GlobalSkillTables::legacyPerson), i);
    if (!ref) {
        ReportMissingAnimation(person, "pers", i);
        return -1;
    }
    return 1;
}

int32_t GetGlobalAnimRef(cXPerson* person, int32_t i, const AnimRef*& ref)
{
    ref = Entry(Global(&GlobalSkillTables::legacyGlobal), i);
    if (!ref) {
        ReportMissingAnimation(person, "glob", i);
        return -1;
    }
    return 1;
}

int32_t resolveSkillForPassiveInfluence(cXObject* obj, StackElem* frame, const AnimateNewParam* param,
                                        const AnimRef*& ref, bool& borrowed)
{
    ref = nullptr;
    borrowed = false;
    // No operand asks for no animation, so this succeeds with ref null.
    if (!param) return 1;
    int32_t index = param->animID();
    if (param->GetUsesStackVar()) {
        // A parameter the frame does not have names no animation.
        const int32_t n = index;
        // With four parameters, n = 3 reads the last one and n = 4 gives -1.
        index = frame && n >= 0 && n < frame->fNumParams ? frame->GetParams()[n] : -1;
    }
    int32_t result = 1;
    switch (param->source()) {
        case 0:
            result = GetObjectAnimRefPassiveInfluence(obj, index, ref);
            break;
        case 1:
            result = GetPersonStockAnimRef(nullptr, index, ref);
            break;
        case 2:
            result = GetGlobalAnimRef(nullptr, index, ref);
            break;
        case 3:
            result = GetMiscAnimRef(nullptr, index, ref, borrowed);
            break;
        // Any other source leaves the result 1 with ref null, the same answer as a missing
        // operand.
        default:
            break;
    }
    return result == -1 ? -1 : 1;
}

void ReportMissingAnimation(cXPerson* person, const char*, int32_t)
{
    // Passive influence look-ups come here without a person, and then there is nobody to carry the
    // error.
    if (!person) return;
    person->SetError(kMissingAnimationError);
    person->Error(kMissingAnimationError);
}

void ReportMissingAnimation(cXObject*, cXPerson* person, AnimTable*, int32_t)
{
    // Both kinds of report end in the same place, so an object's missing animation raises the same
    // error as a global table's.
    ReportMissingAnimation(person, nullptr, 0);
}
