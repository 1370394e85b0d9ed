// The movie runtime's only way out: a table of host callbacks that the host
// fills before start-up, with the small types its slots pass. The runtime's
// pools and string buffers allocate through the memory slots from the very
// first call; every other slot is called as the runtime meets its case.
#pragma once

#include <cstddef>
#include <cstdint>

class KelValue;
class KelFile;
template <class T>
class KelSharedPtr;
struct KelSavedInputRecord;
struct KelAllocateStringParameters;
struct KelMatrix;
struct KelCXForm;

// A calendar reading filled by the host.
struct KelSysClock {
    int32_t Second;
    int32_t Minute;
    int32_t Hour;
    int32_t Day;
    int32_t Date;
    int32_t Month;
    int32_t Year;
    int32_t Hundredths;
};

enum KelGetBytesEnum : int32_t {
    KelGetBytesEnum_MovieClip = 0,
    KelGetBytesEnum_Sound = 1,
    KelGetBytesEnum_XML = 2,
    KelGetBytesEnum_LoadVars = 3,
};

enum KelMaskRenderOperation : int32_t {
    KelMaskRenderOperation_Subtract = -1,
    KelMaskRenderOperation_None = 0,
    KelMaskRenderOperation_Add = 1,
};

// 43 slots, all null after construction. Slots 2, 3, 11, 24, 34, 39 and 42
// may stay null; a null pfnMemFreeSize is replaced at start-up by
// _passthruToMemFree. The memory slots take host sizes.
struct KelUserFunctions {
    void* (*pfnMemAlloc)(size_t size) = nullptr;
    void (*pfnMemFree)(void* block) = nullptr;
    void (*pfnMemFreeSize)(void* block, size_t size) = nullptr;
    void (*pfnAssertFail)(char* expression, char* file, unsigned int line) = nullptr;
    void (*pfnSetBackgroundColour)(unsigned int colour) = nullptr;
    void (*pfnDebugPrint)(char* text) = nullptr;
    void (*pfnDebugAddSavedInput)(KelSavedInputRecord* record, int size) = nullptr;
    void (*pfnDebugSetScreenGrabPending)(char* name) = nullptr;
    void (*pfnLoadAnimation)(char* fileName, KelSharedPtr<KelFile> file) = nullptr;
    void (*pfnFreeAnimation)(void* userData) = nullptr;
    void (*pfnFreeConstantTable)(void* constFile) = nullptr;
    void (*pfnLoadAnimationCompleted)(char* fileName, char* targetName) = nullptr;
    void (*pfnCommand)(char* command, char* argument) = nullptr;
    KelValue* (*pfnLoadVariables)(char* url) = nullptr;
    KelValue* (*pfnLoadVariablesNULL)() = nullptr;
    void (*pfnSetExternVariable)(char* name, char* value) = nullptr;
    KelValue* (*pfnGetExternVariable)(char* name) = nullptr;
    void (*pfnSendVariables)(char* url, char* target, char* method, char* variables, int mode) = nullptr;
    void* (*pfnAllocateString)(KelAllocateStringParameters* parameters) = nullptr;
    void (*pfnDeallocateString)(void* text, unsigned int flags) = nullptr;
    void (*pfnDrawString)(void* text, KelMaskRenderOperation mask) = nullptr;
    void* (*pfnLoadSound)(void* userData, int characterId, char* exportName) = nullptr;
    void (*pfnFreeSound)(void* sound) = nullptr;
    void (*pfnStartSound)(void* sound, char*) = nullptr;
    void (*pfnStartSoundStream)(void* sound, int) = nullptr;
    void* (*pfnLoadTexture)(void* userData, int characterId) = nullptr;
    void (*pfnFreeTexture)(void* texture) = nullptr;
    void (*pfnBindTexture)(void* userData, int characterId, void* texture) = nullptr;
    void* (*pfnLoadRenderingUnit)(void* userData, int characterId) = nullptr;
    void (*pfnFreeRenderingUnit)(void* unit) = nullptr;
    void (*pfnSetVertexMatrix)(KelMatrix* matrix) = nullptr;
    void (*pfnSetColourTransform)(KelCXForm* transform) = nullptr;
    void (*pfnDrawRenderingUnit)(void* unit, KelMaskRenderOperation mask) = nullptr;
    void (*pfnCustomControlRender)(char*, char*, void*, char*) = nullptr;
    unsigned char (*pfnCustomControlUpdate)(void* control) = nullptr;
    int (*pfnPointHitTest)(float x, float y, void* clip) = nullptr;
    void (*pfnGetRealTimeClock)(KelSysClock* clock, unsigned char local) = nullptr;
    int (*pfnGetBytesTotal)(char* name, KelGetBytesEnum kind) = nullptr;
    int (*pfnGetBytesLoaded)(char* name, KelGetBytesEnum kind) = nullptr;
    void (*pfnUninitializedVarAccess)(char* name) = nullptr;
    float (*pfnGetStageHeight)() = nullptr;
    float (*pfnGetStageWidth)() = nullptr;
    void (*pfnCustomSavedInputHandler)(void* data, unsigned int size) = nullptr;
};

// The table the runtime calls through; the host fills it before start-up.
extern KelUserFunctions gKelFuncs;

// Start-up's stand-in for a null pfnMemFreeSize: frees through pfnMemFree.
void _passthruToMemFree(void* block, size_t size);
