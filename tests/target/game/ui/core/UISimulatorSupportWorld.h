// What the screens' simulation-layer tests share: the object world with the
// interface's string tables built by the writers (each text its own key but
// the walls' catalogue name "Walls" and a price label "Price: " with a space
// to show the underscores), the heads-up display's stand-in and a dialog
// service of its own on the hub.
#pragma once

#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/ui/core/StructureMeters.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tools/UIStringTablesWriter.h"

#include <optional>
#include <string>

class UISimulatorSupportWorld : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        m_tableWriters = {[](QuickdataImageBuilder& b) {
            AddNewUIStringsTable(b, {{"ok", u"ok"},
                                     {"firecode_dialog_title", u"firecode_dialog_title"},
                                     {"firecode_text_1", u"firecode_text_1"},
                                     {"firecode_text_2", u"firecode_text_2"},
                                     {"firecode_text_3", u"firecode_text_3"},
                                     {"tut_title", u"tut_title"},
                                     {"tut_body", u"tut_body"},
                                     {"inv_wall_catalog_name", u"Walls"}});
            AddUIStringTable(b, "PDAStrings", {{"label_price", u"Price: "}});
        }};
        Load({});
        m_dialogs.emplace();
        m_display.emplace();
    }
    void TearDown() override
    {
        m_display.reset();
        m_dialogs.reset();
        StructureMeters::SetForTest(0.0f, 0.0f);
        GameData::GetMemoryMeterWin()->m_curPercent = 0.0f;
        GetULMGlobals()->Cheats.m_enableBuildPastFireCode = false;
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        ObjectWorld::TearDown();
    }

    // The types, with the interface's tables read from the database loaded
    // with them: the one loaded before is gone.
    void Load(const std::vector<ObjDefinitionRecord>& types,
              const std::vector<std::pair<uint16_t, AssembledTree>>& globalTrees = {},
              const std::vector<ObjectDataFunctionTable>& tables = {})
    {
        ObjectWorld::Load(types, globalTrees, tables);
        GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
    }

    static std::string Narrow(const BString2& s)
    {
        std::string out;
        for (uint32_t i = 0; i < s.length(); ++i) out += char(s[i]);
        return out;
    }
    // The body of the dialog on show, empty without one.
    std::string ShownBody()
    {
        G2DTarget& service = **m_dialogs;
        return service.GetDialogState() == eG2DState_None ? "" : Narrow(service.GetBody1());
    }
    static void SetObjects(float value) { GameData::GetMemoryMeterWin()->m_curPercent = value; }

    std::optional<G2DServiceOnHub> m_dialogs;
    std::optional<LiveDisplay> m_display;
};
