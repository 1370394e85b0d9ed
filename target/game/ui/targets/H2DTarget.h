// H2DTarget: the heads-up display's own dialogs, the modeless notices and
// the thought balloons. Until the display lands this is its least stand-in:
// the one display, when a test made it, recording what it was asked to show.
#pragma once

#include "target/game/ui/core/UIDialog.h"

class H2DTarget {
public:
    static H2DTarget* GetInstance() { return s_pInstance; }
    static void SetInstanceForTest(H2DTarget* hud) { s_pInstance = hud; }

    void SpawnModelessDialog(UIDialog* dialog) { UIDialog::RecordSpawn(UIDialogSpawn::kModeless, *dialog); }
    void SpawnIntroThoughtBalloon(UIDialog* dialog)
    {
        UIDialog::RecordSpawn(UIDialogSpawn::kIntroThoughtBalloon, *dialog);
    }

private:
    static inline H2DTarget* s_pInstance = nullptr;
};
