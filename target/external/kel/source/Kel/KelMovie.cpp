#include "target/external/kel/source/Kel/KelMovie.h"

int KelMovie::labelToFrame(const OvStringC* label) const
{
    if (label == nullptr) return -1;
    for (int32_t i = 0; i < mnLabels; ++i) {
        if (maLabels[i].sLabel.CompareNoCase(*label) == 0) return maLabels[i].nFrame;
    }
    return -1;
}

void KelMovie::runFrameActions(KelCIH* owner, int frame)
{
    ++nRunFrameCallsForTest;
    pLastRunOwnerForTest = owner;
    nLastRunFrameForTest = frame;
}

bool KelMovie::AddLabelForTest(const char* label, int32_t frame)
{
    if (mnLabels == kMaxLabelsForTest) return false;
    maLabels[mnLabels].sLabel = OvStringC(label);
    maLabels[mnLabels].nFrame = frame;
    ++mnLabels;
    return true;
}
