// Multi-state shader resources: their sorted states, the first state shown,
// synchronous and asynchronous switches, the fade between two state shaders
// that share their textures, a switch whose shader never comes, the
// closest state to a time of day, and the update list that drives them.
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks a shader that holds several states in two stages. The tests on this class build shaders
// straight from entry bytes with ShaderFrom, so no state shader is loaded and only order, flags
// and state numbers can be seen. The ShaderSwitchTest cases further down take shaders from
// _shaderman instead, which brings in real state shaders, fades and reference counts. An
// asynchronous switch there runs in a fixed order: SetShaderASyncForState starts the load,
// LetOthersRun gives it time to finish, and a later Update takes the result in.
class ShaderStatesTest : public GraphicsKindsWorld {};

// The states are stored in the order given, so a caller can pass them unsorted and leave the
// sorting to the shader. A blendInDuration of 0, the default here, means switches without a fade.
MultiShaderFields StatesOf(uint8_t type, std::vector<MultiShaderState> states, float blendInDuration = 0.0f)
{
    MultiShaderFields f;
    f.type = type;
    f.blendInDuration = blendInDuration;
    f.states = std::move(states);
    return f;
}

// The info holds a bare pointer and a count. Copying into a vector lets one comparison cover both
// length and order, and the copy stays valid after the shader is deleted.
std::vector<uint8_t> SortedStates(const ERShader* shader)
{
    const MultiShaderInfo& info = shader->GetMultiShaderInfo();
    return std::vector<uint8_t>(info.shaderStateIdxList, info.shaderStateIdxList + info.shaderCount);
}

// Position i here belongs to position i of SortedStates. Comparing both lists shows that the sort
// moved the ids together with their states.
std::vector<uint32_t> SortedIds(const ERShader* shader)
{
    const MultiShaderInfo& info = shader->GetMultiShaderInfo();
    return std::vector<uint32_t>(info.shaderIdList, info.shaderIdList + info.shaderCount);
}

TEST_F(ShaderStatesTest, StatesAreSortedWithTheirShadersAndTheTypeSetsItsFlag)
{
    const uint32_t a = Id("a"), b = Id("b"), c = Id("c");
    // Type 7 stands for a type without a meaning of its own: it is still read as a multi-state
    // shader but sets none of the three flags, which all lie within the mask 0x70.
    const struct {
        uint8_t type;
        uint32_t flag;
    } types[] = {{0, ERShader::kFollowsWeather}, {1, ERShader::kFollowsTimeOfDay}, {2, ERShader::kObjectStates}, {7, 0}};
    for (const auto& t : types) {
        // The states come in as 8, 0, 4 with the ids a, b, c. Sorted they are 0, 4, 8, so the ids
        // must follow as b, c, a.
        ERShader* const shader = ShaderFrom(MultiShaderEntry(StatesOf(t.type, {{8, a}, {0, b}, {4, c}}, 1.5f)));
        EXPECT_TRUE(shader->IsMultiShader());
        EXPECT_EQ(SortedStates(shader), (std::vector<uint8_t>{0, 4, 8}));
        EXPECT_EQ(SortedIds(shader), (std::vector<uint32_t>{b, c, a}));
        EXPECT_EQ(shader->GetShaderFlags() & 0x70u, t.flag) << int(t.type);
        EXPECT_EQ(shader->SupportsMultiShaderStates(), t.type == 2);
        EXPECT_EQ(shader->GetMultiShaderInfo().blendInDuration, 1.5f);
        EXPECT_EQ(shader->GetMultiShaderStateID(4), c);
        // The lookup wants an exact match: 5 lies between the listed states 4 and 8 and gives id
        // 0, not a neighbour's id.
        EXPECT_EQ(shader->GetMultiShaderStateID(5), 0u);
        EXPECT_EQ(shader->GetCurrentGraphicsState(), 0) << "the default state's position";
        EXPECT_TRUE(shader->IsOnUpdateList());
        EXPECT_EQ(shader->GetShader(), nullptr) << "nothing loads the states here";
        shader->SafeDelete();
    }
}

