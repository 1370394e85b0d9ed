// What the person editor's child screens' tests share: the appearance
// tables (a man's torso sets, two of them offered while an archetype is
// chosen, and seven face tattoos, tattoo 4's picture a
// texture the texture manager holds, tattoo 5 with none; a woman with no
// face tattoo), every text the screens and the editor's captions ask under
// its own key, the editor's seventeen grid shaders (one pass each) in the
// shader manager, a screen manager on the hub, the player's controller for
// the filters, and a mediator with one state listener, the person editor
// as its navigation target and a stage renderer. The calls the screens make of the movies
// are heard; the sounds they play are recorded.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "target/game/app/KelViewer.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/hub/GameData.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/DOVTargetMorvoCaptions.h"
#include "tests/target/game/dov/DovWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tools/ShaderWriter.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DovScreenWorld : public DovWorld {
protected:
    static constexpr uint32_t kTattooPicture = 0x7A770004u;
    static constexpr int32_t kFaceTattoos = 7;

    void SetUp() override
    {
        DovWorld::SetUp();
        UIAUDIO::Instance()->ResetForTest();
        AppearanceTablesData tables = ScreenTables();
        MoreScreenTables(tables);
        ASSERT_NE(EnterAppearance(tables), nullptr);
        QuickdataImageBuilder texts;
        texts.SetImageName("dov-screen-texts");
        texts.SetLanguageCount(1);
        std::vector<std::string> keys = NewUIKeys();
        MoreNewUIKeys(keys);
        AddNewUIStringsTable(texts, Rows(keys));
        AddUIStringTable(texts, "PDAStrings", Rows(PDAKeys()));
        HoldPelmoUiData(texts);

        _shaderman.Init("shaders");
        _textureman.Init("textures");
        for (const uint32_t id : DOVTargetMorvo::kGRID_SHADERS_IDS) m_shaders.push_back(EnterShader(id));
        m_tattooTexture = new ERTexture;
        ASSERT_TRUE(_textureman.AddResource(m_tattooTexture, kTattooPicture));

        m_screens.emplace();
        Hub().m_pUIScreenManager = &*m_screens;
        m_pad.SetCommandMap(g_voksCtrlCommands, g_voksCtrlNumCommands);
        m_savedPad = std::exchange(EControllerManager::_ctrlPads[0], &m_pad);
        m_savedPads = std::exchange(_pCtrlMan, &m_pads);
        ASSERT_TRUE(m_pads.Init());
        m_savedViewer = std::exchange(_gpKelViewer, &m_viewer);
        s_pCalls = &m_calls;
        KelViewer::s_callWatcherForHost = Heard;

        UIDB::UIDBSetInt("DOV_mode", 0);
        // The editor stands without its stage; the screens see its focus.
        m_editor.emplace(true);
        m_state.emplace(DovVokDescription(true), 0);
        m_mediator.emplace();
        m_mediator->SetVokState(&*m_state);
        m_mediator->AddListener(&*m_state);
        m_mediator->SetNavTarget(&*m_editor);
        m_mediator->SetVokRenderer(&m_renderer);
        GetGameData()->m_pCharacterTarget = &*m_editor;
    }
    // The world's editor and its mediator step aside, for a test that makes
    // its own screen.
    void StandWorldEditorAside()
    {
        GetGameData()->m_pCharacterTarget = nullptr;
        m_mediator.reset();
        m_editor.reset();
    }
    void TearDown() override
    {
        GetGameData()->m_pCharacterTarget = nullptr;
        m_mediator.reset();
        m_state.reset();
        m_editor.reset();
        KelViewer::s_callWatcherForHost = nullptr;
        s_pCalls = nullptr;
        _gpKelViewer = m_savedViewer;
        _pCtrlMan = m_savedPads;
        EControllerManager::_ctrlPads[0] = m_savedPad;
        Hub().m_pUIScreenManager = nullptr;
        m_screens.reset();
        CURTarget::Shutdown();
        ShutdownUITablesForTest();
        for (ERShader* shader : m_shaders)
            if (shader) _shaderman.DelRef(shader, DISABLE_CACHING);
        m_shaders.clear();
        if (m_tattooTexture) _textureman.DelRef(m_tattooTexture, DISABLE_CACHING);
        m_tattooTexture = nullptr;
        _shaderman.Shutdown();
        _textureman.Shutdown();
        UIAUDIO::Instance()->ResetForTest();
        DovWorld::TearDown();
    }

    // A test's changes to the appearance tables, before they are entered.
    virtual void MoreScreenTables(AppearanceTablesData&) {}
    // A test's further texts of the new interface, under their keys.
    virtual void MoreNewUIKeys(std::vector<std::string>&) {}

    // The movie's side, through the interface's command tables.
    static std::string Get(const char* name) { return G2DMovie::Get(name); }
    static std::u16string Text(const char* name) { return G2DMovie::Text(name); }
    static void Set(const char* name, const char* value = "1")
    {
        SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
    }
    static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    static const UI2DEntry* Slot(const char* name)
    {
        return UI2D::Exists() ? UI2D::Instance()->FindEntry(name) : nullptr;
    }
    // The calls heard since the last take, each its name and arguments
    // joined by spaces.
    std::vector<std::string> TakeCalls() { return std::exchange(m_calls, {}); }
    static std::vector<uint32_t> TakePlayed()
    {
        std::vector<uint32_t> played = UIAUDIO::Instance()->PlayedForTest();
        UIAUDIO::Instance()->ResetForTest();
        return played;
    }

    DovVokDescription& Edited() { return *m_state->GetVokDescription(); }
    bool Managed(UIScreenID id) const { return m_screens->IsScreenManaged(id); }
    bool Unloading(UIScreenID id) const { return m_screens->IsUIScreenMarkedForUnloading(id); }
    // The edited person made anew as a man or a woman.
    void EditAnew(bool male)
    {
        m_mediator->RemoveListener(&*m_state);
        m_state.emplace(DovVokDescription(male), 0);
        m_mediator->SetVokState(&*m_state);
        m_mediator->AddListener(&*m_state);
        // The editor's own person, whose sex its focus reads, alike.
        if (DovVokState* const own = m_editor->GetCharacterSlot(0)) own->GetVokDescription()->CopyFrom(Edited());
    }
    int32_t Filters() const { return m_pad.GetFilterStackTop(); }
    // The editor shows the first sub-screen with a button of that focus,
    // in its own Dov mode or else in the wardrobe's (1), whose head screen
    // offers hair, and for its own person's sex or else the other (a man's
    // face shows the moustaches); the movies' "DOV_mode" and the edited
    // person stay as the test set them.
    void Focus(int32_t focus)
    {
        const int32_t moviesMode = UIDB::UIDBGetInt("DOV_mode");
        DovVokDescription* const own = m_editor->GetCharacterSlot(0)->GetVokDescription();
        const bool male = own->GetFlag(DovVokDescription::kFlagMale);
        for (const bool asMale : {male, !male}) {
            own->SetFlag(DovVokDescription::kFlagMale, asMale);
            for (const int32_t mode : {m_editor->GetMediator()->GetDovMode(), 1}) {
                m_editor->GetMediator()->SetDovMode(mode);
                UIDB::UIDBSetInt("DOV_mode", moviesMode);
                for (int32_t screen = DOVTargetMorvo::DOV_MAIN_SCREEN; screen < DOVTargetMorvo::DOV_NUM_SCREENS;
                     ++screen)
                    if (m_editor->HighlightUIFocus(DOVTargetMorvo::eScreenName(screen), focus)) return;
            }
        }
        ADD_FAILURE() << "no sub-screen has focus " << focus;
    }

    std::optional<DOVTargetMorvo> m_editor;
    DovVokRenderer m_renderer{0, false};
    std::optional<DovVokState> m_state;
    std::optional<DovMediator> m_mediator;
    std::vector<ERShader*> m_shaders;
    ERTexture* m_tattooTexture = nullptr;
    EController m_pad;

