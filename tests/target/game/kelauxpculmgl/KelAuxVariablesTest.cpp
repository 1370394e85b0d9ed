// Host variables: the names the host answers and takes itself, the UI
// object's answers and their memory, and the wait for a movie's ready
// signal.
#include "common/engine/resource/QuickdataManager.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/KelViewer.h"
#include "target/game/kelauxpculmgl/KelAuxText.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/targets/UIRouter.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A UI object answering from a table, its answers from the runtime's heap
// as the router's are, and writing down what it is set.
class VariableTableObject : public UIObjectBase {
public:
    // A null value is noted as an empty string, because std::string cannot be built from a null
    // pointer.
    void SetVariable(const char* name, const char* value) override { sets.emplace_back(name, value ? value : ""); }
    // Returns null for a name that is not in the table. Otherwise the caller owns the returned
    // block and has to free it to the runtime's heap, which is why it comes from VoksKelMalloc;
    // the extra byte holds the terminator.
    char* GetVariable(const char* name) override
    {
        const auto found = answers.find(name);
        if (found == answers.end()) return nullptr;
        char* const text = static_cast<char*>(VoksKelMalloc(uint32_t(found->second.size() + 1)));
        std::memcpy(text, found->second.c_str(), found->second.size() + 1);
        return text;
    }
    std::map<std::string, std::string> answers;
    std::vector<std::pair<std::string, std::string>> sets;
};

// Fixture that puts a table-driven UI object in the host's slot and a viewer in the global
// pointer, so tests can see which names reach the object and which ones the host acts on itself.
class KelAuxVariablesTest : public KelAuxWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        KelAuxPCUlmGL_SetUiObject(&m_object);
        _gpKelViewer = &m_viewer;
    }
    void TearDown() override
    {
        // The viewer is a member of the fixture, so the global must not keep pointing at it once
        // the test is over. The cheat, the language and the awaited movie name are globals too and
        // would carry over into the next test.
        _gpKelViewer = nullptr;
        GetULMGlobals()->Cheats.m_debugEnableFlashDebugMessages = false;
        _quickdataman.SetCurrentLanguage(0);
        gszFlashInitFile = nullptr;
        KelAuxWorld::TearDown();
    }
    static std::string Get(const char* name)
    {
        // The text is copied out before the pending values are released, since the release may
        // free the value it was read from.
        const std::string text = ValueText(getExternVariable(const_cast<char*>(name)));
        gpValuesToRelease->ReleaseValues();
        return text;
    }
    static void Set(const char* name, const char* value = "1")
    {
        setExternVariable(const_cast<char*>(name), const_cast<char*>(value));
    }

    static void QueueInput() { KelAddToInputQueue(KelInputType_Enter, KelInputState_Pressed, KelInputController_Gamepad0); }
    // Gives -1 when there is no input pool, so an expected 0 cannot be met merely because the
    // queue does not exist.
    static int32_t QueuedInputs() { return gpPool ? int32_t(gpPool->nQueuedInputs) : -1; }

    VariableTableObject m_object;
    KelViewer m_viewer;
};

TEST_F(KelAuxVariablesTest, TheHostAnswersItsOwnNamesAndTheUiObjectTheRest)
{
    // "_custom" shows that a leading underscore does not reserve a name for the host: one it does
    // not know is still put to the object.
    m_object.answers = {{"score", "120"}, {"_custom", "x"}};
    struct Case {
        int32_t language;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {5, "_lang", "it"},       {8, "_lang", "en"},       {3, "_lang", "fr"},      {20, "_lang", "ko"},
        {0, "_platform", "GC"},   {0, "_build", "release"}, {0, "_sku", "us"},       {0, "_enable_debug", "0"},
        {0, "score", "120"},      {0, "_custom", "x"},      {0, "nobody", "nobody"}, {0, "_nobody", "_nobody"},
    };
    for (const Case& c : cases) {
        _quickdataman.SetCurrentLanguage(c.language);
        EXPECT_EQ(Get(c.name), c.value) << c.name << " in language " << c.language;
    }
    KelAuxPCUlmGL_RemoveUiObject(&m_object);
    EXPECT_EQ(Get("score"), "score") << "without an object a name is its own value";
}

TEST_F(KelAuxVariablesTest, AnAnswerIsFreedOnceItsValueIsMade)
{
    m_object.answers = {{"long", std::string(200, 'q')}};
    // A first round gets allocations that are made once out of the way before the baseline is
    // taken.
    Get("long");
    // The runtime keeps a few large string blocks for reuse: only a leak grows past them.
    OvStringC::FreeKeptBlocks();
    const size_t before = KelHeapHeld();
    // Each answer takes 201 bytes with its terminator, so losing them all would leave over 10,000
    // bytes behind.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Get("long"), std::string(200, 'q'));
    OvStringC::FreeKeptBlocks();
    EXPECT_EQ(KelHeapHeld(), before);
}

