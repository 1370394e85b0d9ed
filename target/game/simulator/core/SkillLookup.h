// Skill look-up: turns the animation index a tree or an animator names into
// the animation (AnimRef) a person plays, choosing among the thirteen global
// skill tables, an object's own and semi-global tables and the social sets
// by species, sex and the person interacted with. The global tables are
// loaded from the global namespace when the object folder starts and freed
// when it ends; look-ups without them find nothing.
//
// Every look-up sets ref (null when none); the pointer stays valid while its
// table or set stays loaded. borrowed is set when a small dog fell back to
// the large dog's animation. The int results: 1 found, -1 missing — reported
// as tree error 66 on the person when one was given. A look-up without a
// person (a passive influence) still answers -1 when it finds nothing, so
// its caller never takes a null animation for a found one.
// Simulation thread only.
#pragma once

#include "common/engine/resource/AnimRef.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/TypeTables.h"

#include <cstdint>

class AnimateNewParam;
class StackElem;
class cXObject;
class cXPerson;

// The standard animation numbering the animators use.
using StdAnimIdx = int32_t;
using tVokType = Neighbor::tVokType;

struct GlobalSkillTables {
    static constexpr int16_t kBaselineID = 150;
    static constexpr int16_t kGenderIDs[2] = {152, 153};
    static constexpr int16_t kChimpID = 164;
    static constexpr int16_t kBoarID = 165;
    static constexpr int16_t kLegacyPersonID = 130;
    static constexpr int16_t kLegacyGlobalID = 128;
    static constexpr int16_t kFirstMiscID = 156;
    static constexpr int32_t kNumMisc = 6;

    AUTOPTR<AnimTable> stdBaseline;
    AUTOPTR<AnimTable> stdGender[2];
    AUTOPTR<AnimTable> stdChimp;
    AUTOPTR<AnimTable> stdBoar;
    AUTOPTR<AnimTable> legacyPerson;
    AUTOPTR<AnimTable> legacyGlobal;
    AUTOPTR<AnimTable> misc[kNumMisc];
};

// The object table of social animation sets.
constexpr int32_t kSocialAnimTableID = 5;
// What a failed chimp or boar standard look-up answers.
constexpr uint32_t kChimpFallbackAnimID = 0x61A944FE;
constexpr uint32_t kBoarFallbackAnimID = 0x1C230D0C;
// The tree error of a missing animation.
constexpr int16_t kMissingAnimationError = 66;

void InitSkillLookup();
void DestroySkillLookup();
// Null outside Init .. Destroy.
const GlobalSkillTables* GetSkillTables();
// Drops the tables and the fallback reference.
void ResetSkillLookupForTest();

// False only for a pet, which has no standard animations; an adult may get
// true with a null ref. A chimp or boar without the entry gets the shared
// fallback reference, which the next such look-up overwrites.
bool GetStdAnimRef(cXPerson* person, StdAnimIdx i, const AnimRef*& ref, bool& borrowed);
// Without a person the adult table is used.
int32_t GetMiscAnimRef(cXPerson* person, int32_t i, const AnimRef*& ref, bool& borrowed);
int32_t GetObjectAnimRef(cXObject* obj, cXPerson* person, int32_t i, bool social, const AnimRef*& ref, bool& borrowed);
// The object's adult table; never reports.
int32_t GetObjectAnimRefPassiveInfluence(cXObject* obj, int32_t i, const AnimRef*& ref);
int32_t GetPersonStockAnimRef(cXPerson* person, int32_t i, const AnimRef*& ref);
int32_t GetGlobalAnimRef(cXPerson* person, int32_t i, const AnimRef*& ref);
// The animate operand's animation for a passive influence: by its source 0
// object, 1 person stock, 2 global, 3 misc, all without a person; the index
// is a frame parameter when the operand says so.
int32_t resolveSkillForPassiveInfluence(cXObject* obj, StackElem* frame, const AnimateNewParam* param,
                                        const AnimRef*& ref, bool& borrowed);

AnimTable* GetMiscSkillTableForType(tVokType type);
// No species has a standard pet table.
AnimTable* GetStdPetTable(tVokType type);

void ReportMissingAnimation(cXPerson* person, const char* tableName, int32_t index);
void ReportMissingAnimation(cXObject* obj, cXPerson* person, AnimTable* table, int32_t index);