private:
    static AppearanceTablesData ScreenTables()
    {
        AppearanceTablesData t = Tables();
        // Two torso sets offered while an archetype is chosen, after the
        // plain one and the tunic.
        for (const char* name : {"smock", "vest"})
            t.male->bodyparts[4].push_back(
                AppearanceImage::Set(name, 0, 1, Vok::BodyPartGeometryMorvo::kFlagArchetype));
        // A woman's glasses: none, and a pair in three colours.
        t.female->bodyparts[3] = {AppearanceImage::Set("none"), AppearanceImage::Set("specs", 0, 3)};
        std::vector<AppearanceTattoo>& face = t.male->tattoos[kTATTOO_FACE];
        face.clear();
        for (int32_t i = 0; i < kFaceTattoos; ++i) {
            AppearanceTattoo tattoo = Tattoo("face" + std::to_string(i));
            // Offered while an archetype is chosen.
            tattoo.flags = 1;
            tattoo.textureIcon = i == 4 ? kTattooPicture : i == 5 ? 0 : 0x7A770100u + uint32_t(i);
            face.push_back(tattoo);
        }
        return t;
    }
    static std::vector<UIStringEntry> Rows(const std::vector<std::string>& keys)
    {
        std::vector<UIStringEntry> rows;
        for (const std::string& key : keys) rows.push_back({key, Wide(key)});
        return rows;
    }
    static std::vector<std::string> NewUIKeys()
    {
        std::vector<std::string> keys = {
            "dov_head_hair",
            "dov_body_hat",
            "dov_body_glasses",
            "dov_body_moustache",
            "dov_body_male_facial_tattoos",
            "dov_body_makeup",
            "dov_tops_under",
            "dov_body_pants",
            "dov_body_pants_skirts",
            "dov_body_shoes",
            "dov_acc_arm",
            "dov_acc_waist",
            "dov_body_jewelry",
            "dov_title_personality",
            "dov_title_aspirations",
            "dov_asp_high",
            "dov_done",
            "dov_arch_title",
            "default_player1_first_name",
            "default_player1_last_name",
            "dov_genetics_exit_prompt",
            "dov_personality_pts_prompt",
            "yes",
            "no",
            "ok",
            "k2y_enter_first_name",
            "k2y_enter_last_name",
            // The family screen's.
            "cap_msg_minimum_voks",
            "car_delete_vok_prompt",
            "car_choose_initial_vok_prompt",
            "car_exit_prompt",
        };
        for (const char* archetype : {"ranger", "teacher", "mechanic", "executive", "chef", "musician", "doctor"}) {
            const std::string base = std::string("dov_arch_") + archetype;
            keys.insert(keys.end(), {base + "_m", base + "_f", base + "_desc"});
        }
        // Every key the editor's captions name.
        const auto add = [&keys](const char* key) {
            if (key && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        };
        for (const DovCaptionScreen& screen : kDovCaptionScreens)
            for (const DovCaptionRow& row : screen.rows) add(row.key);
        add(kDovDesignTitleKey);
        for (const char* key : kDovDesignOptionKeys) add(key);
        return keys;
    }
    static std::vector<std::string> PDAKeys()
    {
        return {"zodiac_aries",         "zodiac_taurus",       "zodiac_gemini",        "zodiac_cancer",
                "zodiac_leo",           "zodiac_virgo",        "zodiac_libra",         "zodiac_scorpio",
                "zodiac_sagittarius",   "zodiac_capricorn",    "zodiac_aquarius",      "zodiac_pisces",
                "personality_1sloppy",  "personality_1neat",   "personality_2shy",     "personality_2outgoing",
                "personality_3lazy",    "personality_3active", "personality_4serious", "personality_4playful",
                "personality_5grouchy", "personality_5nice"};
    }
    // A one-pass shader without texture, entered under id with the test's
    // reference.
    static ERShader* EnterShader(uint32_t id)
    {
        ShaderFields fields;
        fields.passes.push_back(ShaderPassFields{});
        std::vector<uint8_t> entry;
        EXPECT_TRUE(BuildShaderEntry("", fields, entry).Ok());
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        auto* const shader =
            static_cast<ERShader*>(_shaderman.AllocateAndLoadResource(&file, uint32_t(entry.size()), id));
        EXPECT_NE(shader, nullptr);
        if (shader && !_shaderman.AddResource(shader, id)) {
            ADD_FAILURE() << "shader " << id << " is not entered";
            return nullptr;
        }
        return shader;
    }
    static void Heard(const char* name, int32_t argc, const char* const* argv)
    {
        if (!s_pCalls) return;
        std::string call = name;
        for (int32_t i = 0; i < argc; ++i) call += std::string(" ") + argv[i];
        s_pCalls->push_back(call);
    }

    static inline std::vector<std::string>* s_pCalls = nullptr;
    std::vector<std::string> m_calls;
    std::optional<UIScreenManager> m_screens;
    EControllerManager m_pads;
    KelViewer m_viewer;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedPads = nullptr;
    KelViewer* m_savedViewer = nullptr;
};
