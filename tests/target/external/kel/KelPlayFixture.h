// A written movie played by the player's clock: the root animation of the
// stage is the first level, each frame's traces are collected, and the
// clock, the recording switch and the time left start at 0.
#pragma once

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "tests/target/external/kel/KelStageFixture.h"

#include <string>
#include <vector>

class KelPlayTest : public KelStageTest {
protected:
    void SetUp() override
    {
        KelStageTest::SetUp();
        sTraces.clear();
        gKelFuncs.pfnDebugPrint = [](char* text) { sTraces.push_back(KelTraceLine(text)); };
        gnCurTick = 0;
        gbSavedInputsEnabled = 0;
    }
    void TearDown() override
    {
        gbSavedInputsEnabled = 0;
        KelStageTest::TearDown();
    }

    // Stages the movie in the root, level 0 of the level list; a second
    // call starts the root again, empty, on the new movie.
    void Play(std::vector<KelWriterFrame> mainFrames, std::vector<KelWriterFrame> clipFrames = {},
              std::vector<KelWriterExport> exports = {}, uint32_t period = 33)
    {
        if (m_onStage) {
            rootPart->displayList.clear(false);
            clipPart->displayList.clear(false);
            gpPool->GetActionPool()->ClearActions();
            rootPart->nFrame = -1;
            rootPart->nLeftoverTime = 0;
            rootPart->setIsPlaying(true);
            sTraces.clear();
        }
        StageMovie(std::move(mainFrames), std::move(clipFrames), std::move(exports), period);
        m_onStage = true;
    }

    // Plays whole frames of 33 ms.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) _tick(33);
    }

    static KelWriterControl TraceAction(const std::string& text)
    {
        return KelWriterControl::DoAction("Push s:\"" + text + "\"\n Trace");
    }
    // A placement of character at depth with the clip-action blocks given.
    static KelWriterControl PlaceWithActions(int32_t depth, int32_t character, std::vector<KelWriterEventAction> blocks)
    {
        KelWriterControl control = Place(depth, character);
        control.eFlags |= KelPlaceObjectFlag_Actions;
        control.eventActions = std::move(blocks);
        return control;
    }

    static inline std::vector<std::string> sTraces;

private:
    bool m_onStage = false;
};
