// The display list a timeline jump replays its frames into: one entry per
// depth (a later entry at a depth replaces the earlier one), each either a
// placement with what it would place, or a removal mark. It lives for one
// jump (KelCIH::jumpToFrame) and is then merged into the live list.
#pragma once

#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <cstdint>

class KelCIH;
class KelEventActionSet;

// What a replayed PlaceObject2 would place: copies of the record's fields
// the flags select.
struct KelPseudoData_t {
    KelPseudoData_t(const KelControl& control, int frame, KelCharacter ch);

    uint32_t eFlags;
    int32_t nFrameCreated;
    // The record's low 16 bits.
    int32_t nClipDepth;
    KelCharacter pCharacter;
    KelMatrix matrix;
    uint32_t ncxform[2];
    KelEventActionSet* pActions;
    float fRatio;
};

class KelPseudoCIH_t : public KelNonGCAllocated {
public:
    // A placement entry when control is a PlaceObject2, else a removal mark.
    KelPseudoCIH_t(const KelControl& control, int frame, int depth, KelCharacter ch);
    KelPseudoCIH_t(const KelPseudoCIH_t&) = delete;
    KelPseudoCIH_t& operator=(const KelPseudoCIH_t&) = delete;

    bool IsPlacement() const { return control.GetType() == KelControlType_PlaceObject2; }
    // The record's Name flag and text.
    const char* GetName() const;
    bool HasPseudoData() const { return IsPlacement(); }

    KelControl control;
    int32_t nDepth;
    KelPseudoData_t pd;
    KelPseudoCIH_t* pNext = nullptr;
};

class KelPseudoDisplayList : public KelNonGCAllocated {
public:
    explicit KelPseudoDisplayList(KelCIH* parentSprite) : m_pParentSprite(parentSprite) {}
    // Deletes every entry.
    ~KelPseudoDisplayList();
    KelPseudoDisplayList(const KelPseudoDisplayList&) = delete;
    KelPseudoDisplayList& operator=(const KelPseudoDisplayList&) = delete;

    // found: the entry at depth or null; prev: the entry after which depth belongs (null for the front).
    void FindInst(int depth, KelPseudoCIH_t** prev, KelPseudoCIH_t** found) const;
    // Replaces the entry at the same depth.
    void Insert(KelPseudoCIH_t* entry);
    void Insert(KelPseudoCIH_t* prev, KelPseudoCIH_t* entry);
    // Unlinks and deletes the entry.
    void Remove(KelPseudoCIH_t* entry);

    KelPseudoCIH_t* GetFirstItem() const { return m_pFirst; }
    KelCIH* GetParentSprite() const { return m_pParentSprite; }

private:
    KelCIH* m_pParentSprite;
    KelPseudoCIH_t* m_pFirst = nullptr;
};
