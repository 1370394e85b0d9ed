// The world of the personal information panel's tests: the options page's
// world (lot 1 of the demo world, the dialog service answered through its
// movie, a controller that keeps its rumbles, every text its own key) with
// the family's first member selected, family 1 the selected family, the
// heads-up display's manager for the tutorial pop-ups, which the player has
// been offered, one row of the relationship table (the second member's, with
// a large head) and relationship levels in plain bands: below -50 arch enemy,
// -50..-11 enemy, -10..10 neutral, 11..50 friend, 51..80 best friend and
// 81..100 a crush, never a lover. Tests set the person data, relations and
// statistics they read.
#pragma once

#include "common/engine/resource/ERShader.h"
#include "target/game/dov/ZodiacSign.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/PERTarget.h"
#include "tests/target/game/ui/targets/OptionsPageWorld.h"

#include <optional>
#include <string>

class PersonalInfoWorld : public OptionsPageWorld {
protected:
    static constexpr int32_t kFamily = 1;
    static constexpr uint32_t kSecondLargeHead = 0x51C0FFEEu;
    static constexpr const char16_t* kSecondDescription = u"THE ISLAND COOK";

    void SetUp() override
    {
        OptionsPageWorld::SetUp();
        if (HasFatalFailure()) return;
        PERTarget::ResetForTest();
        ResetZodiacForTest();
        Neighbor::LoadRelationshipLevels();
        const struct {
            Neighbor::tRelationshipType type;
            int32_t min, max;
        } bands[] = {{Neighbor::Rel_Enemy, -100, -51},   {Neighbor::Rel_Dislike, -50, -11},
                     {Neighbor::Rel_Neutral, -10, 10},   {Neighbor::Rel_Friend, 11, 50},
                     {Neighbor::Rel_BestFriend, 51, 80}, {Neighbor::Rel_Crush, 81, 100},
                     {Neighbor::Rel_Lover, 1, 0}};
        for (const auto& b : bands) {
            Neighbor::sRelationshipLevelMin[b.type] = b.min;
            Neighbor::sRelationshipLevelMax[b.type] = b.max;
        }
        Neighbor::sCrushMemoryThreshold = 0;
        Hood().GetGoalAndUnlockData().GrantUnlock(IGoalUnlock::kUnlockTypeTutorial,
                                                  GoalUnlock::kTutorial_PopupsPrompted);
        GameData::SetSelectedFamily(kFamily);
        Select(Member(0));
        m_display.emplace();
    }
    void TearDown() override
    {
        m_panel.reset();
        m_display.reset();
        Hub()._pSelectedVok = nullptr;
        Neighbor::ResetRelationshipLevelsForTest();
        ResetZodiacForTest();
        PERTarget::ResetForTest();
        OptionsPageWorld::TearDown();
    }
    void AddWorldTables(QuickdataImageBuilder& texts) override
    {
        AddRelationshipTable(
            texts, {{uint32_t(demo_world::kFirstPersonGUID + 1), 0, kSecondLargeHead, kSecondDescription, u"", u""}});
    }

    // Member i of the family, as the lot has them.
    static Neighbor* Member(int32_t i) { return Hood().FindNeighborByGUID(demo_world::kFirstPersonGUID + i); }
    static cXPerson* PersonOf(const Neighbor* n) { return n ? n->GetPerson() : nullptr; }
    static void Select(Neighbor* n) { Hub()._pSelectedVok = PersonOf(n); }
    static Neighbor& Self() { return *GameData::GetPlayer()->GetSelectedNeighbor(); }
    static FamilyImpl& Family() { return *Hood().GetFamily(kFamily); }

    // from's daily relationship towards to, with value 1's flags.
    static void Relate(Neighbor& from, const Neighbor& to, int32_t daily, int32_t flags = 0)
    {
        from.GetRelations()->SetValue(to.GetID(), 0, daily);
        if (flags != 0) from.GetRelations()->SetValue(to.GetID(), 1, flags);
    }
    // A neighbour off the lot, of the object type of guid, named.
    static Neighbor* AddStranger(int32_t guid, const char16_t* first, const char16_t* last)
    {
        ObjSelector* const type = GetObjectFolder()->GetSelectorByGUID(guid);
        const int16_t id = int16_t(Hood().CountNeighborSlots() + 1);
        if (!type || !Hood().AddNeighbor(Neighbor(id, type))) return nullptr;
        type->SetUserName(first);
        type->SetUserLastName(last);
        return Hood().FindNeighborByID(id);
    }
    static void SetSpecies(Neighbor& n, Neighbor::tVokType type) { n.SetVokType(type); }

    // What a picture slot shows: the shader id it was given, or the resource
    // id of the shader it was given; 0 for a slot without an entry.
    static uint32_t Picture(const char* slot)
    {
        const UI2DEntry* const entry = UI2D::Exists() ? UI2D::Instance()->FindEntry(slot) : nullptr;
        if (!entry) return 0;
        return entry->shader && entry->shaderId == 0 ? entry->shader->GetResId() : entry->shaderId;
    }
    static std::u16string Text(const char* name) { return G2DMovie::Text(name); }
    static std::u16string Keyed(const char* key) { return MemCardWide(key); }

    PERTarget& OpenPanel()
    {
        PERTarget& panel = m_panel.emplace();
        Get("PER_exists");
        return panel;
    }

    std::optional<H2DTarget> m_display;
    std::optional<PERTarget> m_panel;
};
