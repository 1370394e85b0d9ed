/*
 * Turns replayed control records into entries of one linked list, kept in rising depth with no
 * depth twice. An entry takes what its record's flags select when it is built; Insert then puts it
 * in place, and from there the list owns and deletes it. The merge walks this list and the live
 * one side by side, so it depends on that order.
 */
#include "target/external/kel/source/Kel/Display/KelPseudoDisplayList.h"

namespace {

using P = KelControlPlaceObject2Layout;

KelMatrix StoredMatrix(const KelControl& control)
{
    KelMatrix m{};
    float* const fields[] = {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty};
    for (uint32_t i = 0; i < 6; ++i) *fields[i] = StoredGetAt<P, P::matrix>(control.Bytes(), i);
    return m;
}

}  // namespace

KelPseudoData_t::KelPseudoData_t(const KelControl& control, int frame, KelCharacter ch)
    : eFlags(0),
      nFrameCreated(frame),
      nClipDepth(0),
      pCharacter(ch),
      matrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
      ncxform{0, 0},
      pActions(nullptr),
      fRatio(0.0f)
{
    // A removal mark stops here, with no flags set and the defaults above.
    if (control.GetType() != KelControlType_PlaceObject2) return;
    eFlags = control.Get<P, P::eFlags>();
    nClipDepth = control.Get<P, P::nClipDepth>() & 0xFFFF;
    if ((eFlags & KelPlaceObjectFlag_Matrix) != 0) matrix = StoredMatrix(control);
    if ((eFlags & KelPlaceObjectFlag_CXForm) != 0) {
        ncxform[0] = StoredGetAt<P, P::ncxform>(control.Bytes(), 0);
        ncxform[1] = StoredGetAt<P, P::ncxform>(control.Bytes(), 1);
    }
    // Nothing is copied or freed for the actions, so the record's data must outlive the entry.
    if ((eFlags & KelPlaceObjectFlag_Actions) != 0) {
        const uint8_t* const set = control.Resolve(control.Get<P, P::pActions>(), KelEventActionSetLayout::kStoredSize);
        // The set is read in place; the type only names it.
        pActions = reinterpret_cast<KelEventActionSet*>(const_cast<uint8_t*>(set));
    }
    if ((eFlags & KelPlaceObjectFlag_Ratio) != 0) fRatio = control.Get<P, P::fRatio>();
}

KelPseudoCIH_t::KelPseudoCIH_t(const KelControl& control, int frame, int depth, KelCharacter ch)
    : control(control), nDepth(depth), pd(control, frame, ch)
{
}

const char* KelPseudoCIH_t::GetName() const
{
    if (!IsPlacement() || (pd.eFlags & KelPlaceObjectFlag_Name) == 0) return nullptr;
    return control.ResolveString(control.Get<P, P::szName>());
}

KelPseudoDisplayList::~KelPseudoDisplayList()
{
    while (m_pFirst != nullptr) Remove(m_pFirst);
}

// Stops at the first entry not below depth. With entries at 1, 5 and 9, asking for 5 gives prev 1
// and found 5; asking for 7 gives prev 5 and found null.
void KelPseudoDisplayList::FindInst(int depth, KelPseudoCIH_t** prev, KelPseudoCIH_t** found) const
{
    KelPseudoCIH_t* before = nullptr;
    KelPseudoCIH_t* next = m_pFirst;
    while (next != nullptr && next->nDepth < depth) {
        before = next;
        next = next->pNext;
    }
    *prev = before;
    *found = next != nullptr && next->nDepth == depth ? next : nullptr;
}

void KelPseudoDisplayList::Insert(KelPseudoCIH_t* entry)
{
    KelPseudoCIH_t* prev = nullptr;
    KelPseudoCIH_t* found = nullptr;
    FindInst(entry->nDepth, &prev, &found);
    if (found != nullptr) {
        Remove(found);
        // Remove has deleted found, so the place is looked up again.
        FindInst(entry->nDepth, &prev, &found);
    }
    Insert(prev, entry);
}

// Does not check the depth: prev must come from FindInst for this entry's depth, or the order
// breaks.
void KelPseudoDisplayList::Insert(KelPseudoCIH_t* prev, KelPseudoCIH_t* entry)
{
    KelPseudoCIH_t*& link = prev != nullptr ? prev->pNext : m_pFirst;
    entry->pNext = link;
    link = entry;
}

void KelPseudoDisplayList::Remove(KelPseudoCIH_t* entry)
{
    // Walking the links rather than the entries lets the first one be unlinked like the others. An
    // entry that is not on the list is not deleted.
    for (KelPseudoCIH_t** link = &m_pFirst; *link != nullptr; link = &(*link)->pNext) {
        if (*link != entry) continue;
        *link = entry->pNext;
        delete entry;
        return;
    }
}
