/*
 * Keeps one aligned block of transforms used as a stack, and supplies the matrix conversion and
 * product that fill its entries. Init comes first and leaves one unit entry at index 0; before it,
 * pushes and top lookups give null. A push only moves the top index, so the caller must write the
 * new entry before reading it.
 */
#include "target/external/kel/source/Kel/Display/KelMath.h"

#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/VORN_PoolManager.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr uint32_t kClipStackAlign = 16;

uint32_t BlockSize(unsigned capacity)
{
    return uint32_t(capacity * sizeof(ClipTransform_t) + kClipStackAlign);
}

}  // namespace

void KelMath::ClipStackInit(unsigned capacity)
{
    ClipStackShutdown();
    capacity = std::clamp(capacity, 1u, unsigned(UINT16_MAX));
    spBlock = gpNonGCPoolManager->Allocate(BlockSize(capacity));
    // Rounds the address up to a multiple of 16, which the spare 16 bytes in BlockSize cover:
    // 0x1008 becomes 0x1010. Entries are 96 bytes, so the later ones stay aligned too.
    const uintptr_t base = (reinterpret_cast<uintptr_t>(spBlock) + kClipStackAlign - 1) & ~uintptr_t(kClipStackAlign - 1);
    spEntries = reinterpret_cast<ClipTransform_t*>(base);
    snCapacity = uint16_t(capacity);
    snTop = 0;
    ClipStackMakeUnit();
}

void KelMath::ClipStackShutdown()
{
    // The pool is given the size that was allocated, so this must run before snCapacity is
    // cleared.
    if (spBlock != nullptr) gpNonGCPoolManager->Deallocate(spBlock, BlockSize(snCapacity));
    spBlock = nullptr;
    spEntries = nullptr;
    snCapacity = 0;
    snTop = 0;
}

ClipTransform_t* KelMath::ClipStackPush()
{
    // The walk keeps within the capacity on the console; here a deeper
    // push is refused rather than written past the block.
    if (spEntries == nullptr || snTop + 1 >= snCapacity) return nullptr;
    return &spEntries[++snTop];
}

void KelMath::ClipStackPop()
{
    if (snTop > 0) --snTop;
}

ClipTransform_t* KelMath::ClipStackGetTop()
{
    return spEntries != nullptr ? &spEntries[snTop] : nullptr;
}

void KelMath::ClipStackMakeUnit()
{
    ClipTransform_t* const top = ClipStackGetTop();
    if (top == nullptr) return;
    top->Pos44 = {{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
    top->vColorMul4 = {1.0f, 1.0f, 1.0f, 1.0f};
    top->vColorAdd4 = {0.0f, 0.0f, 0.0f, 0.0f};
}

ClipTransform_t* KelMath::ClipStackPushUnit()
{
    ClipTransform_t* const top = ClipStackPush();
    // Done only after a successful push; otherwise the entry below would be reset.
    if (top != nullptr) ClipStackMakeUnit();
    return top;
}

int KelMath::ClipStackDepth()
{
    return snTop;
}

void KelMath::MatConvert(Mat44_t* out, const KelMatrix* m)
{
    *out = {{{m->a, m->b, 0.0f, 0.0f}, {m->c, m->d, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {m->tx, m->ty, 0.0f, 1.0f}}};
}

void KelMath::MatMul2d(Mat44_t* out, const Mat44_t* parent, const Mat44_t* child)
{
    // Both inputs are copied before the first write, which could otherwise overwrite a term still
    // to be read. A parent scaling by 2 with tx 10 and a child with tx 3 give 10 + 3 * 2 = 16.
    const Mat44_t p = *parent;
    const Mat44_t c = *child;
    *out = p;
    out->m[0][0] = c.m[0][0] * p.m[0][0] + c.m[0][1] * p.m[1][0];
    out->m[0][1] = c.m[0][0] * p.m[0][1] + c.m[0][1] * p.m[1][1];
    out->m[1][0] = c.m[1][0] * p.m[0][0] + c.m[1][1] * p.m[1][0];
    out->m[1][1] = c.m[1][0] * p.m[0][1] + c.m[1][1] * p.m[1][1];
    out->m[3][0] = p.m[3][0] + c.m[3][0] * p.m[0][0] + c.m[3][1] * p.m[1][0];
    out->m[3][1] = p.m[3][1] + c.m[3][0] * p.m[0][1] + c.m[3][1] * p.m[1][1];
}
