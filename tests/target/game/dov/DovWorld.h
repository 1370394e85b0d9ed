// What the character-creation tests share: the hub's world with the
// appearance tables the writer builds, entered under the id the look-ups
// acquire, and the tables most tests read: sixteen type-information entries
// (the fifteen parts, then the tattoos', whose styles name the locations),
// a man's and a woman's clothing sets and tattoos, a few costumes, and the
// sliders' tuning: facial positions -1, 1, 2 about 0; a head lattice over
// 0..4 whose neutral keyframe is 2; body lattices over -1..1 about 0.
#pragma once

#include "target/game/dov/DovUtils.h"
#include "tests/target/game/HubWorld.h"
#include "tests/target/game/dov/AppearanceImage.h"
#include "tools/ObjectDataImageWriter.h"

#include <string>
#include <vector>

class DovWorld : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        DovUtils::ResetForTest();
    }
    void TearDown() override
    {
        DovUtils::ResetForTest();
        HubWorld::TearDown();
    }

    // The image of the tables, entered under id.
    ERQuickdata* EnterAppearance(const AppearanceTablesData& tables, uint32_t id = EGlobal::kDOVQuickdataID)
    {
        std::vector<uint8_t> entry;
        const WriteStatus status = BuildCreateVokDataImage({}, tables, entry);
        EXPECT_TRUE(status.Ok()) << status.Message();
        return status.Ok() ? EnterEntry(id, entry) : nullptr;
    }

    static AppearanceTattoo Tattoo(const std::string& name)
    {
        AppearanceTattoo tattoo;
        tattoo.setName = name;
        return tattoo;
    }
    static AppearanceLatticeMorph Lattice(int32_t keyframes, int32_t end, float begin, float rangeEnd,
                                          std::vector<int32_t> neutralKeyframe, std::vector<float> values)
    {
        AppearanceLatticeMorph lattice;
        lattice.numKeyframes = keyframes;
        lattice.keyframeIndexEnd = end;
        lattice.keyframeForBodyType = std::move(neutralKeyframe);
        lattice.morphRangeBegin = begin;
        lattice.morphRangeEnd = rangeEnd;
        lattice.morphValueForBodyType = std::move(values);
        return lattice;
    }

    static AppearanceTablesData Tables()
    {
        AppearanceTablesData t;
        AppearanceTypeInfoTable& info = t.typeInfo.emplace(
            AppearanceImage::TypesNamed({"Head", "Face", "Hair", "Glasses", "Torso", "Legs", "Feet", "Hat", "Jewels",
                                         "Bangle", "Belt", "Top", "Bottom", "Sleeves", "Unused", "Tattoos"}));
        AppearanceModel tattooModel;
        for (const char* location : {"arm", "chest", "thigh", "cheek"}) tattooModel.styles.push_back({location});
        info.bodyPartTypeInfo.back().models = {tattooModel};
        info.typeCode = {"am", "af"};
        info.morphTargetValues = {-1.0f, 1.0f, 2.0f};
        info.morphTargetValueNormal = 0.0f;
        info.latticeMorph = {Lattice(4, 4, 0.0f, 4.0f, {2}, {2.0f}), Lattice(2, 1, -1.0f, 1.0f, {0}, {0.0f, -0.5f}),
                             Lattice(2, 1, -1.0f, 1.0f, {0}, {0.0f}), Lattice(2, 1, -1.0f, 1.0f, {0}, {0.0f})};

        AppearanceParts& male = t.male.emplace();
        male.bodyparts[4] = {AppearanceImage::Set("plain", 0, 1, Vok::BodyPartGeometryMorvo::kFlagInventoryEntry),
                             AppearanceImage::Set("Tunic")};
        male.bodyparts[6] = {AppearanceImage::Set("bare"), AppearanceImage::Set("boots")};
        male.tattoos[kTATTOO_ARM] = {Tattoo("anchor"), Tattoo("rose")};
        male.tattoos[kTATTOO_FACE] = {Tattoo("star")};
        AppearanceParts& female = t.female.emplace();
        female.bodyparts[4] = {AppearanceImage::Set("dress")};
        female.tattoos[kTATTOO_ARM] = {Tattoo("heart")};

        AppearanceCostume exec;
        exec.name = "exec";
        exec.maleClothingSets = {"", "", "", "", "Tunic"};
        t.costumes = {exec};
        return t;
    }
};
