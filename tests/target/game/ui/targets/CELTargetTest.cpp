// The closing show's phone screen: it asks for its movie as it is made,
// reports loaded only once the movie asks "CEL_exists" (until then the
// stage's phone switch does nothing), and its deletion unloads the screen
// only while the manager still holds it and is not dropping it already.
#include "target/game/ui/targets/CELTarget.h"

#include "target/game/dov/DovSceneDefault.h"
#include "tests/target/game/ui/targets/DovScreenWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CELTargetTest : public DovScreenWorld {
protected:
    // The movie calls are heard only with a root movie loaded.
    void SetUp() override
    {
        DovScreenWorld::SetUp();
        _gpKelViewer->SetAnimLoadedForTest(true);
    }
    void TearDown() override
    {
        _gpKelViewer->SetAnimLoadedForTest(false);
        DovScreenWorld::TearDown();
    }
    // The remove commands heard since the last take.
    int32_t Removes()
    {
        const std::vector<std::string> calls = TakeCalls();
        return int32_t(std::count(calls.begin(), calls.end(), "cmdProc RemoveScreen CEL"));
    }
};

TEST_F(CELTargetTest, NotLoadedUntilTheMovieAsksThenTheStageSwitchesThePhone)
{
    DovSceneDefault* const scene = new DovSceneDefault;
    m_mediator->SetScene(scene);
    scene->Init();
    scene->PlayClosingSequence();
    CELTarget* const phone = scene->GetCelPhoneScreen();
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(Managed(UIScreenID_CEL)) << "asked for as it is made";
    EXPECT_FALSE(phone->IsLoaded());
    TakeCalls();
    EXPECT_FALSE(scene->SwitchCellPhone("celGotoFullPower"));
    EXPECT_TRUE(TakeCalls().empty());

    char* const other = phone->GetVariable("CEL_other");
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other, "") << "any other name answers empty";
    VoksKelFreeFunc(other);
    EXPECT_FALSE(phone->IsLoaded());
    EXPECT_EQ(Get("CEL_exists"), "loaded");
    EXPECT_TRUE(phone->IsLoaded());
    EXPECT_TRUE(scene->SwitchCellPhone("celGotoFullPower"));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"celGotoFullPower"});
    m_mediator->SetScene(nullptr);
}

TEST_F(CELTargetTest, DeletingUnloadsTheScreenOnlyWhileTheManagerHoldsItAndIsNotDroppingIt)
{
    TakeCalls();
    delete new CELTarget;
    EXPECT_EQ(Removes(), 1) << "held: unloaded";
    EXPECT_TRUE(Unloading(UIScreenID_CEL));

    // A second phone while the first is still being dropped: the manager
    // keeps the one record, marked, and nothing is removed again.
    auto* const second = new CELTarget;
    ASSERT_TRUE(Unloading(UIScreenID_CEL));
    TakeCalls();
    delete second;
    EXPECT_EQ(Removes(), 0) << "marked: not unloaded twice";
    EXPECT_EQ(Get("CEL_exists"), "<null>") << "its names go with it";
}

}  // namespace
