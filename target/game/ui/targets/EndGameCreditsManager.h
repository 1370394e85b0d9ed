// EndGameCreditsManager: the credits at the story's end. The story-sequence
// manager makes it when the player chooses not to go back to the island and
// deletes it when the credits have ended. It takes down the heads-up
// display, holds the simulator still, runs the credits screen with itself as
// the calling target and, on the screen's "CRD_Completed", ends the credits
// through SequenceManager::EndCredits. Application thread.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class CRDTarget;

class EndGameCreditsManager : public UIObjectBase {
public:
    // Takes a reference of the game's pause while the display lives.
    EndGameCreditsManager();
    ~EndGameCreditsManager() override;

    void StartCredits();
    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char*) override { return nullptr; }

    const CRDTarget* GetCreditsTarget() const { return m_pCRDTarget; }

private:
    CRDTarget* m_pCRDTarget = nullptr;
};
