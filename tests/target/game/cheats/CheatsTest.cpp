/*
 * Checks the cheat table end to end: the rows that Init builds, the debug menu items linked to
 * them, the command-line switches it applies, and the text that rows and items produce. The
 * fixture points process-wide state (the hub's record, the application pointer, the renderer
 * tweaks, the shared menu list) at known values and puts it back afterwards. Tests of the built
 * table call Init first, look a row up by name, act through its menu item, then read the variable
 * behind it. Tests of text layout and length limits build single rows directly.
 */
#include "target/game/cheats/Cheats.h"

#include "common/base/core/EChecksum.h"
#include "common/base/core/EFile.h"
#include "common/engine/core/CheatMenuParams.h"
#include "common/engine/core/EApp.h"
#include "common/engine/ngc/ENgcRendererTweaks.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/menu/Autonomy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A file that keeps what is written to it.
class CheatTextFile : public EFile {
public:
    void Destroy() override {}
    uint32_t Read(void*, uint32_t) override { return 0; }
    uint32_t Write(const void* data, uint32_t count) override
    {
        // Appends by count, so data needs no terminator; successive writes accumulate until a test
        // clears text.
        text.append(static_cast<const char*>(data), count);
        return count;
    }
    int32_t Seek(int32_t, SeekType) override { return 0; }
    int32_t Tell() const override { return 0; }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return ER_NONE; }
    void* GetSystemHandle() const override { return nullptr; }

    std::string text;
};

}  // namespace

// The hub's record and the statics at their starting values, the menu list
// as the test found it, and an application whose command line a test sets.
class CheatsTest : public ::testing::Test {
protected:
    // The menu list is shared by the process and may already hold items, so its length is taken
    // before Init and later counts are relative to it.
    CheatsTest() : m_previousApp(_pApp), m_previousTweaks(gNgcRendererTweaks), m_menuCount(Menu().GetCount())
    {
        GetULMGlobals()->Cheats = ECheatVariables();
        GetULMGlobals()->m_pOptionsRecon = &m_options;
        Autonomy::ResetForTest();
        _pApp = nullptr;
    }
    ~CheatsTest() override
    {
        // Reset unlinks this fixture's items from the shared menu while their rows still exist.
        // The pointers to m_app and m_options must also go here, because both members are
        // destroyed right after this body.
        m_cheats.Reset();
        _pApp = m_previousApp;
        gNgcRendererTweaks = m_previousTweaks;
        GetULMGlobals()->m_pOptionsRecon = nullptr;
        GetULMGlobals()->Cheats = ECheatVariables();
        Autonomy::ResetForTest();
    }