TEST_F(ShaderStatesTest, TheFirstStateShownComesFromTheDefaultOrTheLocalisationList)
{
    // States 3, 5 and 9 sit at positions 0, 1 and 2. The default is a position, not a state
    // number, so 2 shows state 9. When a localisation list is set it decides instead of the
    // default: a shader whose id is listed shows position 1, state 5, and one that is not listed
    // shows position 0, state 3.
    const std::vector<uint8_t> entry = MultiShaderEntry(StatesOf(2, {{3, Id("a")}, {5, Id("b")}, {9, Id("c")}}));
    const struct {
        int defaultState;
        bool localised;
        uint32_t listed;
        uint8_t shown;
    } cases[] = {
        {2, false, 0, 9},
        {3, false, 0, 3},  // past the states: position 0
        {2, true, 0x5000, 5},
        {2, true, 0x4444, 3},
    };
    for (const auto& c : cases) {
        ERShader::SetDefaultShaderState(c.defaultState);
        ERShader::_localizationShaders = c.localised ? &c.listed : nullptr;
        ERShader::_localizationShadersCount = c.localised ? 1 : 0;
        ERShader* const shader = ShaderFrom(entry, 0x5000);
        EXPECT_EQ(shader->GetCurrentGraphicsState(), c.shown) << c.defaultState << " " << c.localised;
        shader->SafeDelete();
    }
    // A listed shader of one state shows that one.
    const uint32_t listed = 0x5000;
    ERShader::_localizationShaders = &listed;
    ERShader::_localizationShadersCount = 1;
    // The position 1 that a listed shader got above does not exist with a single state, so the
    // choice has to fall back to position 0.
    ERShader* const single = ShaderFrom(MultiShaderEntry(StatesOf(2, {{6, Id("a")}})), 0x5000);
    EXPECT_EQ(single->GetCurrentGraphicsState(), 6);
    EXPECT_EQ(single->GetCurStateIdx(), 0);
    single->SafeDelete();
}

TEST_F(ShaderStatesTest, ATimeOfDayShaderAsksForTheStateOfTheQuarterHour)
{
    const uint32_t noon = Id("noon");
    ERShader* const with = ShaderFrom(MultiShaderEntry(StatesOf(1, {{0, Id("night")}, {26, noon}})));
    // The quarter is hours * 4 + minutes / 15 in whole numbers: 6 * 4 + 44 / 15 = 24 + 2 = 26.
    // Update only starts the switch, which is why the test looks for a pending change and not for
    // a new current state.
    with->Update(0.0f, 6, 44, 0);
    EXPECT_TRUE(with->IsStateChangePending()) << "6:44 is quarter 26";
    EXPECT_EQ(with->GetIncomingShaderId(), noon);
    with->SafeDelete();

    // State 24 is the nearest one before quarter 26, yet Update does not ask for it. It wants the
    // exact quarter, unlike SetDayNightShaderToClosestTime.
    ERShader* const without = ShaderFrom(MultiShaderEntry(StatesOf(1, {{0, Id("night")}, {24, noon}})));
    without->Update(0.0f, 6, 44, 0);
    EXPECT_FALSE(without->IsStateChangePending());
    EXPECT_EQ(without->GetCurrentGraphicsState(), 0);
    without->SafeDelete();
}

TEST_F(ShaderStatesTest, TheClosestTimeIsTheLastStateAtOrBeforeTheQuarterHour)
{
    // Sorted, the states are 8, 24, 48 and 72. 6:10 is quarter 24 and matches exactly, 11:59 is
    // quarter 47 and goes back to 24, and 23:45 is quarter 95 and goes back to 72. 0:00 is quarter
    // 0 with nothing before it; it takes the first state and does not wrap round to the last one
    // of the day before.
    ERShader* const shader = ShaderFrom(MultiShaderEntry(StatesOf(1, {{72, Id("d")}, {8, Id("a")}, {24, Id("b")}, {48, Id("c")}})));
    const struct {
        int hours;
        int minutes;
        uint8_t state;
    } cases[] = {
        {0, 0, 8},    // before the first state: the first
        {2, 0, 8},    {6, 10, 24}, {11, 59, 24}, {12, 0, 48},
        {23, 45, 72},  // after the last state: the last
    };
    for (const auto& c : cases) {
        // All cases run on the same shader, so each starts from the state the one before it left.
        // The result must depend on the time alone.
        shader->SetDayNightShaderToClosestTime(c.hours, c.minutes);
        EXPECT_EQ(shader->GetCurrentGraphicsState(), c.state) << c.hours << ":" << c.minutes;
    }
    shader->SafeDelete();
}

