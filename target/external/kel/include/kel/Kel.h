// The movie runtime's interface to its host. The SWF version that script
// semantics follow is set when a movie is linked and read by every rule
// that differs between versions (conversions, operators).
#pragma once

#include "target/external/kel/include/kel/KelInput.h"

#include <cstddef>
#include <cstdint>

struct KelInitParmsT;
class IKelXmlImpl;
class KelCIH;
class KelFile;
class KelValue;
struct KelSavedInputRecord;
template <class T>
class KelSharedPtr;

// After KelAllocatorInitialize: starts the runtime with a copy of parms
// (the defaults for null); debugger is not used. A host that left
// pfnMemFreeSize null gets its sized frees through pfnMemFree.
void KelInitialize(const KelInitParmsT* parms, bool debugger);
// Before KelAllocatorShutdown: tears every singleton down, the linker's
// records before the loader's files; mode goes to the value layer.
void KelShutdown(int mode);
// Whether the runtime runs, between KelInitialize and KelShutdown.
extern bool bInitialized;
// The parameters the runtime started with.
extern KelInitParmsT gKelInitParms;

// 0 until the first movie sets it.
void KelSetSwfVersion(int32_t version);
int32_t KelGetSwfVersion();

// The handle at depth `level` of the player's level list; the first call
// for a level makes an empty level handle there. Null while the runtime is
// stopped and for a negative level or one deeper than a depth can be.
KelCIH* _KelGetAnimationAtLevel(int level);

// Advances every movie by the elapsed time: one step of saved-input
// playback while it runs; otherwise whole frames of the first level's
// movie (a screen grab is recorded after a frame while recording), or,
// while it holds none, one run of the linker (queued inputs are dropped).
// Then the deferred values go, and a requested collection runs.
void KelUpdate(unsigned int milliseconds);

// Queues one input for the next frame. Ignored while the runtime is
// stopped and while saved inputs play back.
void KelAddToInputQueue(KelInputType type, KelInputState state, KelInputController controller);
// Drops every queued input; not while saved inputs play back.
void KelFlushInputQueue();
// Makes sure the focus button is a grid-named button, choosing the first
// of the player's buttons when it is not; nothing while the runtime is stopped.
void KelSetValidFocusButton();
// Plays back size bytes of recorded inputs from records (see
// KelSavedInputPlayback.h): updates then advance one millisecond of movie
// time each and ignore the host's inputs. Nothing while the runtime is
// stopped or for an empty stream.
void KelDebugPlaySavedInputs(KelSavedInputRecord* records, int size);

// Renders every level through the host's drawing slots: the drawn-button
// list starts empty and the levels are walked in depth order, with no mask
// operation, over a unit entry of the clip stack. Nothing while the
// runtime is stopped.
void KelRender();

// The stage size of the movie in the first level (level 0 whenever it
// exists): 0 x 0 while that level holds none; nothing is written while the
// runtime is stopped. Either pointer may be null.
void KelGetAnimationSize(int* width, int* height);

// Calls the script function functionName in the clip that the path target
// names from level 0 (level 0 itself for null), with count texts as its
// arguments, first to last; more than 32 call nothing. The text of its
// result is written into result (resultSize bytes, cut and terminated).
void KelCallFunction(const char* functionName, char* result, size_t resultSize, const char* target, int count,
                     ...);

// An array block from the record pool with its size kept in front of it;
// the free reads it back. Null frees nothing.
void* KelNonGCAllocSaveSize(unsigned long size);
void KelNonGCFreeSavedSize(void* block);
// The decimal conversion narrowed to single precision; 0 for null.
float Kel_atoff(const char* text);

// Asks for the movie file fileName in the level or clip that the path
// target names ("_level0"); an empty name empties the target. The movie
// comes in during later updates.
void KelLoadAnimation(const char* fileName, const char* target);
// The host's answer to pfnLoadAnimation: the ".kel" image and the ".const"
// file with their sizes (both copied; the ".const" file goes back through
// pfnFreeConstantTable at once) and the host's pointer for the file's
// resource callbacks. A null image is ignored.
void KelCompleteAnimationAsyncLoad(KelSharedPtr<KelFile> file, void* kelData, uint32_t kelSize,
                                   const void* constFile, uint32_t constSize, void* userData);

// Marks for the collector every value the runtime holds outside the value
// graph: the class registration table and the player's interval timers and
// key listeners (the player's other references join with the player).
void KelRegisterGlobalReferences();

// Whether the background colour went to the host since the last movie
// load, which clears it.
extern uint8_t gbBackgroundColorSet;

// Requests a collection at the end of the next update.
void KelPartialGarbageCollection();

// Sweeps the zombie vector from its last entry: a zombie level that nothing
// refers to any more (any zombie level when force is set) leaves it, gives
// its file back to Resolved, loses its movie's data and its root count, and
// a collection is requested. Nothing without a zombie vector.
void KelUpdateZombieVector(bool force);

// The XML implementor installed by the host (KelXmlInterfaces.h); null
// until then. A null impl keeps the implementor already installed.
extern IKelXmlImpl* gpKelXmlImpl;
void KelSetXMLImplementor(IKelXmlImpl* impl);