    static CheatMenuParams& Menu() { return CheatMenuParams::s_cheatMenuParams; }
    void InitWithArgs(std::vector<std::string> args)
    {
        // The strings move into the fixture before their addresses are taken, so the pointers in
        // argv refer to storage that outlives this call. Changing m_args afterwards would
        // invalidate them.
        m_args = std::move(args);
        std::vector<char*> argv;
        for (std::string& a : m_args) argv.push_back(a.data());
        m_app.SetArgs(int(argv.size()), argv.data());
        // Init finds the switches through _pApp, so the application has to be in place, with its
        // arguments set, before Init runs.
        _pApp = &m_app;
        m_cheats.Init(*GetULMGlobals());
    }
    // A linear walk over the table; an unknown name records a failure and returns null.
    ECheatLookup* Row(const char* name)
    {
        for (ECheatLookup* row : m_cheats.GetLookupList())
            if (std::strcmp(row->GetName(), name) == 0) return row;
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    // The name must belong to a row that has a menu item; BOOT2, for one, has none.
    ECheatDMI& Item(const char* name) { return *Row(name)->GetDebugMenuItem(); }

    EApp* m_previousApp;
    ENgcRendererTweaks m_previousTweaks;
    int32_t m_menuCount;
    EApp m_app;
    std::vector<std::string> m_args;
    OptionsRecon m_options;
    ECheats m_cheats;
};

TEST_F(CheatsTest, InitMakesNinetyOneRowsInTheirBucketsAndNinetyMenuItemsThatResetTakesAway)
{
    m_cheats.Init(*GetULMGlobals());
    // Tallies how often each index turns up while the buckets are walked, so both a missing and a
    // duplicated index show.
    std::vector<int32_t> seen(91, 0);
    for (int32_t bucket = 0; bucket < 64; ++bucket) {
        for (ECheatLookup* row = m_cheats.GetLookupList().GetBucket(bucket); row; row = row->pNextHash) {
            // These two stop the test before an out-of-range index could be used on seen.
            ASSERT_GE(row->GetIndex(), 0);
            ASSERT_LT(row->GetIndex(), 91);
            ++seen[size_t(row->GetIndex())];
            // The low six bits of the name's checksum choose one of the 64 buckets.
            EXPECT_EQ(int32_t(EChecksum::Compute(row->GetName()) & 63u), bucket) << row->GetName();
            // Row 0 stays out of the menu, which is why 91 rows give 90 items.
            EXPECT_EQ(row->AddToMenu(), row->GetIndex() != 0) << row->GetName();
        }
    }
    EXPECT_EQ(seen, std::vector<int32_t>(91, 1)) << "every index once";
    EXPECT_EQ(m_cheats.GetNextCheatIndex(), 91);
    EXPECT_EQ(Row("BOOT2")->GetDebugMenuItem(), nullptr);
    ASSERT_EQ(Menu().GetCount(), m_menuCount + 90);

    // The engine's list appends: the menu runs in the table's iteration order.
    std::vector<EDebugMenuItem*> iterated;
    for (ECheatLookup* row : m_cheats.GetLookupList())
        if (row->GetDebugMenuItem()) iterated.push_back(row->GetDebugMenuItem());
    std::vector<EDebugMenuItem*> listed;
    for (EDebugMenuItem* item = Menu().GetHead(); item; item = item->m_pNext) listed.push_back(item);
    // Compares the last 90 entries, leaving out whatever was linked before this test.
    EXPECT_EQ(std::vector<EDebugMenuItem*>(listed.end() - 90, listed.end()), iterated);

    m_cheats.EnableCheats();
    EXPECT_EQ(Menu().GetCount(), m_menuCount + 90) << "a second call links nothing twice";
    m_cheats.Reset();
    EXPECT_EQ(Menu().GetCount(), m_menuCount);
    EXPECT_EQ(m_cheats.GetNextCheatIndex(), 0);
    EXPECT_EQ(m_cheats.GetLookupList().begin(), m_cheats.GetLookupList().end());
}

TEST_F(CheatsTest, TheCommandLineSkipsTheStartAndTheRumbleFollowsTheVibrationSwitch)
{
    const ECheatVariables& c = GetULMGlobals()->Cheats;
    struct Case {
        std::vector<std::string> args;
        bool skips;
        bool timeout;
    };
    const Case cases[] = {
        {{"voks"}, false, false},
        {{"voks", "-NoMovies"}, true, false},
        {{"voks", "-test_NGC"}, true, true},
        {{"voks", "-enable_dialog_timeout"}, false, true},
    };
    for (const Case& k : cases) {
        // Starts from defaults each time: the skips that -test_NGC turns on would otherwise still
        // be set for the last case, which expects them off.
        GetULMGlobals()->Cheats = ECheatVariables();
        InitWithArgs(k.args);
        EXPECT_TRUE(c.m_configSkipIntroMovie) << k.args.back();
        EXPECT_EQ(c.m_configSkipStartupMovies, k.skips) << k.args.back();
        EXPECT_EQ(c.m_configSkipQuarnelLogo, k.skips) << k.args.back();
        EXPECT_EQ(c.m_configSkipStartScreen, k.skips) << k.args.back();
        EXPECT_EQ(c.m_debugEnableModalDialogTimeout, k.timeout) << k.args.back();
        m_cheats.Reset();
    }

    GetULMGlobals()->Cheats = ECheatVariables();
    _pApp = nullptr;
    // The switch is inverted: vibration off in the record means m_bRumble false. The second Init
    // below shows that the option is worked out again on each call.
    GetULMGlobals()->Cheats.m_debugDefaultVibrationOff = true;
    m_cheats.Init(*GetULMGlobals());
    EXPECT_FALSE(m_options.m_bRumble);
    EXPECT_FALSE(c.m_configSkipStartupMovies) << "no application, no switches";
    GetULMGlobals()->Cheats.m_debugDefaultVibrationOff = false;
    m_cheats.Init(*GetULMGlobals());
    EXPECT_TRUE(m_options.m_bRumble);
}

TEST_F(CheatsTest, ButtonsStepEachTypeWrappingAloneAndSaturatingByMagnitude)
{
    m_cheats.Init(*GetULMGlobals());
    ECheatVariables& c = GetULMGlobals()->Cheats;
    // A lone press moves by one and wraps, 255 to 0. With a magnitude the step grows and stops at
    // the type's limits: 2.0 moves 7 to 17, but 250 only to 255, while 0.05 still moves by one.
    struct Case {
        const char* row;
        int32_t start;
        EDebugMenuButton button;
        float magnitude;  // 0 for the button alone
        int32_t end;
    };
    // skip_to_lot is a U8 of the record; number_prims_per_tick_before_error
    // the machine's 16-bit limit.
    const Case cases[] = {
        {"skip_to_lot", 255, E_DMB_RIGHT, 0.0f, 0},
        {"skip_to_lot", 0, E_DMB_LEFT, 0.0f, 255},
        {"skip_to_lot", 7, E_DMB_RIGHT, 0.05f, 8},
        {"skip_to_lot", 7, E_DMB_RIGHT, 2.0f, 17},
        {"skip_to_lot", 250, E_DMB_RIGHT, 2.0f, 255},
        {"skip_to_lot", 3, E_DMB_LEFT, 0.5f, 0},
        {"number_prims_per_tick_before_error", -32768, E_DMB_LEFT, 0.0f, 32767},
        {"number_prims_per_tick_before_error", 32767, E_DMB_RIGHT, 0.0f, -32768},
        {"number_prims_per_tick_before_error", 32760, E_DMB_RIGHT, 1.0f, 32767},
    };
    for (const Case& k : cases) {
        const bool u8 = std::strcmp(k.row, "skip_to_lot") == 0;
        if (u8) c.m_debugSkipToLot = uint8_t(k.start);
        else TreeZad::sMaxIterations = int16_t(k.start);
        ECheatDMI& item = Item(k.row);
        if (k.magnitude == 0.0f) item.ButtonPress(k.button);
        else item.ButtonPress(k.button, k.magnitude);
        EXPECT_EQ(u8 ? int32_t(c.m_debugSkipToLot) : int32_t(TreeZad::sMaxIterations), k.end)
            << k.row << " from " << k.start << " by " << k.magnitude;
    }
    // The fixture does not restore this static, and ValuesAndDescriptionsReadAsText expects to
    // read 25000.
    TreeZad::sMaxIterations = 25000;

    // The 16-bit count edited as a U8: the whole count, never one byte.
    ASSERT_EQ(Autonomy::sDumpTFBACount, 10);
    // Ten presses bring 10 down to 0 and the eleventh wraps to 255, the U8 maximum, although the
    // variable has 16 bits.
    for (int i = 0; i < 11; ++i) Item("dump_person_interaction_count").ButtonPress(E_DMB_LEFT);
    EXPECT_EQ(Autonomy::sDumpTFBACount, int16_t(255));
    Item("dump_person_interaction_count").ButtonPress(E_DMB_RIGHT, 3.0f);
    EXPECT_EQ(Autonomy::sDumpTFBACount, int16_t(255));

    Item("enable_sound").ButtonPress(E_DMB_LEFT);
    EXPECT_FALSE(c.m_audioEnableSound);
    Item("sequence_lots_min_sec").ButtonPress(E_DMB_RIGHT);
    EXPECT_FLOAT_EQ(c.m_debugSequenceLotsMinSec, 60.1f);
    Item("sequence_lots_min_sec").ButtonPress(E_DMB_RIGHT, 1.0f);
    EXPECT_FLOAT_EQ(c.m_debugSequenceLotsMinSec, 60.1f) << "a magnitude steps only the integer types";

    // The renderer reads its switches from the hub's record.
    EXPECT_FALSE(gNgcRendererTweaks.UseNewShaderSystem());
    Item("use_new_wii_shader_system").ButtonPress(E_DMB_RIGHT);
    EXPECT_TRUE(gNgcRendererTweaks.UseNewShaderSystem());
}

TEST_F(CheatsTest, ValuesAndDescriptionsReadAsText)
{
    m_cheats.Init(*GetULMGlobals());
    char text[64];
    const struct {
        const char* row;
        const char* value;
    } values[] = {
        {"VMODE", ""},
        {"skip_intro_movie", "true"},
        {"skip_lot_intro", "false"},
        {"skip_to_lot", "255"},
        {"number_prims_per_tick_before_error", "25000"},
        {"sequence_lots_max_sec", "540.000000"},
    };
    for (const auto& v : values) {
        // The filler proves that GetValue terminates its text, and that VMODE's empty value is
        // really written.
        std::memset(text, 'x', sizeof text);
        Item(v.row).GetValue(text);
        EXPECT_STREQ(text, v.value) << v.row;
    }
    // Six bytes hold five characters and the terminator.
    char cut[6];
    Item("skip_intro_movie").GetDescription(cut, int(sizeof cut));
    EXPECT_STREQ(cut, "skip_");
}

TEST_F(CheatsTest, WriteCheatPutsTheValueAndTheDescriptionBehindTabs)
{
    m_cheats.Init(*GetULMGlobals());
    // WriteCheat takes the counter by reference: VMODE leaves it at 7, while cheat_version adds a
    // blank line and sets it to 0.
    int lines = 7;
    CheatTextFile file;
    Row("VMODE")->WriteCheat(&file, lines);
    EXPECT_EQ(file.text, "VMODE = NTSC\r\n");
    EXPECT_EQ(lines, 7);
    file.text.clear();
    Row("cheat_version")->WriteCheat(&file, lines);
    EXPECT_EQ(file.text, "cheat_version = 1.05\r\n\r\n") << "the extra blank line";
    EXPECT_EQ(lines, 0);

    // "<name> = 1" is the name and four characters; (51 - that) / 4 tabs,
    // one for 0, none below.
    bool flag = true;
    const struct {
        size_t nameLength;
        size_t tabs;
    } cases[] = {{16, 7}, {43, 1}, {44, 1}, {47, 1}, {48, 0}, {63, 0}};
    // With 16 characters, (51 - 20) / 4 gives 7 tabs. With 47 the difference is 0 and one tab
    // remains; with 48 it is -1, which integer division would also turn into 0, so the sign has to
    // be judged before dividing.
    for (const auto& k : cases) {
        const std::string name(k.nameLength, 'n');
        const ECheatLookup row(0, name.c_str(), CHEAT_TYPE_BOOL, &flag, "why", false, true);
        CheatTextFile out;
        row.WriteCheat(&out, lines);
        EXPECT_EQ(out.text, name + " = 1" + std::string(k.tabs, '\t') + "// why\r\n") << k.nameLength;
    }
}

TEST_F(CheatsTest, ALongNameIsCutAndAnOverLongDescriptionDropped)
{
    bool flag = false;
    // Names keep 63 characters and lose the rest, whereas a description one character past 349 is
    // discarded whole and reads as empty.
    const std::string name(80, 'a');
    const ECheatLookup cut(0, name.c_str(), CHEAT_TYPE_BOOL, &flag, "d", false, true);
    EXPECT_EQ(std::string(cut.GetName()), std::string(63, 'a'));

    const std::string kept(349, 'k');
    const std::string dropped(350, 'd');
    // The temporary row lives until the end of the full expression, so the returned text is still
    // valid while it is compared.
    EXPECT_STREQ(ECheatLookup(0, "a", CHEAT_TYPE_BOOL, &flag, kept.c_str(), false, true).GetDescription(),
                 kept.c_str());
    EXPECT_STREQ(ECheatLookup(0, "a", CHEAT_TYPE_BOOL, &flag, dropped.c_str(), false, true).GetDescription(), "");
}
