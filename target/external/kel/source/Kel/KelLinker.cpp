#include "target/external/kel/source/Kel/KelLinker.h"

KelLinker* gpLinker = nullptr;

void KelLinker::Load(const OvStringC& fileName, OvStringC target)
{
    ++nLoadsForTest;
    lastFileNameForTest = fileName;
    lastTargetForTest = target;
}

void KelLinker::CancelLoad(KelCIH* target)
{
    ++nCancelLoadsForTest;
    pLastCancelledForTest = target;
}

void KelLinker::Update()
{
    ++nUpdatesForTest;
}
