// RelMatrix: a sparse matrix of signed values keyed by neighbour id, one per
// object (who owns it) and one per neighbour (relationships). Until people
// land this is its least stand-in: up to 8 keys of up to 8 values each, in
// the order the keys were first set, saved as a count of keys and, per
// key, the key and its 8 values.
#pragma once

#include <cstdint>

class ReconBuffer;

// Statistics of the matrices around a save; the stand-in keeps none.
inline void ResetRelMatrixStats() {}
inline void LogRelMatrixStats() {}

class RelMatrix {
public:
    static constexpr int32_t kMaxKeys = 8;
    static constexpr int32_t kMaxValues = 8;

    // Null when memory is short.
    static RelMatrix* CreateInstance();
    static void DestroyInstance(RelMatrix* m);

    int32_t CountKeys() const { return m_NumKeys; }
    int32_t GetNthKey(int32_t n) const { return n >= 0 && n < m_NumKeys ? m_Keys[n] : 0; }
    // 0 for an unknown key or index.
    int32_t GetValue(int32_t key, int32_t index) const;
    // Adds the key when new; false when full or the index is outside.
    bool SetValue(int32_t key, int32_t index, int16_t value);
    // Forgets the key and its values; nothing for an unknown key.
    void RemoveArray(int32_t key);
    // A stored count of keys outside 0..8 fails the stream and leaves the
    // matrix empty.
    void DoStream(ReconBuffer* r, int32_t version);

private:
    int32_t Find(int32_t key) const;

    int32_t m_Keys[kMaxKeys] = {};
    int16_t m_Values[kMaxKeys][kMaxValues] = {};
    int32_t m_NumKeys = 0;
};