TEST_F(ShaderStatesTest, SwitchingStatesIsForMultiStateShadersAndListedStates)
{
    ERShader* const single = ShaderFrom(ShaderEntry(OnePass(0)));
    EXPECT_FALSE(single->SetCurrentShaderForState(0));
    EXPECT_FALSE(single->SetShaderASyncForState(1));
    EXPECT_EQ(single->GetMultiShaderStateID(0), 0u);
    single->SafeDelete();
    ERShader* const multi = ShaderFrom(MultiShaderEntry(StatesOf(2, {{0, Id("a")}, {3, Id("b")}})));
    EXPECT_FALSE(multi->SetCurrentShaderForState(1));
    EXPECT_FALSE(multi->SetShaderASyncForState(2));
    // True says that the state is listed, not that its shader arrived, since no state shader is
    // loaded here. State 3 is at position 1, so the state number and GetCurStateIdx differ.
    EXPECT_TRUE(multi->SetCurrentShaderForState(3));
    EXPECT_EQ(multi->GetCurrentGraphicsState(), 3);
    EXPECT_EQ(multi->GetCurStateIdx(), 1);
    multi->SafeDelete();
}

// State shaders on a disc: s0 and s1 share their texture and differ in
// material, alpha test and fixed alpha; s2 shows another texture.
class ShaderSwitchTest : public ShaderStatesTest {
protected:
    void SetUp() override
    {
        ShaderStatesTest::SetUp();
        // The fade test needs distinct end points. The diffuse colour runs from 0 here to the 1
        // that s1 keeps from OnePass, and the alpha test from 0.2 to 0.6. The fixed alpha doubles
        // when read, so 50 and 100 become 100 and 200.
        ShaderFields s0 = OnePass(Id("grass"));
        for (float& c : s0.diffuse) c = 0.0f;
        s0.passes[0].rasterModes = 0x48;
        s0.passes[0].alphaTestThreshold = 0.2f;
        s0.passes[0].blendFix = 50;
        ShaderFields s1 = OnePass(Id("grass"));
        s1.passes[0].rasterModes = 0x48;
        s1.passes[0].alphaTestThreshold = 0.6f;
        s1.passes[0].blendFix = 100;
        // State 3 names a shader that has no entry below. It is a valid state to ask for, but its
        // load must fail.
        const std::vector<MultiShaderState> states = {
            {0, Id("s0")}, {1, Id("s1")}, {2, Id("s2")}, {3, Id("nowhere")}};
        // The shaders named fading and cutting have the same states and differ only in their blend
        // time, so a different result comes from that time alone. The second state of daylight is
        // 26, the quarter of 6:44.
        StartKinds({KindEntry("textures", "grass", SmallTextureEntry(1)),
                    KindEntry("textures", "bark", SmallTextureEntry(2)),
                    KindEntry("shaders", "s0", ShaderEntry(s0)),
                    KindEntry("shaders", "s1", ShaderEntry(s1)),
                    KindEntry("shaders", "s2", ShaderEntry(OnePass(Id("bark")))),
                    KindEntry("shaders", "fading", MultiShaderEntry(StatesOf(2, states, 2.0f))),
                    KindEntry("shaders", "cutting", MultiShaderEntry(StatesOf(2, states, 0.0f))),
                    KindEntry("shaders", "weather", MultiShaderEntry(StatesOf(0, states))),
                    KindEntry("shaders", "daylight", MultiShaderEntry(StatesOf(1, {{0, Id("s0")}, {26, Id("s1")}})))});
    }

