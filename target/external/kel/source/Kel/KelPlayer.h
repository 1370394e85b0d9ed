// The player's state shared by all movies, from the runtime's start-up to
// its shut-down: the instances made this frame, the button, listener and
// input sets, the buttons drawn in the last render, the level list, the
// interval timers that setInterval fills and clearInterval empties, the
// queued inputs, the action ring, the drag and pointer state, and the
// milliseconds of movie time played. Every array is sized once from the start-up
// parameters. What the player keeps it holds by a reference and marks for
// the collector: the new instances, the drawn buttons, the set members,
// the focus button, the queued entries, the timers' functions, this values
// and parameters, and the dragged clip. Its clock (_tick) turns elapsed
// milliseconds into whole frames of the first level's movie: for each, the
// timers, every level's tick, the queued actions, the inputs and the linker.
#pragma once

#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/external/kel/include/kel/KelInput.h"
#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/Display/KelDisplayList.h"
#include "target/external/kel/source/Kel/KelActionQueue.h"
#include "target/external/kel/source/Kel/KelNonGCArray.h"
#include "target/external/kel/source/Kel/KelValue/KelValuePtrStack.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSet.h"

#include <cstdint>

class KelCIH;
class KelValue;
struct KelActionPool;

// Milliseconds of movie time played.
extern uint32_t gnCurTick;
// While inputs are recorded, an update plays at most one frame.
extern uint8_t gbSavedInputsEnabled;

// One update of the player: whole frames of the first level's frame period
// out of milliseconds and the time left from the last update; true when a
// frame was played. Nothing without a movie at the first level; a movie
// whose period is 0 plays one frame per update.
bool _tick(unsigned int milliseconds);
// The first level of the level list (level 0 whenever it exists) when it
// holds a movie; null otherwise.
KelCIH* KelFirstLevelMovie();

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

// A button as the last render drew it, for the pointer's hit tests.
struct ButtonHitTestRecord {
    KelCIH* pCIH = nullptr;
    // The world matrix at drawing.
    KelMatrix matrix{};
};

class KelAnimationPoolData : public KelNonGCAllocated {
public:
    // Sets, arrays and the ring take their sizes from parms (a negative size
    // is 0); every counter and pointer starts at 0 or null, the pressed,
    // rolled-over, topmost and dragged values at the undefined value.
    explicit KelAnimationPoolData(const KelInitParmsT& parms);
    // Runs PreDestroy when the shut-down has not.
    ~KelAnimationPoolData();
    KelAnimationPoolData(const KelAnimationPoolData&) = delete;
    KelAnimationPoolData& operator=(const KelAnimationPoolData&) = delete;

    int GetMaxIntervalTimers() const { return aIntervalTimers.size(); }
    // Slot index, which the caller keeps within the capacity.
    KelIntervalTimer& Timer(int index) { return aIntervalTimers[index]; }
    const KelIntervalTimer& Timer(int index) const { return aIntervalTimers[index]; }
    // Releases a valid timer's function, this value and parameters and
    // frees its slot.
    void RemoveTimer(int index);
    // When a clip's contents are cleared: removes every timer of a script
    // function defined in a clip that shares the clip's instance data or has
    // none any more. Native functions' timers stay; a clip without instance
    // data removes nothing.
    void removeTimerFunctions(const KelCIH* clip);

    KelActionQueueC* GetActionPool() const { return m_pKelActionPool; }
    void addActionBack(const KelActionBlock* block, KelCIH* target, uint32_t input)
    {
        m_pKelActionPool->AddActionBack(block, target, input);
    }
    void addActionFront(const KelActionBlock* block, KelCIH* target, uint32_t input)
    {
        m_pKelActionPool->AddActionFront(block, target, input);
    }
    void addFunctionBack(KelValue* context, KelValue* function, int nParams, uint32_t input)
    {
        m_pKelActionPool->AddFunctionBack(context, function, nParams, input);
    }
    void addFunctionFront(KelValue* context, KelValue* function, int nParams, uint32_t input)
    {
        m_pKelActionPool->AddFunctionFront(context, function, nParams, input);
    }

    // The drawn-button list: emptied at the start of every render, one entry
    // per button drawn (the button referenced, the matrix copied; matrix is
    // not null). A full list takes no more entries.
    void clearBIL();
    void appendButtonToBIL(KelCIH* button, const KelMatrix* matrix);
    // Every entry of handle goes; the later ones move down, keeping their order.
    void removeFromBIL(KelCIH* handle);

    // True when an input mask is set and neither handle nor any of its
    // parents is the mask, and when handle or any of its parents is hidden.
    bool isInputMasked(const KelCIH* handle) const;

