// A clip's (or button's) children in depth order: a doubly linked list of
// instance handles behind a head entry of depth -1, each linked handle
// holding one reference from the list. It places characters (making their
// instance data and handles, or keeping or reusing the handle at a depth),
// moves and removes them as the timeline and scripts ask, and rebuilds a
// clip's list from a replay of its timeline when it jumps (KelCIH::
// jumpToFrame), merging the replayed frame into the live list. Owned by
// the instance data of its clip or button, torn down by their PreDestroy.
#pragma once

#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelValueKinds.h"

#include <cstdint>

class KelCharacterInst;
class KelCIH;
class KelControl;
class KelEventActionSet;
class KelNativeHash;
class KelPseudoCIH_t;
class KelPseudoDisplayList;
class KelRenderingContext;
struct KelRect;
class KelValue;
class OvStringC;

// Scripts place their instances at 16384 plus the script depth; a rebuild
// leaves those alone.
inline constexpr int32_t kKelScriptDepthBase = 16384;

// The deepest a clip or button may sit below its level. The console's stack
// bounded the nesting (each level ticks and places the next inside its own
// tick); the render walk draws only the first 16 levels of it anyway.
inline constexpr int32_t kKelMaxClipNesting = 64;

// The kind of handle a character type makes: 3 (none) for static text,
// morphs and every type that places no instance.
KelVirtualFunctionTable_Indices CharTypeToKelVFT(KelCharacterType type);

// The list's head: a handle of kind 46 over the sentinel, held by the state.
class KelDisplayListState : public KelNonGCAllocated {
public:
    KelDisplayListState();
    ~KelDisplayListState();
    KelDisplayListState(const KelDisplayListState&) = delete;
    KelDisplayListState& operator=(const KelDisplayListState&) = delete;

    KelCIH* pHead;
};

class KelDisplayList {
public:
    KelDisplayList();
    // Removes what is left and drops the head.
    ~KelDisplayList();
    KelDisplayList(const KelDisplayList&) = delete;
    KelDisplayList& operator=(const KelDisplayList&) = delete;

    // Null once torn down.
    KelCIH* GetHead() const;
    // The first instance after the head; null when empty.
    KelCIH* GetFirst() const;

    // With a name: the first undefined instance of that name. Otherwise, or
    // when none has it: found is the instance at depth (null when none) and
    // prev the entry after which depth belongs.
    void findInst(int depth, const OvStringC* name, KelCIH** prev, KelCIH** found) const;
    // Linking takes a reference; unlinking releases none.
    void insert(KelCIH* prev, KelCIH* cih);
    void insert(int depth, KelCIH* cih);
    KelCIH* insert(int depth, KelVirtualFunctionTable_Indices kind, KelCharacterInst* data);
    void remove(KelCIH* cih);

    // Finds or makes the handle at depth for ch; isNew is 1 when instance
    // data were made, 0 when a defined instance there was kept. Nothing
    // (out null) for a depth outside -65536..65535, which could not be
    // stored, and for a clip or button that would sit deeper than
    // kKelMaxClipNesting.
    void instantiateCharacter(int depth, KelCharacter ch, const OvStringC* name, KelCIH* parent, int replace,
                              int clipDepth, KelCIH** out, int* outIsNew);
    // Places ch (or moves existing), then applies the transforms, the clip
    // actions and a morph's ratio that are given; null when nothing was placed.
    KelCIH* placeObject(KelCIH* existing, int depth, KelCharacter ch, const OvStringC* name, KelCIH* parent,
                        int replace, int clipDepth, const KelCXForm* cxform, const KelMatrix* matrix,
                        KelEventActionSet* actions, float ratio, KelValue* initObject);
    // The same with the packed colour transform of a placement record.
    KelCIH* placeObjectNCXForm(KelCIH* existing, int depth, KelCharacter ch, const OvStringC* name, KelCIH* parent,
                               int replace, int clipDepth, const uint32_t* ncxform, const KelMatrix* matrix,
                               KelEventActionSet* actions, float ratio);
    // Whether a timeline placing ch under parent would nest without end: ch
    // is parent's character or an ancestor's, and every copy would place it
    // again. Timeline placements of such a character do nothing; a script
    // may still place a clip inside one of its own kind.
    static bool PlacesItself(const KelCharacter& ch, const KelCIH* parent);
    // Scale and bias bytes, most significant first (alpha, red, green, blue), over 255.
    static KelCXForm _convertToCXForm(uint32_t nScale, uint32_t nBias);
    // A timeline's PlaceObject2 on parent's list; a move of an instance
    // that a script changed does nothing.
    void placeObject(const KelControl& control, KelCIH* parent);
    // A rebuild's placement of a replayed entry, always replacing.
    KelCIH* placeObject(const KelPseudoCIH_t* entry, KelCIH* parent);

    // Unnames, unlinks and removes a defined instance (KelCIH::Remove).
    void removeObject(KelCIH* cih);
    void removeObject(int depth);
    void removeClonedObject(KelCIH* cih);
    // Removes every instance.
    void clear(bool flag);
    void PreDestroy();
    // Ticks every clip and button, in depth order.
    void tick();
    // Draws the defined instances in depth order with op, levels left out.
    // A mask (clip depth 0 or more) draws with the add operation when it
    // opens and with the subtract operation before the first instance
    // deeper than its clip depth, or at the end, largest clip depth first;
    // at most 32 are open at once and a further one is not drawn.
    void render(KelRenderingContext* ctx, KelMaskRenderOperation op);
    // Widens rect by every defined instance but levels and masks.
    void _getBoundingRect(KelRenderingContext* ctx, KelRect* rect);
    // Enters a new instance in the player's button and input sets and
    // records its clip-action flags; with initEvents, queues its
    // Initialize and Construct events.
    static void _addToSetCaches(KelCIH* cih, int initEvents);
    // Lists a new instance for the player's new-instance pass, with a
    // reference; nothing when the list is full.
    static void AppendNewInst(KelCIH* cih);

    // Merges a replayed frame into the live list (see KelCIH::jumpToFrame).
    void mergeState(KelPseudoDisplayList* pseudo, KelNativeHash* hash, bool forward);
    void AddToDisplayList(KelNativeHash* hash, const KelPseudoCIH_t* entry, KelCIH* parent);
    void ReplaceDisplyListItem(KelNativeHash* hash, KelCIH* p, const KelPseudoCIH_t* entry, KelCIH* parent);
    void RemoveFromDisplayList(KelNativeHash* hash, KelCIH* p);

private:
    KelDisplayListState* pState;
};