    // GetRef looks the shader up without taking a reference, so the counts the tests compare stay
    // undisturbed. It gives null for a shader that is not loaded, which Refs turns into 0; a count
    // of 0 therefore does not tell a cached shader from an absent one.
    static ERShader* Loaded(const char* name) { return static_cast<ERShader*>(_shaderman.GetRef(Id(name))); }
    static int16_t Refs(const char* name)
    {
        const ERShader* const shader = Loaded(name);
        return shader ? shader->GetNumRefs() : 0;
    }
};

TEST_F(ShaderSwitchTest, AMultiStateShaderShowsItsStateShaderAndItsTextures)
{
    ERShader* const fading = _shaderman.AddRef("fading");
    ASSERT_NE(fading, nullptr);
    ERShader* const s0 = Loaded("s0");
    ASSERT_NE(s0, nullptr);
    EXPECT_EQ(fading->GetCurrentShader(), s0);
    EXPECT_EQ(fading->GetShader(), s0->GetShader());
    EXPECT_EQ(fading->GetRTextureForRenderPass(0), s0->GetRTextureForRenderPass(0));
    EXPECT_EQ(s0->GetNumRefs(), 1) << "held by the multi-state shader alone";
    EXPECT_TRUE(fading->IsOnUpdateList());
    _shaderman.DelRef(fading, ENABLE_CACHING);
}

TEST_F(ShaderSwitchTest, AnAsynchronousSwitchToTheCurrentStateLoadsNothingAndAPendingOneRefusesOthers)
{
    ERShader* const fading = _shaderman.AddRef("fading");
    const uint32_t sent = TotalSent();
    EXPECT_TRUE(fading->SetShaderASyncForState(0));
    EXPECT_FALSE(fading->IsStateChangePending());
    EXPECT_EQ(TotalSent(), sent);
    // While this switch is pending a request for another state is refused and not queued, so the
    // incoming id remains that of s2.
    EXPECT_TRUE(fading->SetShaderASyncForState(2));
    EXPECT_TRUE(fading->IsStateChangePending());
    EXPECT_FALSE(fading->SetShaderASyncForState(1));
    EXPECT_EQ(fading->GetIncomingShaderId(), Id("s2"));
    // The shader is released before the load has had time to finish. Letting the others run first
    // would test the release of a loaded shader, not of a pending one.
    _shaderman.DelRef(fading, ENABLE_CACHING);
    LetOthersRun();
    EXPECT_EQ(Refs("s2"), 0) << "the pending load was given up with the shader's sub-resources";
}

TEST_F(ShaderSwitchTest, StateShadersSharingTheirTexturesFadeOverTheBlendTime)
{
    ERShader* const fading = _shaderman.AddRef("fading");
    ERShader* const s0 = Loaded("s0");
    // The fade writes its values into the device shader of s0 itself. The pointer is kept because
    // it is read again after the switch, when s0 has no references left and is merely cached.
    EShader* const shown = s0->GetShader();
    ASSERT_TRUE(fading->SetShaderASyncForState(1));
    LetOthersRun();
    // Each Update of 0.5 s is a quarter of the 2 s blend time. After the first one the diffuse is
    // 0 + 0.25 * 1 = 0.25, the alpha test 0.2 + 0.25 * 0.4 = 0.3 and the fixed alpha 100 + 0.25 *
    // 100 = 125.
    const struct {
        float diffuse;
        float alphaTest;
        uint8_t blendFix;
    } steps[] = {{0.25f, 0.3f, 125}, {0.5f, 0.4f, 150}, {0.75f, 0.5f, 175}};
    for (const auto& step : steps) {
        fading->Update(0.5f, 0, 0, 0);
        EXPECT_EQ(fading->GetCurrentShader(), s0);
        EXPECT_EQ(fading->GetCurrentGraphicsState(), 1) << "the state is the incoming one while it fades";
        EXPECT_FLOAT_EQ(shown->GetShaderDef().mat.vDiffuseColor.x, step.diffuse);
        EXPECT_FLOAT_EQ(shown->GetShaderDef().mat.vAmbientColor.w, 1.0f);
        EXPECT_FLOAT_EQ(shown->GetShaderDef().rp[0].alphaTestThreshold, step.alphaTest);
        EXPECT_EQ(shown->GetShaderDef().rp[0].blendFix, step.blendFix);
    }
    // The fourth step reaches 2 s and ends the fade. Only now does s1 become the current shader,
    // and s0 must get its stored values back, or its next user would see the blended ones.
    fading->Update(0.5f, 0, 0, 0);
    EXPECT_EQ(fading->GetCurrentShader(), Loaded("s1"));
    EXPECT_FLOAT_EQ(shown->GetShaderDef().mat.vDiffuseColor.x, 0.0f) << "s0 has its own values back";
    EXPECT_FLOAT_EQ(shown->GetShaderDef().rp[0].alphaTestThreshold, 0.2f);
    EXPECT_EQ(shown->GetShaderDef().rp[0].blendFix, 100);
    EXPECT_EQ(Refs("s0"), 0);
    _shaderman.DelRef(fading, ENABLE_CACHING);
}

