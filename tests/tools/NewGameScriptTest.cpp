// The controller scripts of the game's runs, as the input library reads
// them: a line the library refuses would leave a run without its player.
#include "platform/kpad/KPADInputScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NewGameScript, TheLibraryTakesEveryLineOfEachRunsScript)
{
    for (const char* script : {"new-game.txt", "main-menu.txt", "direct-menu.txt", "pointer-menu.txt",
                               "player-tools.txt", "name-pet.txt", "trc-messages.txt"}) {
        std::string error;
        EXPECT_TRUE(KPADLoadInputScriptForHost((std::string(OV_INPUT_SCRIPT_DIR "/") + script).c_str(), &error))
            << script << ": " << error;
        KPADClearInputScriptForHost();
    }
}

}  // namespace
