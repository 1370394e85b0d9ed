/*
 * Fills the appearance tables in memory and packs them into one image entry. DemoAppearanceTables
 * joins the type information, one set of parts for each of the type codes "am" and "af", and the
 * costumes. Names tie these together: DemoParts names a clothing set after its body part plus 1 or
 * 2, and DemoCostume refers to sets by the same spelling. Texture ids are computed from the two
 * public name functions, so textures must be entered under exactly those names to be found.
 */
#include "tools/DemoAppearanceTables.h"

#include "common/base/core/ResourceId.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/hub/EGlobal.h"
#include "tools/DemoPersonModels.h"
#include "tools/ObjectDataImageWriter.h"

#include <string>

namespace {

// By body-part index; the tattoos' entry last.
constexpr const char* kDemoPartNames[] = {"head",        "facialfeature", "hair",           "glasses",
                                          "torso",       "lowerbody",     "shoes",          "hat",
                                          "necklace",    "armaccessory",  "belt",           "addonupperbody",
                                          "addonlowerbody", "sleeves",    "unused",         "tattoo"};
// Index of "hat" in kDemoPartNames; the two must move together.
constexpr uint32_t kDemoHatList = 7;
// Indexed by tattoo list, so the order here decides which location name a list's textures carry.
constexpr const char* kDemoTattooStyles[] = {"arm", "torso", "lowerbody", "face"};
constexpr const char* kDemoSkinColors[] = {"light", "tan", "olive", "brown", "dark"};
// Used for the skin textures of DemoParts and for the count in the type information, which must
// agree.
constexpr uint8_t kDemoSkinWearStates = 3;
constexpr uint32_t kDemoSkinQuadrants = 4;
// A tattoo offered in archetype mode.
constexpr uint32_t kDemoArchetypeTattoo = 0x1;
constexpr const char* kDemoArchetypeCostumes[] = {"ranger", "teacher", "mechanic", "exec",
                                                  "chef",   "musician", "doctor"};
// What the animator dresses people in for its outfits.
constexpr const char* kDemoOutfitCostumes[] = {"naked",   "swimsuit",        "swimsuit2", "swimsuit3",
                                               "marriage", "PJ",             "workout",   "sci_fi_jumpsuit",
                                               "yeti",    "panda",           "robot"};

// Gives all three body types the same neutral keyframe; values holds one morph value for each of
// them.
AppearanceLatticeMorph DemoLattice(int32_t keyframes, float begin, float end, int32_t neutralKeyframe,
                                   std::vector<float> values)
{
    AppearanceLatticeMorph lattice;
    lattice.numKeyframes = keyframes;
    lattice.keyframeIndexStart = 0;
    lattice.keyframeIndexEnd = keyframes;
    lattice.keyframeForBodyType = {neutralKeyframe, neutralKeyframe, neutralKeyframe};
    lattice.morphRangeBegin = begin;
    lattice.morphRangeEnd = end;
    lattice.morphValueForBodyType = std::move(values);
    return lattice;
}

AppearanceTypeInfoTable DemoTypeInfo()
{
    AppearanceTypeInfoTable info;
    // Every part first gets one model with one style. The lines after the loop replace or extend
    // this for single parts, so they must follow it.
    for (const char* name : kDemoPartNames) {
        AppearanceBodyPartType type;
        type.name = name;
        type.modelDir = std::string("vok/") + name;
        type.models = {AppearanceModel{"m", {AppearanceStyle{"s", 1, 0, 0}}}};
        type.defaultClothingSetIndex = {0, 0};
        type.nudeClothingSetIndex = {0, 0};
        info.bodyPartTypeInfo.push_back(type);
    }
    // The head's clothing set lists its model, then three morph targets for
    // each face region: model codes 1 to 4 of three styles each.
    AppearanceModel face{"m", {AppearanceStyle{"a", 1, 0, 0}, AppearanceStyle{"b", 1, 0, 0}, AppearanceStyle{"c", 1, 0, 0}}};
    // Replaces the loop's single model with five copies, model 0 and the four face regions, 15
    // styles in all.
    info.bodyPartTypeInfo[0].models.assign(5, face);
    // A hat comes in two styles, each its own model.
    info.bodyPartTypeInfo[kDemoHatList].models[0].styles.push_back(AppearanceStyle{"t", 1, 1, 1});
    using Type = Vok::BodyPartTypeInfoMorvo;
    // Indices 4 and 5 are the torso and the lower body.
    info.bodyPartTypeInfo[4].flags = Type::kFlagDyeable | Type::kFlagDamageable;
    info.bodyPartTypeInfo[5].flags = Type::kFlagDamageable;
    // The tattoos are last in kDemoPartNames, so back() is their entry; its placeholder style
    // gives way to one style per location.
    info.bodyPartTypeInfo.back().models[0].styles.clear();
    for (const char* style : kDemoTattooStyles) info.bodyPartTypeInfo.back().models[0].styles.push_back({style});
    info.typeCode = {"am", "af"};
    info.reflectionMaskCode = "rm";
    info.lowResCode = "lr";
    info.iconCode = "icon";
    info.latticeMorph = {DemoLattice(4, 0.0f, 4.0f, 2, {2.0f, 1.5f, 1.0f}),
                         DemoLattice(2, -1.0f, 1.0f, 0, {0.0f, -0.5f, -1.0f}),
                         DemoLattice(2, -1.0f, 1.0f, 0, {0.0f, -0.5f, -1.0f}),
                         DemoLattice(2, -1.0f, 1.0f, 0, {0.0f, -0.5f, -1.0f})};
    info.morphTargetValues = {-1.0f, 1.0f, 2.0f};
    info.morphTargetValueNormal = 0.0f;
    for (const char* colour : kDemoSkinColors) info.skinColors.push_back(colour);
    info.skinStyleCodes = {"s"};
    info.skinHitPoints = 100;
    info.skinDamageReductionClothingHitPointThreshold = 0.5f;
    info.skinNumDegradationStates = kDemoSkinWearStates;
    return info;
}

// Set 1 of each table is offered to archetypes, and the hat of set 2 as
// well (set 1 is the bare head); set 2 comes in two colours.
AppearanceParts DemoParts(const std::string& typeCode)
{
    AppearanceParts parts;
    for (uint32_t db = 0; db < VokPartsMorvoLayout::kNumClothingLists; ++db) {
        // Counts from 1 because the number becomes part of the set's name, as in "torso1" and
        // "torso2", which costumes look for.
        for (int32_t n = 1; n <= 2; ++n) {
            AppearanceClothingSet set;
            set.setName = std::string(kDemoPartNames[db]) + std::to_string(n);
            set.models = demo_people::ClothingSetModels(db, n);
            set.textureVariations = n == 1 ? std::vector<std::string>{"plain"}
                                           : std::vector<std::string>{"red", "blue"};
            // The condition groups as (n == 1 or hat), so "hat2" gets the flag and "torso2" gets
            // 0.
            set.flags = n == 1 || db == kDemoHatList ? Vok::BodyPartGeometryMorvo::kFlagArchetype : 0;
            set.hitPoints = 100;
            set.armor = {10, 10, 10};
            parts.bodyparts[db].push_back(set);
        }
    }
    for (uint32_t l = 0; l < VokPartsMorvoLayout::kNumTattooLists; ++l) {
        for (const char* name : {"anchor", "rose"}) {
            // Both tattoos appear in every list under the same name, but the texture differs by
            // location: list 0 gives "am_tt_anchor_arm_1" and its icon "am_tt_anchor_arm_1_ICON".
            const std::string texture = DemoTattooTextureName(typeCode, name, l);
            parts.tattoos[l].push_back({name, CalcResourceId(texture.c_str()),
                                        CalcResourceId((texture + "_ICON").c_str()),
                                        kDemoArchetypeTattoo});
        }
    }
    for (const char* colour : kDemoSkinColors) {
        AppearanceSkin skin;
        skin.setName = colour;
        // Textures are stored quadrant by quadrant, the wear states side by side, so one sits at
        // quadrant * 3 + wear: quadrant 2, wear 1 is entry 7 of 12.
        for (uint32_t q = 0; q < kDemoSkinQuadrants; ++q) {
            for (uint8_t d = 0; d < kDemoSkinWearStates; ++d) {
                const std::string name = DemoSkinTextureName(typeCode, colour, q, d);
                skin.textures.push_back(CalcResourceId(name.c_str()));
            }
        }
        skin.hitPoints = 100;
        parts.skin.push_back(skin);
    }
    return parts;
}

// Costume k dresses every table in set 1 or 2 by the bits of k, the head
// always in its one default set 1; "naked" leaves the head, face and hair
// alone and bares the rest.
AppearanceCostume DemoCostume(const std::string& name, uint32_t pattern)
{
    AppearanceCostume costume;
    costume.name = name;
    for (uint32_t db = 0; db < VokPartsMorvoLayout::kNumClothingLists; ++db) {
        const bool face = db <= 2;
        // Bit db % 4 picks the set, so tables four apart are dressed alike. Pattern 0x7 leaves bit
        // 3 clear: torso (4), lower body (5) and shoes (6) take set 2, glasses (3) and hat (7) set
        // 1.
        std::string set =
            std::string(kDemoPartNames[db]) + (db != 0 && ((pattern >> (db % 4)) & 1u) != 0 ? "2" : "1");
        if (name == "naked") set = face ? "" : std::string(kDemoPartNames[db]) + "1";
        // One name serves both lists because DemoParts gives the male and female tables the same
        // set names.
        costume.maleClothingSets.push_back(set);
        costume.femaleClothingSets.push_back(set);
    }
    return costume;
}

}  // namespace

