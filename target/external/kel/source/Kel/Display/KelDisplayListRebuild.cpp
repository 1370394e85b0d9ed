// A timeline jump: the next frame runs its controls on the live list; any
// other frame is rebuilt by replaying the timeline into a pseudo list
// (from frame 0 backwards, from the current frame forwards) and merging it
// into the live list, which keeps the instances that are the same object,
// replaces the others and, going backwards, removes what the target frame
// does not hold. Script-placed instances (depth 16384 and up) are left alone.
#include "target/external/kel/source/Kel/Display/KelDisplayList.h"
#include "target/external/kel/source/Kel/Display/KelPseudoDisplayList.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

namespace {

// The replayed transforms onto a live instance, unless a script changed it.
void ApplyTransforms(KelCIH* p, const KelPseudoData_t& pd)
{
    if (p->getASChanged() != 0) return;
    if ((pd.eFlags & KelPlaceObjectFlag_CXForm) != 0) {
        p->cxform = KelDisplayList::_convertToCXForm(pd.ncxform[0], pd.ncxform[1]);
    }
    if ((pd.eFlags & KelPlaceObjectFlag_Matrix) != 0) p->matrix = pd.matrix;
}

bool IsSameObject(const KelCIH* p, const KelPseudoData_t& pd)
{
    const bool animation = p->isAnimationInst(true);
    const bool sameFrame = pd.nFrameCreated == p->getCreatedOnFrame();
    if (!sameFrame && !animation) return false;
    if (pd.pCharacter.IsNull()) return true;
    if (p->pData == nullptr || p->pData == kKelDisplayListHeadData) return false;
    return CharTypeToKelVFT(pd.pCharacter.GetType()) == p->getVtblIndex() && pd.pCharacter == p->pData->pCharacter;
}

}  // namespace

void KelCIH::jumpToFrame(int frame)
{
    KelCharacterSpriteInstBase* sprite = getSpritePart();
    if (sprite == nullptr) return;
    const KelMovie movie = sprite->getMovie();
    const int32_t frames = movie.GetFrameCount();
    if (frame < 0 || frame >= frames || frame == sprite->nFrame) return;
    const KelCIHHold hold(this);
    if (frame == sprite->nFrame + 1) {
        sprite->nFrame = frame;
        movie.doFrameControls(&sprite->displayList, this, frame);
    } else {
        KelPseudoDisplayList pseudo(this);
        const int32_t current = sprite->nFrame;
        const bool forward = current < frame;
        for (int32_t f = forward ? current : 0; f <= frame && f < frames; ++f)
            movie.DoTemporaryFrameControls(&pseudo, f);
        sprite->nFrame = frame;
        sprite->displayList.mergeState(&pseudo, getNativeHash(), forward);
    }
    // The controls may have run scripts that removed this clip.
    sprite = getSpritePart();
    if (sprite == nullptr) return;
    sprite->nGotoAnded = sprite->nFrame;
    movie.queueFrameActions(this, sprite->nFrame);
}

void KelDisplayList::mergeState(KelPseudoDisplayList* pseudo, KelNativeHash* hash, bool forward)
{
    KelCIH* const parent = pseudo->GetParentSprite();
    const KelPseudoCIH_t* r = pseudo->GetFirstItem();
    for (KelCIH* p = GetFirst(); p != nullptr && p->getDepth() < kKelScriptDepthBase;) {
        const int32_t depth = p->getDepth();
        if (r != nullptr && r->nDepth < depth) {
            const KelCIHHold holdCurrent(p);
            for (; r != nullptr && r->nDepth < depth; r = r->pNext) {
                if (r->IsPlacement()) AddToDisplayList(hash, r, parent);
            }
            if (!p->getIsDefined()) break;
            continue;
        }
        KelCIH* const next = p->pNext;
        const KelCIHHold holdNext(next);
        if (r != nullptr && r->nDepth == depth) {
            const KelCharacterSpriteInstBase* const sprite = p->getSpritePart();
            if (sprite != nullptr && sprite->bCreatedDynamic != 0) {
                // A clip a script made empty keeps what the script gave it.
            } else if (!r->IsPlacement()) {
                RemoveFromDisplayList(hash, p);
            } else if (IsSameObject(p, r->pd)) {
                ApplyTransforms(p, r->pd);
            } else {
                ReplaceDisplyListItem(hash, p, r, parent);
            }
            r = r->pNext;
        } else if (!forward) {
            RemoveFromDisplayList(hash, p);
        }
        // A script run on the way may have taken the next instance off the list.
        p = next != nullptr && next->getIsDefined() ? next : nullptr;
    }
    for (; r != nullptr; r = r->pNext) {
        if (r->IsPlacement()) AddToDisplayList(hash, r, parent);
    }
}

void KelDisplayList::AddToDisplayList(KelNativeHash* hash, const KelPseudoCIH_t* entry, KelCIH* parent)
{
    KelCharacterInst* const owner = parent != nullptr ? parent->pData : nullptr;
    if (owner != nullptr && owner != kKelDisplayListHeadData) {
        const KelCharacterAnimation movie = owner->pCharacter.GetParentAnim().GetAnimation();
        movie.ExecuteInitActions(
            parent, entry->control.Get<KelControlPlaceObject2Layout, KelControlPlaceObject2Layout::nCharacterID>());
    }
    KelCIH* const handle = placeObject(entry, parent);
    if (handle == nullptr) return;
    if (hash != nullptr && handle->mMyName.GetLength() > 0) hash->Set(&handle->mMyName, handle);
    AppendNewInst(handle);
}

void KelDisplayList::ReplaceDisplyListItem(KelNativeHash* hash, KelCIH* p, const KelPseudoCIH_t* entry, KelCIH* parent)
{
    if (entry->pd.pCharacter.IsNull()) {
        ApplyTransforms(p, entry->pd);
        return;
    }
    RemoveFromDisplayList(hash, p);
    AddToDisplayList(hash, entry, parent);
}

void KelDisplayList::RemoveFromDisplayList(KelNativeHash*, KelCIH* p)
{
    removeObject(p);
}
