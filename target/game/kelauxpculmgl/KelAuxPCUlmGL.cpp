// The movie host's start-up and shut-down, its callback table and the small
// services the table names: memory from KelHeap, the frame timer, the UI
// object slot and the callbacks that do nothing or answer a constant.
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EClock.h"
#include "common/engine/effects/PSystem.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/KindManagers.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelAllocator.h"
#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValueFactory.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kelxmlimpl/DirtyXml.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/FrameTimer.h"
#include "target/game/kelauxpculmgl/KelAuxGeometry.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"
#include "target/game/kelauxpculmgl/KelAuxText.h"
#include "target/game/kelstring/KelParagraphFont.h"

#include <algorithm>
#include <new>

// Starts and stops the movie runtime and holds the state its callbacks share. StartItAll brings up
// the host, then the runtime, then the XML implementor and the timer; closeFunc stops the runtime
// first and the host after it. In between, the runtime reaches the game through gKelFuncs, which
// FillCallbackTable fills with functions from here and from the other host sources. The globals
// are read and written without locks, so all of this has to stay on the one thread that updates
// and renders the movies.
KelAuxLayerInfo gLevelInfo[kKelAuxLevelSlots];
int32_t gTextureSlots[kKelAuxTextureSlots];
ERTexture* gpTextures[kKelAuxTextureSlots];
EShader* gpShaders[kKelAuxTextureSlots];
KelAuxSize pWXH[kKelAuxTextureSlots];
float colourScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float colourTranslate[4] = {};
EMat4 vertexMatrix = KelAuxIdentityMatrix();
ERC* gPrc = nullptr;
int32_t iUseStencil = 0;
int32_t iUseStencilCCR = 0;
// Carries one counted reference, taken in KelAuxPCUlmGL_Initialize and dropped in
// KelAuxPCUlmGL_Shutdown. gpParagraphFont aliases the same font without a reference of its own, so
// the two are cleared together.
ERFont* gpFont = nullptr;
UIObjectBase* gpUiObjectList = nullptr;
// Non-null while a wait is on: setExternVariable then ignores every variable except this name
// followed by _ready, and clears the pointer when that one arrives. The text is compared in place,
// so it must stay alive until then.
const char* gszFlashInitFile = nullptr;
bool gbFinishedFlashInit = false;
EClock* kelClock = nullptr;
psystem* g_pTextParticleSystem = nullptr;

