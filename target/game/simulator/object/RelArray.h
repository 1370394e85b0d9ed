// RelArray: one key's relationship values in a RelMatrixImpl, and RelInt,
// one such value. Their save records: RelArray the key (from version 1) and
// the values as a counted container, RelInt one 32-bit word.
#pragma once

#include <cstdint>
#include <vector>

class ReconBuffer;

struct RelInt {
    RelInt() = default;
    RelInt(int32_t v) : n(v) {}

    void DoStream(ReconBuffer* rb, int32_t version);

    int32_t n = 0;
};

class RelArray {
public:
    RelArray() = default;
    explicit RelArray(int32_t k) : key(k) {}

    int32_t Size() const { return int32_t(values.size()); }
    // Pads with zeros or cuts from the end; a negative n changes nothing.
    void Resize(int32_t n);

    void DoStream(ReconBuffer* rb, int32_t version);

    std::vector<RelInt> values;
    int32_t key = 0;
};
