// The ring of pending actions and calls that the player runs after each
// frame's display update. An action entry holds one reference on its target
// handle, a call entry one on its context and one on its function. A ring
// of n entries holds at most n - 1: what comes while it is full is dropped.
// Filled through the player's add… entry points; run and emptied by the
// player's clock.
#pragma once

#include "target/external/kel/source/Kel/KelNonGCArray.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <cstdint>

// A 4-byte record of a movie image holding the offset of an action stream.
class KelActionBlock;
class KelCIH;
class KelValue;
struct KelMovieImage;

// The stream whose offset the block holds, in the movie image holding the
// block (given back in image); null when no image holds both.
const unsigned char* KelActionBlockStream(const KelActionBlock* block, KelMovieImage* image);

// The input of frame actions, clip events and button actions.
constexpr uint32_t gNullInput = 0;

enum KelActionType : int32_t {
    AAT_NONE = 0,
    AAT_ACTION = 1,
    AAT_FUNCTION = 2,
};

struct KelAction {
    // Minus the frame while the target's timeline queues that frame's
    // actions: the entry then runs only while the timeline is on that frame.
    int32_t nFrame;
    const KelActionBlock* pBlock;
    KelCIH* pCIH;
};

struct KelFunction {
    // The this value of the call: a clip, or a script object listening for input.
    KelValue* pContext;
    KelValue* pFuncDef;
    int32_t nParams;
};

struct KelActionPool {
    KelActionType eActionType = AAT_NONE;
    // The packed input that was current when the entry was queued.
    uint32_t input = 0;
    union {
        KelAction action{};
        KelFunction function;
    };
};

class KelActionQueueC : public KelNonGCAllocated {
public:
    // A ring of size entries (none for 0 or less), empty.
    explicit KelActionQueueC(int size);
    // Releases what is still queued.
    ~KelActionQueueC();
    KelActionQueueC(const KelActionQueueC&) = delete;
    KelActionQueueC& operator=(const KelActionQueueC&) = delete;

    // Each takes a reference on the target (the context and the function).
    // An entry missing any of them is not queued.
    void AddActionBack(const KelActionBlock* block, KelCIH* target, uint32_t input);
    void AddActionFront(const KelActionBlock* block, KelCIH* target, uint32_t input);
    void AddFunctionBack(KelValue* context, KelValue* function, int nParams, uint32_t input);
    void AddFunctionFront(KelValue* context, KelValue* function, int nParams, uint32_t input);

    // Removes the first action entry for target, other than the one being
    // run, and releases its target. Only one: the others are skipped at run
    // time, their target being undefined by then.
    void RemoveActionFor(const KelCIH* target);
    // Releases every queued entry and empties the ring.
    void ClearActions();

    int GetDequeSize() const;
    // The distance of a queued entry from the first, wrapping.
    int GetDequePosition(const KelActionPool* entry) const;
    // The entry at position i from the first; null outside the queued ones.
    KelActionPool* GetDequeLocation(int i);
    const KelActionPool* GetDequeLocation(int i) const;

    // The entry being run, which RemoveActionFor leaves alone and keeps
    // pointing at while it moves entries; null between runs.
    KelActionPool* GetCurDeque() const { return m_pCurDeque; }
    void SetCurDeque(KelActionPool* entry) { m_pCurDeque = entry; }

    // Marks every queued target, context and function for the collector.
    void RegisterReferences() const;

private:
    int32_t Size() const { return m_aActionPool.size(); }
    int32_t IndexOf(const KelActionPool* entry) const { return static_cast<int32_t>(entry - m_aActionPool.data()); }
    KelActionPool* Next(KelActionPool* entry);
    KelActionPool* Prev(KelActionPool* entry);
    bool IsFull() const;
    // The slot a new entry goes to, or null when the ring is full.
    KelActionPool* TakeBack();
    KelActionPool* TakeFront();
    static void ReleaseEntry(const KelActionPool& entry);

    KelNonGCArray<KelActionPool> m_aActionPool;
    KelActionPool* m_pStartDeque;
    KelActionPool* m_pEndDeque;
    KelActionPool* m_pCurDeque;
};
