// The build screens over the menu's world, on the level's display: the
// comfort box (a seat of price 150 with its queue icon) among the types and
// any more a test adds, the lot's wallpapers, floors and fences a test
// sets, the money texts with a "$", the tool and tab names the panels ask
// for, a screen manager on the hub and every call into the movies heard,
// layout blocks included. The movies' side is played by the test.
#pragma once

#include "tests/target/game/ui/targets/ActionMenuWorld.h"

#include "target/game/hub/GameData.h"
#include "target/game/hub/HubTables.h"
#include "target/game/hub/TileSets.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/BBHTarget.h"
#include "target/game/ui/targets/PCTTarget.h"
#include "tools/TileSetsWriter.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Stands up a world for tests of the build panels: string tables, one buyable type, tile sets,
// funds and a screen manager, all reached through the process-wide globals that the panels read.
// SetUp queues the table rows and the type before the base set-up runs, then points the globals at
// the finished database and at members of the fixture. A test fills m_tileSets beforehand and
// builds m_panel or m_catalogue itself. TearDown destroys those panels first, while the globals
// they may still use are valid, and then clears the globals so that the next test starts fresh.
class CatalogueWorld : public ActionMenuWorld {
protected:
    static constexpr int32_t kBoxGUID = 0x7E000011;
    static constexpr int32_t kBoxPrice = 150;
    static constexpr uint32_t kBoxIcon = 0x5150AC21u;
    static constexpr int32_t kFunds = 1000;

    void SetUp() override
    {
        // The writer captures this, so m_tileSets is read when the writer runs, not when it is
        // stored here. Sets added after the writer has run don't reach the tables.
        m_tableWriters = {[this](QuickdataImageBuilder& b) {
            AddNewUIStringsTable(b, {{"money_less_than_1000", u"$<100s>"},
                                     {"money_greater_than_999", u"$<1000s>,<100s>"},
                                     {"bb_hud_undo_ps2", u"UNDO"}});
            AddUIStringTable(b, "PDAStrings",
                             {{"cat_mode_place", u"PLACE"},
                              {"cat_mode_grab", u"MOVE"},
                              {"cat_tool_wall", u"WALLS"},
                              {"main_buildbuy", u"BUILD AND BUY"},
                              {"catalog_objects", u"OBJECTS"},
                              {"header_catalog_buildbuy", u"CATALOGUE"},
                              {"cat_tab_seating", u"SEATING"},
                              {"cat_tab_fire", u"FIRE"},
                              {"main_catalog_buy", u"BUY"},
                              {"main_catalog_build", u"BUILD"}});
            AddTileSetTables(b, m_tileSets);
        }};
        // The type and its icon row have to be queued before ActionMenuWorld::SetUp, because the
        // database rows used below are there only after that call.
        ObjDefinitionRecord box = TypeRow(160, kBoxGUID);
        box.Set<DL::price>(int16_t(kBoxPrice));
        box.Set<DL::functionFlags>(int16_t(0x001));
        m_moreTypes.push_back(box);
        ObjectDataResData icon;
        icon.definition = 2;
        icon.record.Set<ResDataLayout::ulmQueueShaderID>(kBoxIcon);
        m_resData.push_back(icon);
        m_heardPrefix = "";
        ActionMenuWorld::SetUp();
        GetULMGlobals()->SetupSubstitutionStrings();
        m_viewer.SetAnimLoadedForTest(true);
        GetULMGlobals()->_pKelViewer = &m_viewer;
        GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
        ERQuickdata* const database = m_folder.GetObjectsDatabase();
        // The set globals are looked up in the finished database, so these lines must stay after
        // the base set-up and after the writers have put the tile set tables in.
        GetULMGlobals()->_pWallSet = FirstHubRow<WallSet>(database, "WallSet");
        GetULMGlobals()->_pFloorSet = FirstHubRow<FloorSet>(database, "FloorSet");
        GetULMGlobals()->_pFenceSet = FirstHubRow<FenceSet>(database, "FenceSet");
        m_screens.emplace();
        // The global points into the optional's own storage. Emplacing or resetting m_screens
        // again leaves it dangling unless it is set anew.
        GetULMGlobals()->m_pUIScreenManager = &*m_screens;
        UIDB::ResetForTest();
        BBHTarget::ResetMoneyForTest();
        // The funds are set after the money state is cleared, so every test starts from 1000 and
        // not from an amount an earlier test left behind.
        SetSimulatorFunds(kFunds);
        UIAUDIO::Instance()->ResetForTest();
        StateMachineFlow::ResetForTest();
        // Takes out the calls heard during the set-up, so a test's first TakeCalls holds only what
        // the test itself caused.
        TakeCalls();
    }
    void TearDown() override
    {
        // The panels go before the display, the screen manager and the globals, so their
        // destructors still find what they were built on.
        m_catalogue.reset();
        m_panel.reset();
        // Cheats and the build mode outlive the fixture, so they are put back here whether or not
        // the test changed them.
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = false;
        GameData::SetBuildBuyMode(false);
        StateMachineFlow::ResetForTest();
        UIDB::ResetForTest();
        BBHTarget::ResetMoneyForTest();
        PCTTarget::InitializeStaticData();
        m_menu = nullptr;
        m_display.reset();
        // The pointer is cleared before the manager is destroyed, so it never names a dead object.
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        m_screens.reset();
        GetULMGlobals()->_pKelViewer = nullptr;
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        GetULMGlobals()->_pWallSet = WallSet();
        GetULMGlobals()->_pFloorSet = FloorSet();
        GetULMGlobals()->_pFenceSet = FenceSet();
        ActionMenuWorld::TearDown();
    }

    static uint32_t Picture(const char* slot)
    {
        // Answers 0 for a slot without an entry, the same as for an entry whose shader id is 0. A
        // test that must tell them apart has to look the entry up itself.
        const UI2DEntry* const entry = UI2D::Instance()->FindEntry(slot);
        return entry ? entry->shaderId : 0;
    }
    static std::string Narrow(const std::u16string& text) { return NarrowMenuText(BString2(text.c_str())); }
    static const std::vector<uint32_t>& Played() { return UIAUDIO::Instance()->PlayedForTest(); }
    // The heard calls that hold part.
    static std::vector<std::string> Holding(const std::vector<std::string>& calls, const std::string& part)
    {
        std::vector<std::string> out;
        // A substring match that keeps the order heard. An empty part matches every call.
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [&](const std::string& c) { return c.find(part) != std::string::npos; });
        return out;
    }

    // The lot's catalogue sets, for the set-up.
    TileSetsData m_tileSets;
    std::optional<UIScreenManager> m_screens;
    std::optional<BBHTarget> m_panel;
    std::optional<PCTTarget> m_catalogue;
};
