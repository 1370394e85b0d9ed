// A timeline: a movie clip's or a loaded movie's frames and frame labels.
// Least stand-in: the label table is one that tests fill, and running a
// frame's actions records the call; the movie image's timeline and its
// frame controls replace it.
#pragma once

#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

class KelCIH;

class KelMovie {
public:
    // The 0-based frame of a label of this timeline, compared ignoring
    // case; -1 when there is none.
    int labelToFrame(const OvStringC* label) const;
    // Runs the DoAction streams of the frame at once, for owner.
    void runFrameActions(KelCIH* owner, int frame);

    // False when the table is full.
    bool AddLabelForTest(const char* label, int32_t frame);

    int32_t nRunFrameCallsForTest = 0;
    KelCIH* pLastRunOwnerForTest = nullptr;
    int32_t nLastRunFrameForTest = -1;

private:
    static constexpr int kMaxLabelsForTest = 8;
    struct Label {
        OvStringC sLabel;
        int32_t nFrame = -1;
    };
    Label maLabels[kMaxLabelsForTest];
    int32_t mnLabels = 0;
};
