// The display's side panels over the menu's world, its panels made: the
// selected person awake on the lot with her record in family 1, the types
// of ten more people whom tests put on the lot (or keep away) as people
// she knows, the tutorials that unlock the motives, and the texts the
// panels ask for in the interface's strings. The movies' side is played by
// the test: every call into them is heard, layout blocks included.
#pragma once

#include "tests/target/game/ui/targets/ActionMenuWorld.h"

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/Motives.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/MODTarget.h"
#include "target/game/ui/targets/MOTTarget.h"
#include "target/game/ui/targets/RSPTarget.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

class SidePanelWorld : public ActionMenuWorld {
protected:
    static constexpr int32_t kFirstOtherGUID = 0xE30;
    static constexpr int32_t kNumOthers = 10;
    // The tutorials that unlock the eight bars' motives, by bar.
    static constexpr int16_t kBarTutorials[MOTTarget::kNumBars] = {14, 11, 12, 10, 13, 8, 9, 15};

    void SetUp() override
    {
        for (int32_t i = 0; i < kNumOthers; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(170 + i), kFirstOtherGUID + i);
            row.Set<DL::type>(2);
            m_moreTypes.push_back(row);
        }
        m_heardPrefix = "";
        ActionMenuWorld::SetUp();
        ASSERT_NO_FATAL_FAILURE(HoldTexts());
        m_viewer.SetAnimLoadedForTest(true);
        UIDB::ResetForTest();
        // Past the lot's first ticks, when the player may switch people.
        m_sim->SetTicksForTest(20);
        m_self = OnLot(m_person, 4, 4);
        ASSERT_NE(m_self, nullptr);
        _dt = 0.02f;
        TakeCalls();
    }
    void TearDown() override
    {
        UIDB::ResetForTest();
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        delete m_texts;
        m_texts = nullptr;
        ActionMenuWorld::TearDown();
    }

    H2DTarget& Hub() { return m_display->Hub(); }
    MODTarget& Mood() { return *Hub().GetMODTarget(); }
    MOTTarget& Motives() { return *Hub().GetMOTTarget(); }
    RSPTarget& Relationships() { return *Hub().GetRSPTarget(); }

    // The person's record, in family 1, with the person at the tile.
    Neighbor* OnLot(cXPerson* person, int32_t x, int32_t y)
    {
        Neighbor* const n = m_hood->FindNeighborByGUID(person->GetGUID());
        if (!n) return nullptr;
        n->SetNeighborPersonData(Neighbor::kFamilyIndex, 1);
        person->SetLocation(FTilePt(x, y), 1);
        return n;
    }
    // Another person of type i, on the lot at the tile.
    cXPerson* Other(int32_t i, int32_t x, int32_t y)
    {
        cXPerson* const person = Make<cXPerson>(kFirstOtherGUID + i);
        EXPECT_NE(OnLot(person, x, y), nullptr) << "person " << i << " has no record";
        return person;
    }
    // The record of a person of type i who is not on the lot, in family 1.
    Neighbor* Away(int32_t i)
    {
        Neighbor* const n = m_hood->AddNewNeighbor(m_folder.GetSelectorByGUID(kFirstOtherGUID + i));
        if (n) n->SetNeighborPersonData(Neighbor::kFamilyIndex, 1);
        return n;
    }
    Neighbor* RecordOf(const cXPerson* person) const { return m_hood->FindNeighborByGUID(person->GetGUID()); }
    // The selected person's relationship towards the other.
    void Knows(const Neighbor* other, int32_t value) { m_self->GetRelations()->SetValue(other->GetID(), 0, value); }

    void UnlockBars(std::initializer_list<int32_t> bars)
    {
        for (const int32_t bar : bars)
            m_hood->GetGoalAndUnlockData().GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, kBarTutorials[bar]);
    }
    void UnlockAllBars() { UnlockBars({0, 1, 2, 3, 4, 5, 6, 7}); }

    // The reflow blocks heard since the last take, in order.
    std::vector<std::string> TakeBlocks()
    {
        std::vector<std::string> blocks;
        for (const std::string& call : TakeCalls()) {
            const std::string prefix = "cmdProc Reflow ";
            if (call.rfind(prefix, 0) == 0) blocks.push_back(call.substr(prefix.size()));
        }
        return blocks;
    }

    Neighbor* m_self = nullptr;

private:
    void HoldTexts()
    {
        QuickdataImageBuilder b;
        b.SetImageName("side-panel-texts");
        b.SetLanguageCount(1);
        AddNewUIStringsTable(b, {{"scratch", u"SCRATCH"},
                                 {"chew", u"CHEW"},
                                 {"room", u"ROOM"},
                                 {"motive_warning", u"LOW"},
                                 {"deprecated_string_message", u"?"}});
        std::vector<uint8_t> entry;
        const WriteStatus built = b.Build(entry);
        ASSERT_TRUE(built.Ok()) << built.Message();
        m_texts = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(m_texts->Load(file, 0, uint32_t(entry.size())));
        GetULMGlobals()->m_pPelmoUiData = m_texts;
    }

    ERQuickdata* m_texts = nullptr;
};
