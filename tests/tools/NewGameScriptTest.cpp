// The controller script of the milestone run, as the input library reads it:
// a line the library refuses would leave the run without its player.
#include "platform/kpad/KPADInputScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NewGameScript, TheLibraryTakesEveryLine)
{
    std::string error;
    EXPECT_TRUE(KPADLoadInputScriptForHost(OV_INPUT_SCRIPT_DIR "/new-game.txt", &error)) << error;
    KPADClearInputScriptForHost();
}

}  // namespace