TEST_F(ShaderSwitchTest, DifferentTexturesOrNoBlendTimeSwitchAtOnce)
{
    // Each case lacks one condition for a fade: s2 shows another texture despite the 2 s blend
    // time, and s1 shares the texture but has no blend time. One Update must then finish the
    // switch and clear both flags.
    const struct {
        const char* shader;
        uint8_t state;
        const char* incoming;
    } cases[] = {{"fading", 2, "s2"}, {"cutting", 1, "s1"}};
    for (const auto& c : cases) {
        ERShader* const shader = _shaderman.AddRef(c.shader);
        ASSERT_TRUE(shader->SetShaderASyncForState(c.state));
        LetOthersRun();
        shader->Update(0.5f, 0, 0, 0);
        EXPECT_EQ(shader->GetCurrentShader(), Loaded(c.incoming)) << c.shader;
        EXPECT_EQ(shader->GetShaderFlags() & (ERShader::kStateChangePending | ERShader::kBlending), 0u) << c.shader;
        EXPECT_EQ(shader->GetRTextureIdForRenderPass(0), Loaded(c.incoming)->GetRTextureIdForRenderPass(0));
        _shaderman.DelRef(shader, ENABLE_CACHING);
    }
}

TEST_F(ShaderSwitchTest, AFadeCutShortGivesTheStateShaderItsValuesBack)
{
    ERShader* const fading = _shaderman.AddRef("fading");
    EShader* const shown = Loaded("s0")->GetShader();
    ASSERT_TRUE(fading->SetShaderASyncForState(1));
    LetOthersRun();
    fading->Update(0.5f, 0, 0, 0);
    ASSERT_FLOAT_EQ(shown->GetShaderDef().mat.vDiffuseColor.x, 0.25f);
    EXPECT_EQ(fading->Clone(0x777), nullptr) << "no clone while a fade runs";
    // A synchronous switch is accepted in the middle of a fade. It first has to undo the blended
    // values in s0 and drop s1, which would otherwise keep its reference.
    ASSERT_TRUE(fading->SetCurrentShaderForState(2));
    EXPECT_EQ(fading->GetCurrentShader(), Loaded("s2"));
    EXPECT_FLOAT_EQ(shown->GetShaderDef().mat.vDiffuseColor.x, 0.0f);
    EXPECT_FLOAT_EQ(shown->GetShaderDef().rp[0].alphaTestThreshold, 0.2f);
    EXPECT_EQ(Refs("s1"), 0) << "the incoming shader is let go";
    _shaderman.DelRef(fading, ENABLE_CACHING);
}

TEST_F(ShaderSwitchTest, ASwitchWhoseShaderNeverLoadsIsGivenUpAndTheNextIsTaken)
{
    ERShader* const fading = _shaderman.AddRef("fading");
    // The request succeeds because state 3 is listed; the failure shows only in the Update after
    // the load. That Update must clear the pending flag, or the later request for state 1 would be
    // refused.
    ASSERT_TRUE(fading->SetShaderASyncForState(3));
    LetOthersRun();
    fading->Update(0.1f, 0, 0, 0);
    EXPECT_FALSE(fading->IsStateChangePending());
    EXPECT_EQ(fading->GetIncomingShaderId(), 0u);
    EXPECT_EQ(fading->GetCurStateIdx(), 0);
    EXPECT_EQ(fading->GetCurrentGraphicsState(), 0);
    EXPECT_EQ(fading->GetCurrentShader(), Loaded("s0"));
    EXPECT_TRUE(fading->SetShaderASyncForState(1));
    EXPECT_TRUE(fading->IsStateChangePending());
    _shaderman.DelRef(fading, ENABLE_CACHING);
}