// Builds names such as "am_skin_tan_2_1" for quadrant 2, wear 1. A change here changes the ids
// stored in the tables.
std::string DemoSkinTextureName(const std::string& typeCode, const char* colour, uint32_t quadrant, uint32_t wear)
{
    return typeCode + "_skin_" + colour + "_" + std::to_string(quadrant) + "_" + std::to_string(wear);
}

// The location indexes kDemoTattooStyles unchecked, so it must be below 4.
std::string DemoTattooTextureName(const std::string& typeCode, const std::string& tattoo, uint32_t location)
{
    return typeCode + "_tt_" + tattoo + "_" + kDemoTattooStyles[location] + "_1";
}

AppearanceTablesData DemoAppearanceTables()
{
    AppearanceTablesData tables;
    tables.typeInfo = DemoTypeInfo();
    tables.male = DemoParts("am");
    tables.female = DemoParts("af");
    // Everyday clothes: the torso, lower body, shoes and hair of set 2, no hat.
    tables.costumes.push_back(DemoCostume("default", 0x7));
    // Runs on through both lists: "ranger" is 1, "doctor" 7, "naked" 8, "robot" 18. DemoCostume
    // looks at the low four bits, so "doctor" dresses like "default", and from 16 on patterns
    // repeat: "panda" (17) dresses like "ranger" (1).
    uint32_t pattern = 1;
    for (const char* name : kDemoArchetypeCostumes) tables.costumes.push_back(DemoCostume(name, pattern++));
    for (const char* name : kDemoOutfitCostumes) tables.costumes.push_back(DemoCostume(name, pattern++));
    return tables;
}

WriteStatus AddDemoAppearanceImage(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    // On failure nothing is appended, so entries stays as it was.
    if (WriteStatus s = BuildCreateVokDataImage({}, DemoAppearanceTables(), bytes); !s.Ok()) return s;
    entries.push_back({"quickdatas", "createvokdata", std::move(bytes), EGlobal::kDOVQuickdataID});
    return WriteStatus::Success();
}
