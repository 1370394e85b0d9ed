// RelMatrixImpl: the store behind RelMatrix, one owned RelArray per key in
// the order keys were first used. Stores are small, so a look-up scans.
//
// Its save record: a marker -1 (and a spare word 0 at versions 79 to 83),
// then the arrays as a pointer vector. A non-negative marker is the oldest
// layout, that many arrays one after another. Empty slots of a stored
// pointer vector are dropped on reading, so the store never holds a null.
#pragma once

#include "target/game/simulator/object/RelArray.h"
#include "target/game/simulator/object/RelMatrix.h"

#include <cstdint>
#include <vector>

class RelMatrixImpl final : public RelMatrix {
public:
    RelMatrixImpl() = default;
    ~RelMatrixImpl() override;
    RelMatrixImpl(const RelMatrixImpl&) = delete;
    RelMatrixImpl& operator=(const RelMatrixImpl&) = delete;

    bool Init() override { return true; }
    void CopyTo(RelMatrix& other) const override;
    int32_t GetArraySize(int32_t key) const override;
    void SetArraySize(int32_t key, int32_t n) override;
    void RemoveArray(int32_t key) override;
    void Clear() override;
    int32_t GetValue(int32_t key, int32_t index) const override;
    void SetValue(int32_t key, int32_t index, int32_t value) override;
    void DoStream(ReconBuffer* rb, int32_t version) override;
    int32_t CountKeys() const override { return int32_t(m_pArray.size()); }
    int32_t GetNthKey(int32_t i) const override;

private:
    // Null when key has no array.
    RelArray* Find(int32_t key) const;
    void ReadOldLayout(ReconBuffer* rb, int32_t count, int32_t version);

    std::vector<RelArray*> m_pArray;
};