namespace {

constexpr uint32_t kGameFontId = 0x67F664FBu;

void myassert(char*, char*, unsigned int) {}
void setBackgroundColour(unsigned int) {}
void debugPrintStub(char*) {}
void debugAddSavedInput(KelSavedInputRecord*, int) {}
void debugSetScreenGrabPending(char*) {}
void command(char*, char*) {}
// The argument is ignored: each request gets the same fixed text.
KelValue* loadVariables(char*)
{
    return KelValueFactory::CreateString("company=Ov&game=voks&function=loadVariables");
}
KelValue* loadVariablesNULL()
{
    return KelValueFactory::CreateString("loadVariablesNULL");
}
void sendVariables(char*, char*, char*, char*, int) {}
void* loadSound(void*, int, char*)
{
    return nullptr;
}
void freeSound(void*) {}
void startSound(void*, char*) {}
void startSoundStream(void*, int) {}
int pointHitTest(float, float, void*)
{
    return 0;
}
void getRealTimeClock(KelSysClock*, unsigned char) {}
int getBytesTotal(char*, KelGetBytesEnum)
{
    return 0;
}
int getBytesLoaded(char*, KelGetBytesEnum)
{
    return 0;
}
// allocateString divides text sizes by these same stage constants, so the fractions it reports
// match the stage size the runtime is told.
float getStageHeight()
{
    return kKelAuxStageHeight;
}
float getStageWidth()
{
    return kKelAuxStageWidth;
}
// VoksKelMalloc takes 32 bits. Without the check a 64-bit request of 0x100000010 bytes would be
// cut to 16 and the caller would write far past its block; it gets null instead.
void* kelMemAlloc(size_t size)
{
    return size > UINT32_MAX ? nullptr : VoksKelMalloc(uint32_t(size));
}
void hardwareInit(float, float) {}
void _freeFontTable() {}

void FillCallbackTable()
{
    // Starting from a fresh value drops whatever an earlier start left, so an entry not assigned
    // below has its default. pfnMemAlloc and pfnMemFree must stay a pair, since both work on
    // KelHeap.
    gKelFuncs = KelUserFunctions{};
    KelUserFunctions& f = gKelFuncs;
    f.pfnMemAlloc = kelMemAlloc;
    f.pfnMemFree = VoksKelFreeFunc;
    f.pfnMemFreeSize = nullptr;
    f.pfnAssertFail = myassert;
    f.pfnSetBackgroundColour = setBackgroundColour;
    f.pfnDebugPrint = debugPrintStub;
    f.pfnDebugAddSavedInput = debugAddSavedInput;
    f.pfnDebugSetScreenGrabPending = debugSetScreenGrabPending;
    f.pfnLoadAnimation = KelAuxPCUlmGL_LoadAnimation;
    f.pfnFreeAnimation = KelAuxPCUlmGL_FreeAnimation;
    f.pfnFreeConstantTable = KelAuxPCUlmGL_FreeConstantTable;
    f.pfnCommand = command;
    f.pfnLoadVariables = loadVariables;
    f.pfnLoadVariablesNULL = loadVariablesNULL;
    f.pfnSetExternVariable = setExternVariable;
    f.pfnGetExternVariable = getExternVariable;
    f.pfnSendVariables = sendVariables;
    f.pfnAllocateString = allocateString;
    f.pfnDeallocateString = deallocateString;
    f.pfnDrawString = drawStringUlm;
    f.pfnLoadSound = loadSound;
    f.pfnFreeSound = freeSound;
    f.pfnStartSound = startSound;
    f.pfnStartSoundStream = startSoundStream;
    f.pfnLoadTexture = loadTexture;
    f.pfnFreeTexture = freeTexture;
    f.pfnBindTexture = bindTexture;
    f.pfnLoadRenderingUnit = loadRenderingUnit;
    f.pfnFreeRenderingUnit = freeRenderingUnit;
    f.pfnSetVertexMatrix = setVertexMatrix;
    f.pfnSetColourTransform = setColourTransform;
    f.pfnDrawRenderingUnit = drawRenderingUnit;
    f.pfnCustomControlRender = customControlRender;
    f.pfnPointHitTest = pointHitTest;
    f.pfnGetRealTimeClock = getRealTimeClock;
    f.pfnGetBytesTotal = getBytesTotal;
    f.pfnGetBytesLoaded = getBytesLoaded;
    f.pfnGetStageHeight = getStageHeight;
    f.pfnGetStageWidth = getStageWidth;
}

// Runs at both ends of the host's life. The UI object is only forgotten, not deleted, because the
// slot does not own it.
void ResetSharedState()
{
    KelAuxResetLoads();
    gpUiObjectList = nullptr;
}

}  // namespace

void StartItAll()
{
    const int width = _pGfx ? _pGfx->GetScreenXSize() : 0;
    const int height = _pGfx ? _pGfx->GetScreenYSize() : 0;
    // Comes first because it fills the callback table the runtime calls through and creates the
    // clock that KelAuxPCUlmGL_TimerInit hands to the timer below.
    KelAuxPCUlmGL_Initialize(width, height, nullptr);
    KelInitParmsT parms;
    parms.iDeferedVectorSize = 0x8000;
    parms.iCallStackDepth = 128;
    parms.iZombieVectorSize = 10;
    parms.bPrintZombieDump = 1;
    KelInitialize(&parms, GetULMGlobals()->Cheats.m_debugEnableKelDebugger);
    // The implementor is constructed in place in pool memory, so a plain delete would not match
    // it. With no pool manager or no block, the runtime is given null.
    void* const block = gpNonGCPoolManager ? gpNonGCPoolManager->Allocate(sizeof(CDirtyXmlImpl)) : nullptr;
    KelSetXMLImplementor(block ? ::new (block) CDirtyXmlImpl : nullptr);
    KelAuxPCUlmGL_TimerInit();
}

