// What the tests of the appearance record and its parts share: DovWorld's
// tables with models, styles and clothing sets for the parts the tests
// dress, a man's and a woman's skin tuning, and a capture of the debug
// trace, where the record's checks write what they repair.
//
// A man's sets, by table: the head "head" (two textures); the face "bare"
// (the nude set, no model) and "beard" (time armour 5); the hair "short"
// (models of the normal form first, then the under-hat form); the torso
// "tee" (torso models 5 and 6, then the sleeve models 15 and 16), the nude
// "skin" and the sleeveless "vest" that hides the belt in style 0; the hat
// "none" and "cap"; the belt "none" and "strap". A woman has a "dress".
#pragma once

#include "common/base/stdio/DbgTrace.h"
#include "target/game/dov/DovVokDescription.h"
#include "tests/target/game/dov/DovWorld.h"

#include <string>
#include <vector>

class BodyPartWorld : public DovWorld {
protected:
    static constexpr uint8_t kTee = 0;
    static constexpr uint8_t kSkin = 1;
    static constexpr uint8_t kVest = 2;
    static constexpr uint8_t kCap = 1;
    static constexpr uint8_t kStrap = 1;
    static constexpr uint8_t kBeard = 1;
    static constexpr uint32_t kVestFlags = Vok::BodyPartGeometryMorvo::kFlagNoSleeves | 0x1000;

    void SetUp() override
    {
        DovWorld::SetUp();
        SetDbgTraceCapture(&BodyPartWorld::Capture, this);
    }
    void TearDown() override
    {
        SetDbgTraceCapture(nullptr, nullptr);
        DovWorld::TearDown();
    }

    static AppearanceStyle Style(const std::string& code, uint8_t states = 1, uint8_t nextDegrade = 0,
                                 uint8_t nextRepair = 0)
    {
        return AppearanceStyle{code, states, nextDegrade, nextRepair};
    }
    static AppearanceClothingSet Set(const std::string& name, std::vector<uint32_t> models,
                                     std::vector<std::string> textures, uint32_t hitPoints = 0,
                                     std::vector<uint8_t> armor = {}, uint32_t flags = 0)
    {
        AppearanceClothingSet set;
        set.setName = name;
        set.models = std::move(models);
        set.textureVariations = std::move(textures);
        set.hitPoints = hitPoints;
        set.armor = std::move(armor);
        set.flags = flags;
        return set;
    }
    static AppearanceBodyPartType& Type(AppearanceTablesData& t, eBodyPart part)
    {
        return t.typeInfo->bodyPartTypeInfo[size_t(DovUtils::GetBodyPartIndex(part))];
    }
    static std::vector<AppearanceClothingSet>& Sets(AppearanceTablesData& t, bool male, eBodyPart part)
    {
        return (male ? *t.male : *t.female).bodyparts[DovUtils::GetBodyPartDBIndex(part)];
    }

    static AppearanceTablesData RecordTables()
    {
        using namespace Character;
        using TypeInfo = Vok::BodyPartTypeInfoMorvo;
        AppearanceTablesData t = Tables();
        Type(t, kVOK_HEAD_MORVO).models = {AppearanceModel{"hd", {Style("h0")}},
                                           AppearanceModel{"hx", {Style("a"), Style("b")}},
                                           AppearanceModel{"hy", {Style("a"), Style("b")}}};
        Type(t, kVOK_FACIALFEATURE_MORVO).flags = TypeInfo::kFlagDamageable;
        Type(t, kVOK_FACIALFEATURE_MORVO).models = {AppearanceModel{"ff", {Style("f0", 2), Style("f1", 2)}}};
        Type(t, kVOK_HAIR_MORVO).flags = TypeInfo::kFlagDamageable;
        Type(t, kVOK_HAIR_MORVO).models = {AppearanceModel{"hh", {Style("a"), Style("b")}},
                                           AppearanceModel{"hb", {Style("a"), Style("b")}}};
        Type(t, kVOK_TORSO_MORVO).flags = TypeInfo::kFlagDamageable;
        Type(t, kVOK_TORSO_MORVO).models = {AppearanceModel{"tp", {Style("s0", 2, 1, 0), Style("s1", 2, 1, 0)}}};
        Type(t, kVOK_TORSO_MORVO).nudeClothingSetIndex = {kSkin, 0};
        Type(t, kVOK_SLEEVES_MORVO).models = {AppearanceModel{"sl", {Style("s0", 2), Style("s1", 2)}}};
        Type(t, kVOK_SLEEVES_MORVO).nudeClothingSetIndex = {kSkin, 0};
        Type(t, kVOK_HAT_MORVO).models = {AppearanceModel{"ht", {Style("c")}}};
        Type(t, kVOK_BELT_MORVO).models = {AppearanceModel{"bt", {Style("b")}}};
        t.typeInfo->skinColors = {"light", "tan", "olive", "brown", "dark"};
        t.typeInfo->skinHitPoints = 100;
        t.typeInfo->skinNumDegradationStates = 3;
        t.typeInfo->skinDamageReductionClothingHitPointThreshold = 1.0e9f;

        Sets(t, true, kVOK_HEAD_MORVO) = {Set("head", {1, 2}, {"t0", "t1"})};
        Sets(t, true, kVOK_FACIALFEATURE_MORVO) = {Set("bare", {0, 0}, {"x"}, 40, {0, 0, 5}),
                                                   Set("beard", {3, 4}, {"b"}, 40, {0, 0, 5})};
        Sets(t, true, kVOK_HAIR_MORVO) = {Set("short", {11, 12, 13, 14}, {"brown", "black"}, 30, {0, 0, 5})};
        Sets(t, true, kVOK_TORSO_MORVO) = {Set("tee", {5, 6, 15, 16}, {"rb", "w"}, 50, {10, 255, 30}),
                                           Set("skin", {0, 0, 0, 0}, {"bare"}),
                                           Set("vest", {7, 8}, {"g"}, 0, {}, kVestFlags)};
        Sets(t, true, kVOK_HAT_MORVO) = {Set("none", {0}, {"n"}), Set("cap", {9}, {"red"})};
        Sets(t, true, kVOK_BELT_MORVO) = {Set("none", {0}, {"n"}), Set("strap", {10}, {"brown"})};
        Sets(t, false, kVOK_TORSO_MORVO) = {Set("dress", {20, 21, 22, 23}, {"p"})};
        return t;
    }

    std::string Traced() const { return m_traced; }
    void ClearTrace() { m_traced.clear(); }

private:
    static void Capture(const char* text, int length, void* user)
    {
        static_cast<BodyPartWorld*>(user)->m_traced.append(text, size_t(length));
    }

    std::string m_traced;
};
