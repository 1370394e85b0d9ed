// VariableSetRecord: writes an object's data-field record as the save stream
// carries it (the key set of held fields, 32 + 32 + 8 bits, then one 16-bit
// value per key in ascending order), from a list of (field, value) pairs.
// Tests and the fuzz seeds build their records with it.
#pragma once

#include "target/game/simulator/core/ReconBuffer.h"

#include <cstdint>
#include <utility>
#include <vector>

struct VariableSetRecord {
    // Fields 0..71; the values of keys that appear twice: the last one.
    std::vector<std::pair<int, int16_t>> fields;
    // Keys that have no value written after the key set (a cut-off record).
    int droppedValues = 0;

    void Write(ReconBuffer* r) const
    {
        uint32_t words[3] = {0, 0, 0};
        int16_t values[72] = {};
        for (const auto& [key, value] : fields) {
            if (key < 0 || key >= 72) continue;
            words[key / 32] |= 1u << (key % 32);
            values[key] = value;
        }
        int32_t w0 = static_cast<int32_t>(words[0]);
        int32_t w1 = static_cast<int32_t>(words[1]);
        int8_t w2 = static_cast<int8_t>(words[2]);
        r->Recon32(&w0, 1);
        r->Recon32(&w1, 1);
        r->Recon8(&w2, 1);
        int held = 0;
        for (int k = 0; k < 72; ++k) held += (words[k / 32] >> (k % 32)) & 1;
        int left = held - droppedValues;
        for (int k = 0; k < 72 && left > 0; ++k) {
            if (((words[k / 32] >> (k % 32)) & 1) == 0) continue;
            r->Recon16(&values[k], 1);
            --left;
        }
    }

    // The record alone, byte-aligned or bit-compressed.
    std::vector<uint8_t> Bytes(bool compressed = false) const
    {
        ReconBuffer count;
        if (compressed) count.EnableCompression();
        Write(&count);
        std::vector<uint8_t> out(static_cast<size_t>(count.GetPosition()), 0);
        ReconBuffer rb(out.data(), static_cast<int32_t>(out.size()), ReconBuffer::kWriting, false);
        if (compressed) rb.EnableCompression();
        Write(&rb);
        return out;
    }
};