void KelAuxPCUlmGL_Initialize(int nWidth, int nHeight, void*)
{
    FillCallbackTable();
    KelAllocatorInitialize(0x10000, 0x4000, 0x10000, 0x4000);
    // The initialisers of these globals run once per process, so a second start has to put the
    // neutral transform and matrix back itself.
    std::fill(colourTranslate, colourTranslate + 4, 0.0f);
    std::fill(colourScale, colourScale + 4, 1.0f);
    vertexMatrix = KelAuxIdentityMatrix();
    hardwareInit(float(nWidth), float(nHeight));
    kelClock = new (std::nothrow) EClock;
    // The test for null keeps a repeated start from taking a second reference that shut-down,
    // which drops one, would never return. If the font manager does not know the id, gpFont stays
    // null and drawStringUlm draws nothing.
    if (!gpFont && _fontman.IsValid(GetGameFontID())) gpFont = _fontman.AddRef(GetGameFontID(), nullptr, 0);
    gpParagraphFont = gpFont;
    ResetSharedState();
    KelAuxResetTextureSlots();
    PSystemCreate(&g_pTextParticleSystem, "textpsys");
}

void KelAuxPCUlmGL_Shutdown()
{
    // Queued loads hold the runtime's files, which go back into its pools.
    ResetSharedState();
    // Texts are freed through gKelFuncs.pfnMemFree, so the table must still be filled here. By the
    // time closeFunc gets this far the runtime has stopped and can no longer draw from a record.
    KelAuxFreeAllocatedStrings();
    delete kelClock;
    kelClock = nullptr;
    KelAllocatorShutdown();
    if (gpFont) gpFont->DelRef();
    gpFont = nullptr;
    gpParagraphFont = nullptr;
    if (g_pTextParticleSystem) PSystemDestroy(&g_pTextParticleSystem);
}

void closeFunc()
{
    // The runtime stops while its pools still stand: its shut-down frees into
    // them and calls back into the host for every level and texture it
    // still holds. The queued loads let go of its files first.
    KelAuxResetLoads();
    KelShutdown(0);
    KelAuxPCUlmGL_Shutdown();
    _freeFontTable();
}

void KelAuxPCUlmGL_SetRC(ERC* rc)
{
    gPrc = rc;
}

UIObjectBase* KelAuxPCUlmGL_SetUiObject(UIObjectBase* obj)
{
    if (!obj) return nullptr;
    // Clearing obj's own slot first makes installing it again succeed. With A installed, setting A
    // empties the slot, refills it and answers null; setting B removes nothing and answers A,
    // which stays.
    KelAuxPCUlmGL_RemoveUiObject(obj);
    if (gpUiObjectList) return gpUiObjectList;
    gpUiObjectList = obj;
    return nullptr;
}

bool KelAuxPCUlmGL_RemoveUiObject(UIObjectBase* obj)
{
    // A null obj matches an empty slot, so that call answers true although nothing was installed.
    if (obj != gpUiObjectList) return false;
    gpUiObjectList = nullptr;
    return true;
}

UIObjectBase* KelAuxPCUlmGL_GetUiObject()
{
    return gpUiObjectList;
}

void* VoksKelMalloc(uint32_t size)
{
    return KelHeap()->MallocWrapper(size, 0);
}

// Also frees the texts that the UI object and the localisation table hand back, so those have to
// come from KelHeap as well.
void VoksKelFreeFunc(void* block)
{
    if (block) KelHeap()->Free(block);
}

void KelAuxPCUlmGL_TimerInit()
{
    Timer_Init(kelClock);
}
void KelAuxPCUlmGL_TimerStartFrame()
{
    Timer_StartFrame();
}
int KelAuxPCUlmGL_TimerGetTicks()
{
    return int(Timer_GetTicks());
}

uint32_t GetGameFontID()
{
    return kGameFontId;
}

// Resets only the matrix; the colour transform keeps its last value.
void KelAuxPCUlmGL_VertexMatrixId()
{
    vertexMatrix = KelAuxIdentityMatrix();
}
