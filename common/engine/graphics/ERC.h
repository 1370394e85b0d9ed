// ERC: the render context every drawing part records into. This is its
// least form: it keeps, in order, what it was asked to record (the model
// matrices, mip-map shifts, display-list calls and the sub-models drawn)
// with the caller's pointers, so the model's drawing can be seen before
// command lists and the console's executor join. Its log lives in MainHeap.
#pragma once

#include "common/base/core/Array.h"

#include <cstdint>

class EDL;
struct EMat4;

// What a record holds; the numbers of the real commands where they have one.
enum ERCOp : int32_t {
    kRCDisplayList = 6,
    kRCModelMatrices = 12,
    kRCSetMipMap = 39,
    kRCModelMatrixList = 1000,
    kRCSubModelDraw,
    kRCSubModelDrawGeometry,
    kRCSubModelDrawAsShadow,
};

struct ERCRecord {
    int32_t op = 0;
    const void* subject = nullptr;  // the matrices, the list or the sub-model
    int32_t count = 0;
    float value = 0.0f;
};

class ERC {
public:
    // The n matrices as one array the lists address by index.
    void ModelMatrixList(const EMat4* matrices, int n) { Note(kRCModelMatrixList, matrices, n); }
    // The same, the first four loaded into the matrix slots.
    void ModelMatrices(const EMat4* matrices, int n) { Note(kRCModelMatrices, matrices, n); }
    void SetMipMap(float shift, int stage) { Note(kRCSetMipMap, nullptr, stage, shift); }
    // A null list records nothing.
    void DisplayList(const EDL* list)
    {
        if (list) Note(kRCDisplayList, list);
    }

    void Note(int32_t op, const void* subject, int32_t count = 0, float value = 0.0f);
    const TArray<ERCRecord>& GetRecords() const { return m_records; }
    void Clear() { m_records.Deallocate(); }

private:
    TArray<ERCRecord> m_records;
};
