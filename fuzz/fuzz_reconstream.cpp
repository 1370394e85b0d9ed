// Reads arbitrary bytes through the save stream, as saves come back from
// internal memory and from the disc. The first byte picks what the rest is:
// 0 a tile-map array resource (either layout) read into arrays of 1, 2 and
// 8-byte entries; 1 a record whose fields the input lists (a count byte, two
// bytes per field), then the stream it is read from; 2 a blob holding a
// vector of records and then a vector of owned records.
//
// Nothing may be read or written outside a buffer. Whatever a read gives must
// count and write to the same length and read back to the same bytes without
// a failure; a container keeps no more elements than its stream had bits and
// leaks no objects.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (arrays, records
// and blobs made by the writers here) into <dir> and stop; fuzz/corpus/ holds
// it.
#include "common/base/core/ByteOrder.h"
#include "common/base/core/ByteStream.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconBuilder.h"
#include "target/game/simulator/core/ReconContainerStream.h"
#include "target/game/simulator/core/cArray.h"
#include "target/game/simulator/utility/BString.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "target/game/simulator/utility/StringBuffer2.h"
#include "tools/ReconField.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kArry = int32_t(MakeFourCC('A', 'r', 'r', 'y'));
constexpr int32_t kFUZZ = int32_t(MakeFourCC('F', 'U', 'Z', 'Z'));
// Arrays larger than this are read but not written back: the check is the
// same, only slower.
constexpr int64_t kMaxRoundTripBytes = 1 << 20;

void AddResource(NghResFile& file, int16_t id, const uint8_t* data, size_t size)
{
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(size));
    if (!h) return;
    if (size) std::memcpy(Memory::HLock(h), data, size);
    char none[1];
    file.Add(h, kArry, id, StringBuffer(none, 1), false);
}

template <class T>
bool SameEntries(const cArray<T>& a, const cArray<T>& b)
{
    if (a.GetXSize() != b.GetXSize() || a.GetYSize() != b.GetYSize()) return false;
    const size_t row = size_t(a.GetYSize() > 0 ? a.GetYSize() : 0) * sizeof(T);
    for (int32_t x = 0; x < a.GetXSize() && row != 0; ++x)
        if (std::memcmp(&a[x][0], &b[x][0], row) != 0) return false;
    return true;
}

template <class T>
void ReadArray(NghResFile& file)
{
    cArray<T> a(1, 1);
    if (a.ReadFromDisk(&file, kArry, 1, nullptr) != 0) return;
    FuzzCheck(a.GetXSize() >= 0 && a.GetYSize() >= 0, "an array read with a negative extent");
    if (int64_t(a.GetXSize()) * a.GetYSize() * int64_t(sizeof(T)) > kMaxRoundTripBytes) return;
    for (const bool compress : {false, true}) {
        FuzzCheck(a.WriteToDisk(&file, kArry, 2, compress) == 0, "an array read could not be written");
        cArray<T> back(1, 1);
        FuzzCheck(back.ReadFromDisk(&file, kArry, 2, nullptr) == 0, "a written array could not be read");
        FuzzCheck(SameEntries(a, back), "an array read back differently");
    }
}

void ReadArrays(const uint8_t* data, size_t size)
{
    NghResFile file;
    AddResource(file, 1, data, size);
    ReadArray<uint8_t>(file);
    ReadArray<uint16_t>(file);
    ReadArray<TileWallStorage>(file);
}

// A record opens with a mark, so a reader of its own stream can always go on
// to the next record.
std::vector<ReconField> ListFields(FuzzReader& in)
{
    std::vector<ReconField> fields(1);
    for (uint32_t count = in.Byte() % 64; count > 0; --count) {
        ReconField field;
        field.op = ReconField::Op(in.Byte() % ReconField::kOps);
        const uint32_t arg = in.Byte();
        field.n = int32_t(field.op == ReconField::kBits ? 1 + arg % 32 : 1 + arg % ReconField::kMaxRun);
        field.scheme = int32_t(arg % 3);
        fields.push_back(field);
    }
    return fields;
}

void Stream(std::vector<ReconField>& fields, ReconBuffer* rb)
{
    for (ReconField& field : fields) field.DoStream(rb);
}

Bytes Written(std::vector<ReconField>& fields)
{
    ReconBuffer counter;
    Stream(fields, &counter);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    Stream(fields, &writer);
    FuzzCheck(!writer.Failed() && writer.GetPosition() == counter.GetPosition(), "a write differs from its count");
    return bytes;
}

void ReadRecord(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    std::vector<ReconField> fields = ListFields(in);
    const size_t listed = size < 1 + 2 * (fields.size() - 1) ? size : 1 + 2 * (fields.size() - 1);
    Bytes stream(data + listed, data + size);
    ReconBuffer reader(stream.data(), int32_t(stream.size()), ReconBuffer::kReading, false);
    Stream(fields, &reader);

    const Bytes first = Written(fields);
    Bytes copy = first;
    ReconBuffer again(copy.data(), int32_t(copy.size()), ReconBuffer::kReading, false);
    Stream(fields, &again);
    FuzzCheck(!again.Failed(), "a record's own stream failed to read");
    FuzzCheck(again.GetPosition() == int32_t(first.size()), "a record's own stream read to another length");
    FuzzCheck(Written(fields) == first, "a record read back differently");
}

// Counts the live ones, so a leaked or doubly deleted record shows.
struct OwnedRecord {
    static inline int32_t sLive = 0;
    int32_t value = 0;
    BString name;
    OwnedRecord() { ++sLive; }
    ~OwnedRecord() { --sLive; }
    void DoStream(ReconBuffer* rb, int32_t version)
    {
        rb->ReconInt(&value, 1);
        if (version >= 100) rb->ReconString(name);
    }
};

