#include "common/engine/graphics/ERC.h"

void ERC::Note(int32_t op, const void* subject, int32_t count, float value)
{
    ERCRecord record;
    record.op = op;
    record.subject = subject;
    record.count = count;
    record.value = value;
    m_records.Add(record);
}
