// The game's movie host: it fills the runtime's callback table, starts and
// stops the runtime with the game's parameters, loads movies from the
// flashes archive without waiting, and draws their shapes and bitmaps
// through the engine's render context. The viewer and the UI screens call
// these; everything runs on the thread that updates and renders the movies.
#pragma once

#include <cstdint>

class ERC;
class KelFile;
class UIObjectBase;
template <class T>
class KelSharedPtr;

// Start-up, once per viewer: the host, then the runtime with the game's
// parameters, the XML implementor and the frame timer.
void StartItAll();
// The two sizes reach only an empty hardware hook; the font list is ignored.
void KelAuxPCUlmGL_Initialize(int nWidth, int nHeight, void* fontList);
void KelAuxPCUlmGL_Shutdown();
// The host, then the runtime.
void closeFunc();

void KelAuxPCUlmGL_SetRC(ERC* rc);
// Null for null and when obj is installed (again); the installed object
// when another one holds the slot, which it keeps.
UIObjectBase* KelAuxPCUlmGL_SetUiObject(UIObjectBase* obj);
bool KelAuxPCUlmGL_RemoveUiObject(UIObjectBase* obj);
UIObjectBase* KelAuxPCUlmGL_GetUiObject();

// The runtime's memory, from KelHeap; null is not freed.
void* VoksKelMalloc(uint32_t size);
void VoksKelFreeFunc(void* block);

void KelAuxPCUlmGL_TimerInit();
void KelAuxPCUlmGL_TimerStartFrame();
// The last frame's length in milliseconds.
int KelAuxPCUlmGL_TimerGetTicks();

uint32_t GetGameFontID();

// Both take the destination's capacity in units (bytes) and always leave it
// terminated, cutting the text to fit (a sequence is never split); they
// answer the count written before the terminator. A terminator within the
// source's count ends the text.
// count bytes of UTF-8: a sequence cut by the count ends the conversion and
// a byte that begins no 1-, 2- or 3-byte sequence is skipped.
int32_t UTF8ToUCS2(const char* source, int32_t count, char16_t* destination, int32_t capacity);
// count units; -1 converts up to and including the terminator.
int32_t UCS2ToUTF8(const char16_t* source, int32_t count, char* destination, int32_t capacity);

// The viewer resets the drawing matrix before each render.
void KelAuxPCUlmGL_VertexMatrixId();

// Loads data/flash/name (under the application's root) into level 0.
bool KelAuxPCUlmGL_LoadFile(const char* name);
// pfnLoadAnimation: queues an asynchronous load of the movie's archive.
void KelAuxPCUlmGL_LoadAnimation(char* szBaseName, KelSharedPtr<KelFile> pAsyncLoadContext);
// The per-frame poll: completes, in request order, every load whose archive
// is resident.
void KelAuxCheckFlashLoadingForBeingDone();
void KelAuxPCUlmGL_FinishAsyncLoads();
// pfnFreeAnimation: the handle is the level slot.
void KelAuxPCUlmGL_FreeAnimation(void* pUserHandle);
void KelAuxPCUlmGL_FreeConstantTable(void* section);
// Runs the poll and one millisecond of the runtime until the movie sets
// name + "_ready"; false, with a trace naming it, after the wait's bound,
// or at once, with the reason, when the movie's load is dropped or its
// image refused.
bool KelAuxPCUlmGL_WaitOn(const char* name);
// The bound of a wait in runtime milliseconds (10 s unless set).
void KelAuxPCUlmGL_SetWaitOnLimit(uint32_t milliseconds);
bool GetKelAuxAsyncFlashLoadQueueEmpty();
void SetKelAuxAsyncFlashLoadQueueEmpty(bool empty);
