// ERC: the render context every drawing part records into. This is its
// least form: it keeps, in order, what it was asked to record (the model
// matrices, mip-map shifts, display-list calls and the sub-models drawn,
// raster modes, depth and alpha tests, and rectangle batches) with the
// caller's pointers, so drawing can be seen before command lists and the
// console's executor join. A rectangle batch is copied, as the caller's
// buffer is gone once the call returns. Its log lives in MainHeap.
#pragma once

#include "common/base/core/Array.h"

#include <cstdint>

class EDL;
struct EMat4;
struct EVec4;

// What a record holds; the numbers of the real commands where they have one.
enum ERCOp : int32_t {
    kRCDisplayList = 6,
    kRCModelMatrices = 12,
    kRCEnableRasterModes = 21,
    kRCDisableRasterModes = 22,
    kRCSetMipMap = 39,
    kRCZTest = 43,
    kRCAlphaTest = 44,
    kRCRectList = 58,
    kRCRectListRot = 59,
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
    int32_t args[3] = {0, 0, 0};  // the bytes or words of a state command
    int32_t dataStart = 0;        // a batch's first float in GetData()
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

    // The bits to set (args[0]) and the pass (count).
    void EnableRasterModes(uint32_t bits, int pass) { NoteState(kRCEnableRasterModes, pass, {int32_t(bits), 0, 0}); }
    // The complement of the bits (args[0]) and the pass.
    void DisableRasterModes(uint32_t bits, int pass)
    {
        NoteState(kRCDisableRasterModes, pass, {int32_t(~bits), 0, 0});
    }
    // Enable, method and write in args, the pass in count.
    void ZTest(bool enable, int method, int write, int pass) { NoteState(kRCZTest, pass, {enable, method, write}); }
    // Enable, method and the threshold as the command's byte in args; the
    // threshold itself in value.
    void AlphaTest(bool enable, int method, float threshold, int pass);
    // n rectangles of 8 floats (RectList) or 16 (RectListRot), then the
    // colour's four floats, copied to GetData(); depth in value. n = 0
    // records nothing.
    void RectList(int n, const float* rects, const EVec4& color, float depth);
    void RectListRot(int n, const float* rects, const EVec4& color, float depth);

    void Note(int32_t op, const void* subject, int32_t count = 0, float value = 0.0f);
    const TArray<ERCRecord>& GetRecords() const { return m_records; }
    const TArray<float>& GetData() const { return m_data; }
    void Clear()
    {
        m_records.Deallocate();
        m_data.Deallocate();
    }

private:
    struct StateArgs {
        int32_t a, b, c;
    };
    void NoteState(int32_t op, int32_t pass, StateArgs args, float value = 0.0f);
    void NoteBatch(int32_t op, int n, int floatsPerRect, const float* rects, const EVec4& color, float depth);

    TArray<ERCRecord> m_records;
    TArray<float> m_data;
};
