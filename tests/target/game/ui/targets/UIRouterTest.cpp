// The router: which key a name is looked up by in each direction, that the
// target receives the whole name, what nobody's names do, and its place in
// the host's message-handler slot.
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/targets/UIRouter.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

// Sends reads and writes through a real router to one test target, which records the names it
// receives. A name reaches the target only if a matching key was installed for that direction,
// since reads and writes have separate tables. TearDown shuts the tables before the members are
// destroyed, so the target's own clean-up then runs without them.
class UIRouterTest : public ::testing::Test {
protected:
    void TearDown() override { ShutdownUITablesForTest(); }

    std::string Read(const char* name)
    {
        // The answer is a block from the runtime's heap that passes to the caller, so it is copied
        // and then freed.
        char* const answer = m_router.GetVariable(name);
        const std::string text = answer ? answer : "<null>";
        VoksKelFreeFunc(answer);
        return text;
    }

    UIRouter m_router;
    UITestTarget m_target{"Target"};
};

TEST_F(UIRouterTest, FamiliesAreLookedUpByTheirPrefixAndTheTargetGetsTheWholeName)
{
    m_target.answers = {{"uidb:i:hours", "9"}, {"qd:NewUIStrings:3", "quick"}};
    for (const char* key : {"uidb:", "qd:"}) ASSERT_TRUE(m_target.InstallGetVariableCommand(key));
    for (const char* key : {"uidb:", "audio:"}) ASSERT_TRUE(m_target.InstallSetVariableCommand(key));
    EXPECT_EQ(Read("uidb:i:hours"), "9");
    EXPECT_EQ(Read("qd:NewUIStrings:3"), "quick");
    EXPECT_EQ(m_target.reads, (std::vector<std::string>{"uidb:i:hours", "qd:NewUIStrings:3"}));

    m_router.SetVariable("uidb:f:speed", "1.5");
    m_router.SetVariable("audio:play:click", "1");
    // Only a read key was installed for "qd:", so this write reaches nobody and the target's
    // record stays at two entries.
    m_router.SetVariable("qd:NewUIStrings:3", "x");
    EXPECT_EQ(Read("audio:play:click"), "<null>") << "\"audio:\" routes only writes";
    EXPECT_EQ(m_target.sets, (std::vector<std::pair<std::string, std::string>>{{"uidb:f:speed", "1.5"},
                                                                              {"audio:play:click", "1"}}))
        << "\"qd:\" routes only reads";
}

TEST_F(UIRouterTest, ALongNameIsFoundByItsFirstSixtyThreeCharactersAndPassedWhole)
{
    // The name has 4 + 96 = 100 characters; the key is its first 63.
    const std::string name = "SCR_" + std::string(96, 'x');
    const std::string key = name.substr(0, 63);
    m_target.answers[name] = "long";
    ASSERT_TRUE(m_target.InstallGetVariableCommand(key.c_str()));
    ASSERT_TRUE(m_target.InstallSetVariableCommand(key.c_str()));
    EXPECT_EQ(Read(name.c_str()), "long");
    m_router.SetVariable(name.c_str(), "v");
    EXPECT_EQ(m_target.reads, std::vector<std::string>{name});
    ASSERT_EQ(m_target.sets.size(), 1u);
    EXPECT_EQ(m_target.sets[0].first, name);
    // One character short of the key is a miss: the lookup compares whole keys and does not accept
    // a beginning.
    EXPECT_EQ(Read(key.substr(0, 62).c_str()), "<null>");
}

TEST_F(UIRouterTest, EmptyAndUnregisteredNamesAnswerNothingAndWritesAreDropped)
{
    // With the empty name registered, a lookup of it could succeed; that no write arrives shows
    // the router drops empty names itself.
    ASSERT_TRUE(m_target.InstallSetVariableCommand(""));
    EXPECT_EQ(m_router.GetVariable(""), nullptr);
    EXPECT_EQ(m_router.GetVariable(nullptr), nullptr);
    EXPECT_EQ(Read("CRD_exists"), "<null>");
    m_router.SetVariable("", "v");
    m_router.SetVariable(nullptr, "v");
    m_router.SetVariable("audio:play:click", "1");
    EXPECT_TRUE(m_target.sets.empty());
}

TEST_F(UIRouterTest, TheRouterHoldsTheHostSlotWhileItLives)
{
    EXPECT_EQ(KelAuxPCUlmGL_GetUiObject(), &m_router);
    {
        // Constructing a second router while the slot is taken must neither replace the first nor,
        // when it is destroyed, empty the slot.
        UIRouter second;
        EXPECT_EQ(KelAuxPCUlmGL_GetUiObject(), &m_router) << "the slot holds one handler";
    }
    EXPECT_EQ(KelAuxPCUlmGL_GetUiObject(), &m_router) << "a refused router takes nothing out";
    // The slot is emptied by hand while the fixture's router still lives, so that another router
    // can take it and give it up in its destructor.
    KelAuxPCUlmGL_RemoveUiObject(&m_router);
    std::optional<UIRouter> other(std::in_place);
    EXPECT_EQ(KelAuxPCUlmGL_GetUiObject(), &*other);
    other.reset();
    EXPECT_EQ(KelAuxPCUlmGL_GetUiObject(), nullptr);
}

}  // namespace
