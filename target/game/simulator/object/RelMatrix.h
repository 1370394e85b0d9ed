// RelMatrix: a sparse store of relationship values. For each other party (a
// key, such as another neighbour's id) it keeps a growable array of signed
// 32-bit values, read and written by (key, index). Owners hold the interface
// through CreateInstance and release it with DestroyInstance; RelMatrixImpl
// is the one implementation. The store gives the indices no meaning.
//
// Reading a key that has no array is ordinary: size 0, value 0. A negative
// index or size is refused and changes nothing.
#pragma once

#include <cstdint>

class ReconBuffer;

// Statistics of the stores around a save; no effect on data, none kept.
inline void ResetRelMatrixStats() {}
inline void LogRelMatrixStats() {}

class RelMatrix {
public:
    // An empty store, or null when memory is short.
    static RelMatrix* CreateInstance();
    // Null is allowed.
    static void DestroyInstance(RelMatrix* m);

    virtual ~RelMatrix();
    virtual bool Init() = 0;
    // Adds this store's arrays to other without clearing it first.
    virtual void CopyTo(RelMatrix& other) const = 0;
    virtual int32_t GetArraySize(int32_t key) const = 0;
    // Creates key's array when missing, then pads with zeros or cuts from
    // the end to n values.
    virtual void SetArraySize(int32_t key, int32_t n) = 0;
    // The other arrays keep their order.
    virtual void RemoveArray(int32_t key) = 0;
    virtual void Clear() = 0;
    // 0 for a missing key or an index outside the array.
    virtual int32_t GetValue(int32_t key, int32_t index) const = 0;
    // Grows key's array to hold index first.
    virtual void SetValue(int32_t key, int32_t index, int32_t value) = 0;
    // A bad record fails the stream; the store then holds what was read.
    virtual void DoStream(ReconBuffer* rb, int32_t version) = 0;
    virtual int32_t CountKeys() const = 0;
    // Keys in the order they were first used; 0 outside 0..CountKeys() - 1.
    virtual int32_t GetNthKey(int32_t i) const = 0;

protected:
    RelMatrix() = default;
    RelMatrix(const RelMatrix&) = default;
    RelMatrix& operator=(const RelMatrix&) = default;
};
