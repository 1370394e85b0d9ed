// What the keyboard's tests share: the interface's new strings from an image
// the quick-data builder writes (the keys of the test layouts, the titles,
// the stand-in names and the missing-key text), the screen manager and the
// real router on the hub, a recording target behind the router, and a
// viewer over a pad for the button filters; every static the keyboard and
// its screens touch is put back after each test. Base is the fixture
// underneath (the object world, for the tests that need people).
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/EController.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/app/KelViewer.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/K2YTarget.h"
#include "target/game/ui/targets/UIRouter.h"
#include "tests/target/game/ui/targets/UITestTarget.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The strings every keyboard test reads. Layout 0: "K", "o", "k", "A", "B"
// and the three-letter "ABC" and two-letter "AB" keys; layout 1, row 2:
// letters at 0 and 2, nothing at 1, "_" and "$" at 3 and 4, letters from 5.
inline std::vector<UIStringEntry> KeyboardTestStrings()
{
    std::vector<UIStringEntry> rows = {
        {"k2y_0000", u"K"},
        {"k2y_0001", u"o"},
        {"k2y_0002", u"k"},
        {"k2y_0003", u"A"},
        {"k2y_0004", u"B"},
        {"k2y_0010", u"ABC"},
        {"k2y_0011", u"AB"},
        {"k2y_1200", u"Q"},
        {"k2y_1202", u"W"},
        {"k2y_1203", u"_"},
        {"k2y_1204", u"$"},
        {"enter_test_name", u"NAME <kb_current>"},
        {"k2y_first_name", u"FIRST <kb_first_name>"},
        {"k2y_last_name", u"LAST"},
        {"default_player1_first_name", u"ROBIN"},
        {"default_pet_name_male", u"BUBBA"},
        {"default_pet_name_female", u"FIFI"},
        // What a missing key would read as through the plain lookup.
        {"deprecated_string_message", u"?"},
    };
    for (int32_t key = 5; key < K2YTarget::kKeysPerRow; ++key) {
        char name[K2YTarget::kKeyNameSize];
        K2YTarget::FormatKeyName(1, 2, key, name);
        rows.push_back({name, u"E"});
    }
    return rows;
}

template <class Base = testing::Test>
class TKeyboardWorld : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        K2YTarget::ResetForTest();
        StateMachineFlow::ResetForTest();
        // No screen has answered a tree yet.
        cXObject::SetOverrideDialogReturnCode(kGlobalEngaged);
        UIAUDIO::Instance()->ResetForTest();
        QuickdataImageBuilder b;
        b.SetImageName("keyboard-texts");
        b.SetLanguageCount(1);
        AddNewUIStringsTable(b, KeyboardTestStrings());
        std::vector<uint8_t> entry;
        const WriteStatus built = b.Build(entry);
        ASSERT_TRUE(built.Ok()) << built.Message();
        m_pTexts = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(m_pTexts->Load(file, 0, uint32_t(entry.size())));
        EGlobal* const hub = GetULMGlobals();
        hub->m_pPelmoUiData = m_pTexts;

        m_pad.SetCommandMap(m_map, 1);
        m_viewer.emplace();
        m_viewer->SetPlayersControllerForTest(&m_pad);
        _gpKelViewer = &*m_viewer;
        m_screens.emplace();
        hub->m_pUIScreenManager = &*m_screens;
        m_router.emplace();
        hub->m_pRouter = &*m_router;
        m_caller.emplace("KeyboardCaller");
        ASSERT_TRUE(m_caller->InstallSetVariableCommand("TST_done"));
    }
    void TearDown() override
    {
        EGlobal* const hub = GetULMGlobals();
        m_caller.reset();
        hub->m_pRouter = nullptr;
        m_router.reset();
        hub->m_pUIScreenManager = nullptr;
        m_screens.reset();
        _gpKelViewer = nullptr;
        m_viewer.reset();
        CURTarget::Shutdown();
        hub->m_pPelmoUiData = nullptr;
        delete m_pTexts;
        m_pTexts = nullptr;
        if (_quickdataman.GetCurrentLanguage() != 0) _quickdataman.SetCurrentLanguage(0);
        UIAUDIO::Instance()->ResetForTest();
        ShutdownUITablesForTest();
        K2YTarget::ResetForTest();
        StateMachineFlow::ResetForTest();
        cXObject::SetOverrideDialogReturnCode(kGlobalEngaged);
        Base::TearDown();
    }

    // The movie's side of the keyboard, through the router.
    void Set(const char* name, const char* value = "1") { m_router->SetVariable(name, value); }
    std::string Get(const char* name) { return UITestTarget::AnswerText(m_router->GetVariable(name)); }
    static std::u16string Text(const char* name)
    {
        char16_t* const answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
        const std::u16string text = answer ? answer : u"<null>";
        VoksKelFreeFunc(answer);
        return text;
    }
    static std::u16string Entry() { return K2YTarget::GetCurrentEntry(); }
    static std::vector<uint32_t> TakePlayed()
    {
        std::vector<uint32_t> played = UIAUDIO::Instance()->PlayedForTest();
        UIAUDIO::Instance()->ResetForTest();
        return played;
    }
    // The caller's completion variable's values, taken.
    std::vector<std::string> TakeVerdicts()
    {
        std::vector<std::string> values;
        for (const auto& [name, value] : m_caller->sets) values.push_back(value);
        m_caller->sets.clear();
        return values;
    }

    ERQuickdata* m_pTexts = nullptr;
    EBtnToCmdAssoc m_map[1] = {{ECTRL_CMD_SELECT, 0x1}};
    EController m_pad;
    std::optional<KelViewer> m_viewer;
    std::optional<UIScreenManager> m_screens;
    std::optional<UIRouter> m_router;
    std::optional<UITestTarget> m_caller;
};
