// ObjectTypeAttrBlock: the per-type attribute values of one GUID, an owned
// array of signed 16-bit values. A count outside 0..31,999 gives an empty
// block; every value starts at 0.
#pragma once

#include <cstdint>

class ObjectTypeAttrBlock {
public:
    static constexpr int32_t kMaxAttributes = 31999;

    ObjectTypeAttrBlock(int32_t guid, int32_t count);
    ~ObjectTypeAttrBlock() { Clear(); }
    ObjectTypeAttrBlock(const ObjectTypeAttrBlock&) = delete;
    ObjectTypeAttrBlock& operator=(const ObjectTypeAttrBlock&) = delete;

    int32_t GetGUID() const { return fGUID; }
    int32_t GetNumAttr() const { return fNumAttr; }
    int16_t* GetAttr() { return fAttr; }
    const int16_t* GetAttr() const { return fAttr; }
    // Takes a new array of count zeroed values in place of the old one;
    // false (block unchanged) for a count outside 0..31,999 or no memory.
    bool Resize(int32_t count);
    void Clear();
    // The two halves of a resize: the block takes values (an array from
    // new[] of at least the count's values, or null) as its own, freeing the
    // old one; then the count. A count outside 0..31,999 is refused (false).
    void SetAttributeBuffer(int16_t* values);
    bool SetNumAttr(int32_t count);

private:
    int32_t fGUID;
    int32_t fNumAttr = 0;
    int16_t* fAttr = nullptr;
};