struct PlainRecord {
    int16_t value;
    BString2 text;
    void DoStream(ReconBuffer* rb, int32_t)
    {
        rb->Recon16(&value, 1);
        rb->ReconString(text);
    }
};

// Both vectors in one record, as a blob stores them.
struct Containers {
    std::vector<PlainRecord> plain;
    std::vector<OwnedRecord*> owned;

    ~Containers()
    {
        for (OwnedRecord* p : owned) delete p;
    }
    void DoStream(ReconBuffer* rb, int32_t version)
    {
        DoContainerStream(plain, static_cast<PlainRecord*>(nullptr), rb, version);
        DoPtrVectorStream(owned, rb, version);
    }
};

Bytes BlobBytes(Memory::HandleNode* blob)
{
    const auto* const p = static_cast<const uint8_t*>(Memory::HLock(blob));
    return Bytes(p, p + Memory::HGetSize(blob));
}

void ReadBlob(const uint8_t* data, size_t size)
{
    Memory::HandleNode* const blob = Memory::HAlloc_nodbg(int32_t(size));
    if (!blob) return;
    if (size) std::memcpy(Memory::HLock(blob), data, size);
    {
        Containers read;
        read.owned.push_back(new OwnedRecord);
        SimpleReconObject<Containers> recon(&read, kFUZZ);
        int32_t version = 0;
        ReconBuilder::Reconstitute(&recon, blob, &version);
        // A blob shorter than its header is not streamed at all.
        const int64_t bits = size >= 12 ? int64_t(size - 12) * 8 : 1;
        FuzzCheck(int64_t(read.plain.size() + read.owned.size()) <= bits, "more elements than the stream had bits");
        int32_t present = 0;
        for (const OwnedRecord* p : read.owned) present += p != nullptr;
        FuzzCheck(present == OwnedRecord::sLive, "a record was leaked or deleted twice");

        Memory::HandleNode* const saved = ReconBuilder::Compact(&recon, version);
        FuzzCheck(saved != nullptr, "a read blob could not be saved");
        Containers back;
        SimpleReconObject<Containers> backRecon(&back, kFUZZ);
        FuzzCheck(ReconBuilder::Reconstitute(&backRecon, saved, nullptr) == 0, "a saved blob failed to read");
        Memory::HandleNode* const again = ReconBuilder::Compact(&backRecon, version);
        FuzzCheck(again != nullptr && BlobBytes(again) == BlobBytes(saved), "a blob read back differently");
        Memory::HFree(saved);
        Memory::HFree(again);
    }
    FuzzCheck(OwnedRecord::sLive == 0, "records outlived their vector");
    Memory::HFree(blob);
}

void WriteSeeds(const std::string& dir)
{
    NghResFile file;
    cArray<uint8_t> floors(6, 9);
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 9; ++y) floors[x][y] = uint8_t(x < 3 ? 7 : x * y);
    cArray<TileWallStorage> walls(2, 3);
    walls[1][2] = TileWallStorage{1, 2, 3, 4, 5, 6, 7, 8};
    if (floors.WriteToDisk(&file, kArry, 1, true) == 0)
        WriteFuzzSeed(dir, "array-packed", 0, BlobBytes(file.GetByID(kArry, 1, nullptr)));
    if (walls.WriteToDisk(&file, kArry, 2, false) == 0)
        WriteFuzzSeed(dir, "array-raw", 0, BlobBytes(file.GetByID(kArry, 2, nullptr)));
    EByteWriter old;
    for (const uint16_t word : {1, 2, 2, 0, 0, 0, 0, 0}) old.PutBE16(word);
    old.PutBE32(0x01020304);
    WriteFuzzSeed(dir, "array-older-layout", 0, old.Take());

    // Every field once, then again with compression on.
    Bytes listing{0};
    for (int32_t pass = 0; pass < 2; ++pass)
        for (uint8_t op = 0; op < ReconField::kOps; ++op)
            if (op != ReconField::kCompress || pass == 0) listing.insert(listing.end(), {op, uint8_t(op + pass)});
    listing[0] = uint8_t((listing.size() - 1) / 2);
    FuzzReader in(listing.data(), listing.size());
    std::vector<ReconField> fields = ListFields(in);
    for (ReconField& field : fields) {
        field.i8[0] = -5;
        field.i16[1] = 1000;
        field.i32[0] = 0x1234;
        field.f[0] = 1.5f;
        field.s8.assign("save");
        field.buf8.copy("lot");
        field.s16.assign(u"Hi");
        field.buf16.copy(u"house");
    }
    Bytes record = listing;
    const Bytes stream = Written(fields);
    record.insert(record.end(), stream.begin(), stream.end());
    WriteFuzzSeed(dir, "record", 1, record);

    Containers containers;
    containers.plain = {{3, BString2(u"a")}, {-4, BString2(u"")}};
    containers.owned = {new OwnedRecord, nullptr};
    containers.owned[0]->name.assign("n");
    SimpleReconObject<Containers> recon(&containers, kFUZZ);
    if (Memory::HandleNode* const blob = ReconBuilder::Compact(&recon, 130)) {
        WriteFuzzSeed(dir, "containers", 2, BlobBytes(blob));
        Memory::HFree(blob);
    }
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
    if (size < 1 || size > 1 << 20) return 0;
    switch (data[0] % 3) {
    case 0: ReadArrays(data + 1, size - 1); break;
    case 1: ReadRecord(data + 1, size - 1); break;
    default: ReadBlob(data + 1, size - 1); break;
    }
    return 0;
}
