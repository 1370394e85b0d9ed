/*
 * Keeps the array and its count in step by allocating first, then swapping the buffer and setting
 * the count. The constructor ignores the result of Resize, so a refused count leaves the defaults:
 * null and 0.
 */
#include "target/game/simulator/objectdata/ObjectTypeAttrBlock.h"

#include <cstddef>
#include <new>

ObjectTypeAttrBlock::ObjectTypeAttrBlock(int32_t guid, int32_t count) : fGUID(guid)
{
    Resize(count);
}

bool ObjectTypeAttrBlock::Resize(int32_t count)
{
    if (count < 0 || count > kMaxAttributes) return false;
    int16_t* const values = count > 0 ? new (std::nothrow) int16_t[size_t(count)]() : nullptr;
    if (count > 0 && !values) return false;
    SetAttributeBuffer(values);
    return SetNumAttr(count);
}

void ObjectTypeAttrBlock::SetAttributeBuffer(int16_t* values)
{
    // Passing the array already held must not free it.
    if (values == fAttr) return;
    delete[] fAttr;
    fAttr = values;
}

bool ObjectTypeAttrBlock::SetNumAttr(int32_t count)
{
    if (count < 0 || count > kMaxAttributes) return false;
    fNumAttr = count;
    return true;
}

void ObjectTypeAttrBlock::Clear()
{
    delete[] fAttr;
    fAttr = nullptr;
    fNumAttr = 0;
}