TEST_F(KelAuxVariablesTest, ThroughTheRouterAScreensExistsIsItsTargetsAnswerOrTheNameItself)
{
    // The slot refuses a second object, so the table object has to leave before the router can
    // take its place.
    KelAuxPCUlmGL_RemoveUiObject(&m_object);
    {
        UIRouter router;
        EXPECT_EQ(Get("CRD_exists"), "CRD_exists") << "no credits target";
        // No target takes this name yet. Nothing is checked afterwards; the call only has to
        // return.
        Set("audio:play:click", "1");
        {
            // The inner block ends the target's life before the router's, so the router can be
            // asked again once the target is gone.
            UITestTarget credits("CRDTarget");
            credits.answers["CRD_exists"] = kUIExistsAnswer;
            ASSERT_TRUE(credits.InstallGetVariableCommand("CRD_exists"));
            ASSERT_TRUE(credits.InstallSetVariableCommand("CRD_credits_done"));
            EXPECT_EQ(Get("CRD_exists"), "loaded");
            Set("CRD_credits_done", "1");
            EXPECT_EQ(credits.sets.size(), 1u);
        }
        EXPECT_EQ(Get("CRD_exists"), "CRD_exists") << "the target is gone";
        ShutdownUITablesForTest();
    }
    // The router has left the slot by the end of its own scope.
    EXPECT_EQ(KelAuxPCUlmGL_GetUiObject(), nullptr);
}

TEST_F(KelAuxVariablesTest, WhileWaitingOnlyTheAwaitedReadySignalIsTaken)
{
    // While this name is set the host waits for the name followed by "_ready", here "menu_ready".
    gszFlashInitFile = "menu";
    gbFinishedFlashInit = false;
    m_viewer.AllowControllerReading(false);
    // One waiting input serves as a probe: the names that act on the queue empty it, so a count
    // still at 1 shows that they were dropped.
    QueueInput();
    // The near misses are a shortened name, a longer one, another movie's signal and a different
    // case, so the match has to be exact over the whole name.
    for (const char* name : {"score", "_r", "menu_read", "menu_readyX", "other_ready", "Menu_ready"}) Set(name);
    EXPECT_TRUE(m_object.sets.empty()) << "even names the object takes are dropped";
    EXPECT_FALSE(m_viewer.IsControllerReadingAllowed()) << "\"_r\" was dropped too";
    EXPECT_EQ(QueuedInputs(), 1);
    EXPECT_FALSE(gbFinishedFlashInit);

    // The signal empties the input queue, sets the finished flag, clears the awaited name and
    // allows controller reading again. With the name cleared the wait is over, and "score" gets
    // through to the object.
    Set("menu_ready");
    EXPECT_EQ(QueuedInputs(), 0);
    EXPECT_TRUE(gbFinishedFlashInit);
    EXPECT_EQ(gszFlashInitFile, nullptr);
    EXPECT_TRUE(m_viewer.IsControllerReadingAllowed());
    Set("score", "7");
    ASSERT_EQ(m_object.sets.size(), 1u);
    EXPECT_EQ(m_object.sets[0], std::make_pair(std::string("score"), std::string("7")));
}

TEST_F(KelAuxVariablesTest, TheHostTakesItsOwnNamesAndForwardsTheRest)
{
    m_viewer.AllowControllerReading(false);
    QueueInput();
    for (const char* name : {"_debug", "_profileStart", "_profileEnd"}) Set(name);
    EXPECT_EQ(QueuedInputs(), 1);
    // "_f" only empties the queue, while "_r" further down also allows controller reading. The
    // input is queued again in between because "_f" has used up the first one.
    Set("_f");
    EXPECT_EQ(QueuedInputs(), 0);
    EXPECT_FALSE(m_viewer.IsControllerReadingAllowed());
    QueueInput();
    Set("_r");
    EXPECT_EQ(QueuedInputs(), 0);
    EXPECT_TRUE(m_viewer.IsControllerReadingAllowed());
    EXPECT_TRUE(m_object.sets.empty());
    Set("_other", "v");
    Set("plain", "w");
    ASSERT_EQ(m_object.sets.size(), 2u);
    EXPECT_EQ(m_object.sets[0].first, "_other");
    EXPECT_EQ(m_object.sets[1].first, "plain");
}

TEST_F(KelAuxVariablesTest, OnlyTheFirstDebugTagFoundDecidesABreakAndNothingTraps)
{
    struct Case {
        bool cheat;
        const char* message;
        bool breaks;
    };
    // The order in which tags are looked for decides, not their place in the message: in the
    // second case [BPOINT] stands first in the text, yet [WARNING] is found first and there is no
    // break. In the third, [BPOINT] decides although [VERBOSE] precedes it.
    const Case cases[] = {
        {true, "[WARNING] low then [FATAL] gone", false},
        {true, "[BPOINT] here [WARNING]", false},
        {true, "[VERBOSE] and [BPOINT]", true},
        {true, "[FATAL] disk", true},
        {true, "no tag", false},
        {false, "[FATAL] disk", false},
    };
    for (const Case& c : cases) {
        GetULMGlobals()->Cheats.m_debugEnableFlashDebugMessages = c.cheat;
        // Captured traces pile up, so a request from an earlier case would otherwise count for
        // this one.
        sTraces.clear();
        Set("_debug", c.message);
        // The request is visible only as a trace line; the process runs on, which lets one loop
        // cover every case.
        EXPECT_EQ(Traced("asks for a break"), c.breaks) << c.message;
    }
    EXPECT_TRUE(m_object.sets.empty());
}

}  // namespace
