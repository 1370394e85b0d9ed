// The pieces the table writers share on top of the image builder: a text in
// language 0, a record of a declared layout as a blob, and VECTORs of
// records or of pointer slots. An empty list is a null place, as the views
// read a null VECTOR slot as an empty array.
#pragma once

#include "common/base/core/StoredRecord.h"
#include "tools/QuickdataImageBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A localised text in language 0; the place a text field addresses.
inline QuickdataRef AddLanguage0Text(QuickdataImageBuilder& b, const std::u16string& text)
{
    const uint32_t key = b.AddLocText();
    b.SetLocText(0, key, text);
    return QuickdataImageBuilder::LocSlot(key);
}

template <class Layout>
QuickdataRef AddRecordBlob(QuickdataImageBuilder& b, const TStoredRecord<Layout>& record)
{
    return b.AddBlob(std::vector<uint8_t>(record.Bytes(), record.Bytes() + Layout::kStoredSize));
}

// A VECTOR of stored records in the order given.
template <class Layout>
QuickdataRef AddRecords(QuickdataImageBuilder& b, const std::vector<TStoredRecord<Layout>>& records)
{
    if (records.empty()) return {};
    std::vector<uint8_t> bytes;
    for (const TStoredRecord<Layout>& record : records) {
        bytes.insert(bytes.end(), record.Bytes(), record.Bytes() + Layout::kStoredSize);
    }
    return b.AddVector(uint32_t(records.size()), bytes);
}

// A VECTOR of big-endian 32-bit floats or words.
inline QuickdataRef AddFloats(QuickdataImageBuilder& b, const std::vector<float>& values)
{
    if (values.empty()) return {};
    std::vector<uint8_t> bytes(4 * values.size());
    for (size_t i = 0; i < values.size(); ++i) StoreBEF32(bytes.data() + 4 * i, values[i]);
    return b.AddVector(uint32_t(values.size()), bytes);
}
template <class Word>
QuickdataRef AddWords(QuickdataImageBuilder& b, const std::vector<Word>& values)
{
    static_assert(sizeof(Word) == 4);
    if (values.empty()) return {};
    std::vector<uint8_t> bytes(4 * values.size());
    for (size_t i = 0; i < values.size(); ++i) StoreBE32(bytes.data() + 4 * i, uint32_t(values[i]));
    return b.AddVector(uint32_t(values.size()), bytes);
}

// A VECTOR of count pointer slots, each set to the place target(i) gives.
template <class Target>
QuickdataRef AddPointers(QuickdataImageBuilder& b, size_t count, Target target)
{
    if (count == 0) return {};
    const QuickdataRef vector = b.AddVector(uint32_t(count), std::vector<uint8_t>(4 * count, 0));
    for (size_t i = 0; i < count; ++i) b.SetPointer(vector.At(uint32_t(4 * i)), target(i));
    return vector;
}
