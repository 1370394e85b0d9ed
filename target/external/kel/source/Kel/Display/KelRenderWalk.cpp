/*
 * Draws a display list in list order, applying masks on the way. An instance whose clip depth is 0
 * or more is a mask: it is drawn with Add, held open, and drawn again with Subtract once an
 * ordinary instance lies beyond its clip depth or the list ends. Either draw step composes the
 * instance's transforms onto its parent's, calls its render and pops, so the next sibling starts
 * from the parent's state again.
 */
#include "target/external/kel/source/Kel/Display/KelRenderWalk.h"

#include "target/external/kel/source/Kel/Display/KelDisplayList.h"
#include "target/external/kel/source/Kel/Display/KelMath.h"
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "target/external/kel/source/Kel/Display/KelSortedArrayMask.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"

uint32_t gKelOptFlags = 0;

void _drawCharacterInst(KelRenderingContext* ctx, KelCIH* h, KelMaskRenderOperation op)
{
    // Room on both stacks is checked up front, so neither push below is refused and both pops undo
    // a push made here.
    if (!ctx->hasRoomForInstance()) return;
    ctx->pushColourTransform();
    ctx->appendColourTransform(&h->cxform);
    ctx->pushVertexMatrix();
    if (h->isTextInst()) h->ensureStringAllocated(h->pParent);
    ctx->appendVertexMatrix(&h->matrix);
    h->render(ctx, nullptr, op);
    ctx->popVertexMatrix();
    ctx->popColourTransform();
}

void _drawCharacterInstOpti(KelRenderingContext* ctx, KelCIH* h, KelMaskRenderOperation op)
{
    if (h->isTextInst()) h->ensureStringAllocated(h->pParent);
    // Taken before the push, while it is still the top. It is null when there is no stack, but
    // then the push gives null too and the function returns before using it.
    ClipTransform_t* const parent = KelMath::ClipStackGetTop();
    ClipTransform_t* const top = KelMath::ClipStackPush();
    if (top == nullptr) return;
    KelMath::MatConvert(&top->Pos44, &h->matrix);
    KelMath::MatMul2d(&top->Pos44, &parent->Pos44, &top->Pos44);
    const float* const scale = h->cxform.scale;
    const float* const offset = h->cxform.translate;
    top->vColorMul4 = {scale[0] * parent->vColorMul4.vx, scale[1] * parent->vColorMul4.vy,
                       scale[2] * parent->vColorMul4.vz, scale[3] * parent->vColorMul4.vw};
    top->vColorAdd4 = {offset[0] + parent->vColorAdd4.vx, offset[1] + parent->vColorAdd4.vy,
                       offset[2] + parent->vColorAdd4.vz, offset[3] + parent->vColorAdd4.vw};
    h->render(ctx, top, op);
    KelMath::ClipStackPop();
}

void KelDisplayList::render(KelRenderingContext* ctx, KelMaskRenderOperation op)
{
    const auto draw = (gKelOptFlags & kKelOptAlternativeDraw) != 0 ? _drawCharacterInstOpti : _drawCharacterInst;
    SortedArrayMask masks;
    for (KelCIH* h = GetFirst(); h != nullptr; h = h->pNext) {
        if (!h->getIsDefined() || h->isLevelInst() || h->getCharacterInst() == nullptr) continue;
        if (h->getCharacterInst()->nClipDepth >= 0) {
            // A mask that cannot be held open is not drawn at all, so its
            // add pass never goes without its subtract pass.
            if (masks.insert(h)) draw(ctx, h, KelMaskRenderOperation_Add);
            continue;
        }
        const int32_t depth = h->getDepth();
        // The last mask held has the smallest clip depth, so it ends first. A mask with clip depth
        // 5 still covers an instance at depth 5; one at depth 6 closes it before being drawn.
        while (masks.getNumElements() > 0) {
            const int last = masks.getNumElements() - 1;
            KelCIH* const mask = masks.getElement(last);
            if (mask->getCharacterInst()->nClipDepth >= depth) break;
            draw(ctx, mask, KelMaskRenderOperation_Subtract);
            masks.remove(last);
        }
        draw(ctx, h, op);
    }
    // Masks reaching past the last ordinary instance get their subtract pass here.
    while (masks.getNumElements() > 0) {
        draw(ctx, masks.getElement(0), KelMaskRenderOperation_Subtract);
        masks.remove(0);
    }
}

void KelDisplayList::_getBoundingRect(KelRenderingContext* ctx, KelRect* rect)
{
    for (KelCIH* h = GetFirst(); h != nullptr; h = h->pNext) {
        if (!h->getIsDefined() || h->isLevelInst() || h->getCharacterInst() == nullptr) continue;
        // Masks do not widen the bounds. If no instance counts, rect stays as the caller set it.
        if (h->getCharacterInst()->nClipDepth >= 0) continue;
        h->_getBoundingRect(ctx, rect);
    }
}
