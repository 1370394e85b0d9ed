// The player's state shared by all movies. So far: the key-listener set
// (each member held by one reference and marked for the collector), the
// two analog stick records that the Key object reports (zero until the
// host's stick input joins the player), the clock (milliseconds
// of movie time played, the sum of whole frame periods, which the player
// loop advances frame by frame; until that loop joins the runtime, nothing
// advances it and tests set it), the interval timer slots that the
// script's setInterval fills and clearInterval empties (firing them joins
// with the player loop), the drag state and the pointer position. A timer
// holds one reference on its function, on the this value of its calls and
// on each parameter, and marks all three for the collector: the this value
// is often an object nothing else keeps. The dragged clip is held and
// marked the same way. _tickNewInsts is a least stand-in that counts its
// calls until the player loop's new-instance pass replaces it.
#pragma once

#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/external/kel/include/kel/KelInput.h"
#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/KelValue/KelValuePtrStack.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSet.h"

#include <cstdint>

class KelCIH;
class KelValue;

extern uint32_t gnCurTick;

struct KelAnalogStickInfo {
    float fXAxisValue = 0.0f;
    float fYAxisValue = 0.0f;
    uint8_t nController = 0;
    KelInputType nSide = KelInputType_MouseButton0;
};

struct KelIntervalTimer {
    int32_t bValid = 0;
    // Null when setInterval found no method of that name.
    KelValue* pCBFunction = nullptr;
    float fInterval = 0.0f;
    // Milliseconds left until the next call.
    float fCurTime = 0.0f;
    // The this value of the calls; the undefined value for a plain function.
    KelValue* pContext = nullptr;
    KelValuePtrStack<KelValue> pParams;
};

class KelAnimationPoolData : public KelNonGCAllocated {
public:
    // The slots come from the non-collected pool, iMaxIntervalFunctions of
    // them (none for a negative count), all free.
    explicit KelAnimationPoolData(const KelInitParmsT& parms);
    // Releases the timers first when PreDestroy has not.
    ~KelAnimationPoolData();
    KelAnimationPoolData(const KelAnimationPoolData&) = delete;
    KelAnimationPoolData& operator=(const KelAnimationPoolData&) = delete;

    int GetMaxIntervalTimers() const { return m_iMaxIntervalTimers; }
    // Slot index, which the caller keeps within the capacity.
    KelIntervalTimer& Timer(int index) { return aIntervalTimers[index]; }
    const KelIntervalTimer& Timer(int index) const { return aIntervalTimers[index]; }
    // Releases a valid timer's function, this value and parameters and
    // frees its slot.
    void RemoveTimer(int index);
    // At shut-down: every valid timer removed, every listener and the
    // dragged clip released.
    void PreDestroy();
    // Collector roots: every listener, every valid timer's function, this
    // value and parameters, and the dragged clip.
    void RegisterReferences() const;
    // Starts the instances created in this frame.
    void _tickNewInsts();
    // The dragged value takes one reference, the previous one is released;
    // null reads as the undefined value.
    void SetDragMC(KelValue* value);

    // Key and mouse listener objects, iListenerSetSize of them at most.
    KelValueSet<KelValue*> listenerSet;
    KelAnalogStickInfo gAStickLeft;
    KelAnalogStickInfo gAStickRight;

    KelIntervalTimer* aIntervalTimers;
    int32_t nIntervalTimers;
    // The undefined value when nothing is dragged.
    KelValue* pDragMC;
    // a left, b top, c right, d bottom limit (-9999 is none); tx, ty the grab offset.
    KelMatrix mDragPos;
    // Nothing in the runtime moves the pointer; the host's input does.
    int32_t nXMousePos;
    int32_t nYMousePos;
    int32_t nTickNewInstsForTest;

private:
    int32_t m_iMaxIntervalTimers;

    // ---- The stage lists that placing and removing instances use (display
    // list and handle life). Kept apart so that the player's own build of
    // its state merges over it; the action ring here is a least stand-in.
public:
    struct ButtonHitTestRecord {
        // Referenced.
        KelCIH* pCIH;
        KelMatrix matrix;
    };
    // One queued action of the stand-in ring.
    struct QueuedAction {
        const unsigned char* pBlock;
        // Referenced.
        KelCIH* pCIH;
        // The target's frame stamp when queued.
        int32_t nFrame;
    };

    // The new-instance list takes a reference; false when full.
    bool appendNewInst(KelCIH* cih);
    // Releases and removes every entry of the handle, the last entry moving into its place.
    void removeNewInst(KelCIH* cih);
    // Releases and removes every entry of the handle, the later entries moving down.
    void removeFromBIL(KelCIH* cih);
    // Queues a frame or event action with the target's frame stamp; dropped when full.
    void addActionBack(const unsigned char* block, KelCIH* target, uint32_t input);
    // Removes the first queued action of target, releasing it.
    void RemoveActionFor(KelCIH* target);
    int GetDequeSize() const { return nQueuedActions; }
    const QueuedAction& GetDequeLocation(int index) const { return aQueuedActions[index]; }

    // Live button instances and clips with key handlers.
    KelValueSet<KelCIH*> buttonSet;
    KelValueSet<KelCIH*> inputSet;
    KelCIH** apNewInsts;
    int32_t nNewInsts;
    ButtonHitTestRecord* aButtonInstanceList;
    int32_t mBILCount;
    // The undefined value until a handle is pressed or rolled over.
    KelValue* pOnPress;
    KelValue* pOnRollOver;
    // Referenced; null when none.
    KelCIH* pFocusButton;
    QueuedAction* aQueuedActions;
    int32_t nQueuedActions;

private:
    void InitStageLists(const KelInitParmsT& parms);
    void PreDestroyStageLists();
    void FreeStageLists();
    void RegisterStageLists() const;

    int32_t m_iMaxNewMovieClips;
    int32_t m_iButtonInstanceListSize;
    int32_t m_iMaxQueuedActions;
};

// The player, from the runtime's start-up to its shut-down; null outside.
extern KelAnimationPoolData* gpPool;