    // At shut-down: drops every reference the player holds (sets, timers,
    // drawn buttons, new instances, focus button, queued entries, dragged
    // clip). A second call finds nothing left.
    void PreDestroy();
    // Collector roots: everything the player holds.
    void RegisterReferences() const;
    // Starts the instances created since the last call, in order (those
    // that their start creates included): a button without a state goes
    // up, a clip never ticked gets its first tick.
    void _tickNewInsts();
    // Every valid timer loses ms; one whose time ran out is called once (or
    // removed, when the clip that defined its function is gone) and gets
    // its interval back.
    void tickIntervalTimers(int ms);
    // Runs the queue from its first entry, entries added at the back on the
    // way included, then starts new instances and empties the queue.
    void runActions();
    // Queues a packed input for the next frame; dropped when the queue is
    // full or holds the same input last. Recorded while recording is on.
    void addInput(uint32_t packed);
    void addInput(KelInputType type, KelInputState state, KelInputController controller)
    {
        addInput(KelPackInput(type, state, controller));
    }
    // Each queued input in order, then the queue is empty. An input goes
    // to the clips with key events (a press also to the first clip whose
    // key-press event takes its key, else to the first button key
    // condition for it), then to the key listeners, then moves the focus:
    // by the focus's parent's "_up", "_down", "_left" or "_right" member
    // when it names a target or moves the focus itself, else to the
    // nearest grid-named button in that direction.
    void ProcessInputs();
    void ProcessKelInput(uint32_t packed, bool first);
    void ProcessInputSet(KelInputType type, KelInputState state, uint32_t packed, KelInputController controller,
                         bool first);
    void ProcessListenerEvents(KelInputType type, KelInputState state, uint32_t packed, KelInputController controller);
    // Queues the listener's handlers for bit (a key down or up) as calls
    // with the packed input as their input word.
    void AddListenerToQueue(KelValue* listener, int bit, uint32_t packed);
    // A direction's override member: true when a function of the movie
    // made the move; otherwise *target is the handle it named, held, or null.
    bool HandleFocusButton(KelInputType type, KelInputState state, KelCIH** target);
    // Moves the focus to target (entering a clip), or to the nearest
    // grid-named button in the direction, with roll-out and roll-over.
    void HandleAutoNav(KelCIH* target, KelInputType type, KelInputState state);
    // Keeps a grid-named focus; otherwise the focus rolls out and the first
    // grid-named button of the button set takes it, in state Over.
    void setValidFocusButton();
    // Queues the button's conditions for the transition bits and its
    // handlers for their events, starts the transition's sound, and runs
    // the queue at once.
    void _doButtonActions(KelCIH* button, int transitions);
    // The dragged value takes one reference, the previous one is released;
    // null reads as the undefined value.
    void SetDragMC(KelValue* value);

    // Instances made since the last new-instance tick, each referenced.
    KelNonGCArray<KelCIH*> apNewInsts;
    int32_t nNewInsts;
    KelValueSet<KelCIH*> buttonSet;
    int32_t mBILCount;
    KelNonGCArray<ButtonHitTestRecord> aButtonInstanceList;
    // Key and mouse listener objects.
    KelValueSet<KelValue*> listenerSet;
    // Clips with key event handlers.
    KelValueSet<KelCIH*> inputSet;
    // The levels by depth.
    KelDisplayList displayList;
    KelNonGCArray<KelIntervalTimer> aIntervalTimers;
    int32_t nIntervalTimers;
    int32_t nQueuedInputs;
    KelNonGCArray<uint32_t> aQueuedInputs;
    // The undefined value when nothing is dragged.
    KelValue* pDragMC;
    // a left, b top, c right, d bottom limit (-9999 is none); tx, ty the grab offset.
    KelMatrix mDragPos;
    // Not referenced: only ever the undefined value, or a handle that
    // resets them when it is removed.
    KelValue* pOnPress;
    KelValue* pOnRollOver;
    KelValue* pTopMostSprite;
    // Referenced; null when no button has the focus.
    KelCIH* pFocusButton;
    uint8_t bButtonDown;
    // Nothing in the runtime moves the pointer; the host's input does.
    int32_t nXMousePos;
    int32_t nYMousePos;
    KelAnalogStickInfo gAStickLeft;
    KelAnalogStickInfo gAStickRight;
    // When set, only instances inside this clip receive input; not referenced.
    KelCIH* pInputMask;

private:
    void runEntry(const KelActionPool& entry);
    void fireTimer(int index);

    KelActionQueueC* m_pKelActionPool;
};

// The player, from the runtime's start-up to its shut-down; null outside.
extern KelAnimationPoolData* gpPool;
