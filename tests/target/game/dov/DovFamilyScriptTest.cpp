// The family script: the lines it reads, what each posts to the edited
// person, and the number of the line it cannot read.
#include "target/game/dov/DovFamilyScript.h"

#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/MorphUtilities.h"
#include "tests/target/game/dov/DovWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Character;

namespace {

// The mediator has one listener, the state of an edited man, which is also the state it names as
// edited, so what a script line posts can be read back through Person().
class DovScriptTest : public DovWorld {
protected:
    void SetUp() override
    {
        DovWorld::SetUp();
        ASSERT_NE(EnterAppearance(Tables()), nullptr);
        // A man: his torso has two clothing sets.
        m_state = std::make_unique<DovVokState>(DovVokDescription(true), 0);
        // Both calls are needed: as a listener the state receives the posted events, and as the
        // mediator's state its description becomes the edited one.
        m_mediator.AddListener(m_state.get());
        m_mediator.SetVokState(m_state.get());
    }
    void TearDown() override
    {
        // m_state is declared after m_mediator and would be destroyed before it, so the mediator
        // drops both of its pointers to the state before the state goes.
        m_mediator.RemoveAllListeners();
        m_mediator.SetVokState(nullptr);
        m_state.reset();
        DovWorld::TearDown();
    }
    // The script run to its end; the results of its steps.
    std::vector<DovFamilyScript::Result> Run(DovFamilyScript& script)
    {
        // Stops at the first result other than kGoOn, which stays as the last entry; the cap of
        // 100 ends a script that would go on forever. The empty() test comes first because back()
        // needs an element.
        std::vector<DovFamilyScript::Result> results;
        while (results.size() < 100 && (results.empty() || results.back() == DovFamilyScript::kGoOn))
            results.push_back(script.Step(m_mediator));
        return results;
    }
    DovVokDescription& Person() { return *m_state->GetVokDescription(); }

    DovMediator m_mediator;
    std::unique_ptr<DovVokState> m_state;
};

TEST_F(DovScriptTest, EditsThePersonALineAStepAndWaitsAsAsked)
{
    const std::string text = "# a new person\n"
                             "name Ada Moss\n"
                             "\n"
                             "set INNER_LAYER_TORSO 1\n"
                             "morph torso 0.5\n"
                             "morph Nose -0.25   # a face slider\n"
                             "wait 2\n"
                             "set inner_layer_torso 0\n"
                             "next inner_layer_torso\n"
                             "done\n"
                             "set wings 1\n";
    DovFamilyScript script(text.c_str(), uint32_t(text.size()));
    const std::vector<DovFamilyScript::Result> results = Run(script);
    // Eight lines that do something, two steps of waiting.
    ASSERT_EQ(results.size(), 10u);
    EXPECT_EQ(results.back(), DovFamilyScript::kDone);
    EXPECT_EQ(script.GetLineNumber(), 10);
    EXPECT_TRUE(Person().GetFirstName() == BString2(u"Ada"));
    EXPECT_TRUE(Person().GetLastName() == BString2(u"Moss"));
    EXPECT_EQ(Person().GetClothingSetIndex(kVOK_TORSO_MORVO), 1) << "set 0, then the next set";
    EXPECT_FLOAT_EQ(Person().GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO), 0.5f);
    EXPECT_FLOAT_EQ(Person().GetMorphTargetValue(kMORPH_TARGET_REGION_VOK_NOSE), -0.25f);
    EXPECT_EQ(script.Step(m_mediator), DovFamilyScript::kDone) << "done stays";
}

TEST_F(DovScriptTest, ALineItCannotReadFailsTheScriptAtItsNumber)
{
    const struct {
        const char* text;
        int32_t line;
    } cases[] = {
        {"set wings 1\n", 1},
        {"# comment\n\nname A B\nset hair x\n", 4},
        {"morph tail 1\n", 1},
        {"morph nose 1.2.3\n", 1},
        {"next\n", 1},
        {"name Ada\n", 1},
        {"wait -1\n", 1},
        {"dance\n", 1},
        {"name A B\nwait 1\n", 3},  // ends without "done"
        {"", 1},
    };
    for (const auto& c : cases) {
        DovFamilyScript script(c.text, uint32_t(std::strlen(c.text)));
        const std::vector<DovFamilyScript::Result> results = Run(script);
        EXPECT_EQ(results.back(), DovFamilyScript::kFailed) << c.text;
        EXPECT_EQ(script.GetLineNumber(), c.line) << c.text;
        EXPECT_TRUE(script.IsFinished());
    }
}

}  // namespace
