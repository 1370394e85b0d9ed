#include "common/engine/graphics/ERC.h"

#include "common/base/core/EVec.h"
#include "common/base/core/Numeric.h"

void ERC::Note(int32_t op, const void* subject, int32_t count, float value)
{
    ERCRecord record;
    record.op = op;
    record.subject = subject;
    record.count = count;
    record.value = value;
    m_records.Add(record);
}

void ERC::NoteState(int32_t op, int32_t pass, StateArgs args, float value)
{
    ERCRecord record;
    record.op = op;
    record.count = pass;
    record.value = value;
    record.args[0] = args.a;
    record.args[1] = args.b;
    record.args[2] = args.c;
    m_records.Add(record);
}

// The command keeps the threshold as one byte, truncated.
void ERC::AlphaTest(bool enable, int method, float threshold, int pass)
{
    NoteState(kRCAlphaTest, pass, {enable, method, int32_t(ConsoleFloatToU8(threshold * 255.0f))}, threshold);
}

void ERC::RectList(int n, const float* rects, const EVec4& color, float depth)
{
    NoteBatch(kRCRectList, n, 8, rects, color, depth);
}

void ERC::RectListRot(int n, const float* rects, const EVec4& color, float depth)
{
    NoteBatch(kRCRectListRot, n, 16, rects, color, depth);
}

void ERC::NoteBatch(int32_t op, int n, int floatsPerRect, const float* rects, const EVec4& color, float depth)
{
    if (n <= 0 || !rects) return;
    ERCRecord record;
    record.op = op;
    record.subject = nullptr;
    record.count = n;
    record.value = depth;
    record.dataStart = m_data.GetSize();
    for (int i = 0; i < n * floatsPerRect; ++i) m_data.Add(rects[i]);
    for (int i = 0; i < 4; ++i) m_data.Add(color[i]);
    m_records.Add(record);
}
