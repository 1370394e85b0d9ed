// The runtime's start-up and shut-down: every singleton is made in
// dependency order and unmade in the reverse, so the runtime can start
// again after a shut-down.
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/Display/KelMath.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelSavedInputCheckpoints.h"
#include "target/external/kel/source/Kel/KelSavedInputPlayback.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

namespace {

constexpr unsigned kClipStackEntries = 128;

}  // namespace

KelInitParmsT gKelInitParms;
bool bInitialized = false;

void KelInitialize(const KelInitParmsT* parms, bool /*debugger*/)
{
    gKelInitParms = parms != nullptr ? *parms : KelInitParmsT();
    const KelInitParmsT& p = gKelInitParms;
    if (gKelFuncs.pfnMemFreeSize == nullptr) gKelFuncs.pfnMemFreeSize = _passthruToMemFree;
    KelGC::Initialize();
    OvStringC::MemInitialize(&gKelFuncs);
    StringPool::Initialize(p.iStringPoolSize);
    gpValuesToRelease = new KelValueVector(p.iDeferedVectorSize);
    gpZombieVector = p.iZombieVectorSize != 0 ? new KelValueVector(p.iZombieVectorSize) : nullptr;
    KelValueInitialize();
    gKelActionInterpreter.initialize(p);
    gpLoader = new KelLoader();
    gpLinker = new KelLinker();
    gpSavedInputCheckpoints = new KelSavedInputCheckpoints();
    gpPool = new KelAnimationPoolData(p);
    KelMath::ClipStackInit(kClipStackEntries);
    bInitialized = true;
}

void KelShutdown(int mode)
{
    if (!bInitialized) return;
    // Instances still on stage leave without unload events.
    gKelActionInterpreter.bShutDown = true;
    KelMath::ClipStackShutdown();
    gpPool->PreDestroy();
    KelUpdateZombieVector(true);
    // The levels go with the player, before the collector frees what is left.
    delete gpPool;
    gpPool = nullptr;
    // No thingy may touch a file the loader's end destroys.
    gpLinker->Clear();
    delete gpLoader;
    gpLoader = nullptr;
    delete gpLinker;
    gpLinker = nullptr;
    delete gpSavedInputCheckpoints;
    gpSavedInputCheckpoints = nullptr;
    // A stream the host handed over is not read after the runtime stops.
    gSIPlayback = SavedInputPlayback();
    KelValueShutdown(mode);
    CleanAllNativeFunctions();
    KelGC::CleanAll();
    KelValueShutdownRemaining();
    gpValuesToRelease->ReleaseValues();
    delete gpZombieVector;
    gpZombieVector = nullptr;

    StringPool::Teardown();
    gpValuesToRelease->ReleaseValues();
    delete gpValuesToRelease;
    gpValuesToRelease = nullptr;
    OvStringC::MemUninitialize();

    gKelActionInterpreter.shutdown();
    KelBoolean::ClearPool();
    KelInteger::ClearPool();
    KelFloat::ClearPool();
    StringPool::ClearTemporaryPool();
    bInitialized = false;
}
