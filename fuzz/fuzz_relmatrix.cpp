// Reads arbitrary bytes as a saved relationship store, as stores come back
// with their objects and neighbours. The first byte picks the save version
// (old enough for the key-less arrays, the versions with the spare word, and
// today's); the rest is the stream, read into a store that already holds
// arrays, so reading has some to reuse and some to delete.
//
// A read leaves no hole in the store: every key can be looked up and
// removed. A sound read saves and reads back to the same keys and values; no
// store holds more arrays or values than the input had bits; nothing leaks.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (stores saved by
// their own DoStream, and one in the oldest layout) into <dir> and stop;
// fuzz/corpus/ holds it.
#include "common/base/core/ByteOrder.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/RelMatrixImpl.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kVersions[] = {0, 1, 79, 83, 84, 130};
constexpr int32_t kCurrent = 130;

Bytes Saved(RelMatrix& m, int32_t version)
{
    ReconBuffer counter;
    m.DoStream(&counter, version);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    m.DoStream(&writer, version);
    FuzzCheck(!writer.Failed(), "a store could not write what it counted");
    return bytes;
}

bool Same(const RelMatrix& a, const RelMatrix& b)
{
    if (a.CountKeys() != b.CountKeys()) return false;
    for (int32_t i = 0; i < a.CountKeys(); ++i) {
        const int32_t key = a.GetNthKey(i);
        if (b.GetNthKey(i) != key || a.GetArraySize(key) != b.GetArraySize(key)) return false;
        for (int32_t v = 0; v < a.GetArraySize(key); ++v)
            if (a.GetValue(key, v) != b.GetValue(key, v)) return false;
    }
    return true;
}

void Check(const uint8_t* data, size_t size)
{
    const int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    Bytes stream(data + 1, data + size);
    RelMatrixImpl m;
    m.SetValue(1, 2, 3);
    m.SetValue(4, 0, 5);
    ReconBuffer reader(stream.data(), int32_t(stream.size()), ReconBuffer::kReading, false);
    m.DoStream(&reader, version);

    const int64_t bits = int64_t(stream.size()) * 8;
    FuzzCheck(m.CountKeys() <= bits + 2, "more arrays than the input had bits");
    for (int32_t i = 0; i < m.CountKeys(); ++i)
        FuzzCheck(m.GetArraySize(m.GetNthKey(i)) <= bits, "more values than the input had bits");
    if (!reader.Failed()) {
        const Bytes again = Saved(m, kCurrent);
        RelMatrixImpl back;
        ReconBuffer rereader(const_cast<uint8_t*>(again.data()), int32_t(again.size()), ReconBuffer::kReading, false);
        back.DoStream(&rereader, kCurrent);
        FuzzCheck(!rereader.Failed() && Same(m, back), "a sound store did not read back as it was saved");
    }
    while (m.CountKeys() > 0) {
        const int32_t before = m.CountKeys();
        m.RemoveArray(m.GetNthKey(0));
        FuzzCheck(m.CountKeys() == before - 1, "a key read could not be removed");
    }
}

void WriteSeeds(const std::string& dir)
{
    RelMatrixImpl m;
    m.SetValue(7, 3, 50);
    m.SetValue(2, 0, -20);
    m.SetArraySize(9, 0);
    for (uint8_t pick = 0; pick < sizeof kVersions / sizeof kVersions[0]; ++pick)
        WriteFuzzSeed(dir, "store-" + std::to_string(kVersions[pick]), pick, Saved(m, kVersions[pick]));
    // The oldest layout: a count of arrays, then each array's key and values.
    const int32_t old[] = {2, 6, 1, 30, 4, 2, -5, 7};
    Bytes bytes(sizeof old);
    for (size_t i = 0; i < sizeof old / sizeof old[0]; ++i) StoreLE32(bytes.data() + 4 * i, uint32_t(old[i]));
    WriteFuzzSeed(dir, "old-layout", 1, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size < 1 || size > 1 << 16) return 0;
    Check(data, size);
    return 0;
}