TEST_F(ShaderSwitchTest, TheUpdateListFollowsWeatherAndTimeOfDay)
{
    ERShader* const weather = _shaderman.AddRef("weather");
    ERShader* const daylight = _shaderman.AddRef("daylight");
    ERShader* const fading = _shaderman.AddRef("fading");
    // The first call starts the loads for quarter 26 and weather 2, and the second takes the
    // loaded shaders in. With one call alone both shaders would still show their first state.
    ERShader::UpdateAll(0.1f, 6, 44, 2);
    LetOthersRun();
    ERShader::UpdateAll(0.1f, 6, 44, 2);
    EXPECT_EQ(weather->GetCurrentGraphicsState(), 2);
    EXPECT_EQ(weather->GetCurrentShader(), Loaded("s2"));
    EXPECT_EQ(daylight->GetCurrentGraphicsState(), 26);
    EXPECT_EQ(fading->GetCurrentGraphicsState(), 0) << "object states change only when the game asks";

    // 0:10 is quarter 0, so daylight returns to state 0 at once, without another UpdateAll. The
    // weather shader must keep its state.
    ERShader::InitDayNightShaders(0, 10);
    EXPECT_EQ(daylight->GetCurrentGraphicsState(), 0);
    EXPECT_EQ(weather->GetCurrentGraphicsState(), 2);
    for (ERShader* const shader : {weather, daylight, fading}) _shaderman.DelRef(shader, ENABLE_CACHING);
    EXPECT_EQ(Refs("s0"), 0);
    EXPECT_EQ(Refs("s2"), 0);
}

TEST_F(ShaderSwitchTest, ACachedMultiStateShaderLeavesTheListAndARevivalShowsItsFirstStateAgain)
{
    ERShader* const fading = _shaderman.AddRef("fading");
    // Leaving the first state before caching matters: otherwise a revival that kept the old state
    // would look the same as one that starts over.
    ASSERT_TRUE(fading->SetCurrentShaderForState(2));
    _shaderman.DelRef(fading, ENABLE_CACHING);
    EXPECT_FALSE(fading->IsOnUpdateList());
    EXPECT_EQ(fading->GetCurrentShader(), nullptr);
    EXPECT_EQ(fading->GetRTextureForRenderPass(0), nullptr);
    EXPECT_EQ(Refs("s2"), 0);
    ASSERT_EQ(_shaderman.AddRef("fading"), fading);
    EXPECT_TRUE(fading->IsOnUpdateList());
    EXPECT_EQ(fading->GetCurrentShader(), Loaded("s0"));
    EXPECT_EQ(Refs("s0"), 1);
    _shaderman.DelRef(fading, ENABLE_CACHING);
}

TEST_F(ShaderSwitchTest, AMultiStateCloneSharesTheCurrentStateShader)
{
    ERShader* const fading = _shaderman.AddRef("fading");
    ERShader* const clone = fading->Clone(0x4242);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsMultiShader());
    EXPECT_EQ(clone->GetCurrentShader(), Loaded("s0"));
    EXPECT_EQ(Refs("s0"), 2);
    EXPECT_TRUE(clone->IsOnUpdateList());
    EXPECT_EQ(SortedIds(clone), SortedIds(fading));
    EXPECT_NE(clone->GetMultiShaderInfo().shaderIdList, fading->GetMultiShaderInfo().shaderIdList);
    // The clone was not added to _shaderman, so it is released directly. That gives back its
    // reference to s0 and leaves the original's.
    clone->DelRef();
    EXPECT_EQ(Refs("s0"), 1);
    _shaderman.DelRef(fading, ENABLE_CACHING);
}

}  // namespace
