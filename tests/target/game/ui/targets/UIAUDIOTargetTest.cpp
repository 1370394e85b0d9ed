// A movie's "audio:" writes and its question whether movie files are still
// loading, through the tables a movie reaches targets by.
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelSharedPtr.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/targets/UIAUDIOTarget.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Drives the audio target through the shared command tables instead of calling it directly. The
// fixture creates the target and registers one sound under the name "select"; a write then counts
// as heard when that sound's id turns up in the registry's played list. The registry is a
// singleton, so the played list is emptied before it is compared.
constexpr uint32_t kSelect = 0x374BDCEAu;

class UIAUDIOTargetTest : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        m_target.emplace();
        UIAUDIO::Instance()->InstallEntry("select", kSelect, "Screen");
        UIAUDIO::Instance()->ResetForTest();
    }
    void TearDown() override
    {
        m_target.reset();
        UIRootMovieWorld::TearDown();
    }
    static void Write(const char* name, const char* value)
    {
        // The prefix is only the lookup key; the whole name goes along as an argument, so cutting
        // out the sound's name is left to the target.
        SetVariableCommandTable::Instance()->ExecuteCommand(kUIAudioPrefix, name, value);
    }
    static std::string Read(const char* name)
    {
        return UITestTarget::AnswerText(GetVariableCommandTable::Instance()->ExecuteCommand(name, name));
    }
    std::optional<UIAUDIOTarget> m_target;
};

// The sound's name must match in full, so "selectx" is silent although it begins with "select". An
// empty value still plays, a null one does not.
TEST_F(UIAUDIOTargetTest, AnAudioWritePlaysTheSoundNamedUpToASecondColon)
{
    const struct {
        const char* name;
        const char* value;
        bool plays;
    } cases[] = {
        {"audio:select:ignored text", "1", true},
        {"audio:select", "", true},
        {"audio:select:", "1", true},
        {"audio:selectx", "1", false},
        {"audio:unknown:more", "1", false},
        {"audio:select:more", nullptr, false},
        {"", "1", false},
    };
    for (const auto& c : cases) {
        UIAUDIO::Instance()->ResetForTest();
        Write(c.name, c.value);
        EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), c.plays ? std::vector<uint32_t>{kSelect} : std::vector<uint32_t>{})
            << c.name;
    }
}

TEST_F(UIAUDIOTargetTest, AsyncPendingAnswersOneWhileAMovieLoadIsQueued)
{
    EXPECT_EQ(Read("ALP_async_pending"), "0");
    char path[] = "data/flash/root";
    KelAuxPCUlmGL_LoadAnimation(path, KelSharedPtr<KelFile>());
    EXPECT_EQ(Read("ALP_async_pending"), "1") << "asked for, the loader not yet run";
    // The queued load has to run and its completion be noticed before the answer drops back to 0.
    _pResLoader->FlushCommandQueue();
    KelAuxCheckFlashLoadingForBeingDone();
    EXPECT_EQ(Read("ALP_async_pending"), "0");
    // An unknown name gets empty text, not null, which would read as "<null>" here.
    EXPECT_EQ(UITestTarget::AnswerText(m_target->GetVariable("ALP_other")), "");
}

}  // namespace
