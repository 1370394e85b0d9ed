// The serialisation streams over a file against the same bytes in memory.
// The first byte picks what is read: 0 an object graph, 1 an array and 2 a
// node list of object references, 3 a run of plain values, maths types and
// strings the input lists, 4 strings into buffers of the input's sizes,
// 5 one versioned object straight from a file, 6 skips. Each is read through
// a file stream over a memory file and through a memory stream (and, for
// plain values, straight from the file): every path must give the same
// values, consume the same bytes and fail alike; a graph and its deep copy
// must write the same bytes; nothing read may outlive its reader.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (graphs and
// containers made by the writers) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/EFileStream.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/FileOperators.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzStorables.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_streams: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what)
{
    if (!ok) Fail(what);
}

// The same bytes as a file stream (over a memory file, owned or not) and as a memory stream.
struct Sources {
    Sources(const uint8_t* data, size_t size, bool own)
        : file(new EMemoryFile(data, uint32_t(size))), stream(file, own), memory(data, uint32_t(size)), owned(own)
    {
    }
    ~Sources()
    {
        stream.Close();
        if (!owned) file->Destroy();
    }

    void CheckAlike(const char* what) const
    {
        Check(stream.HasError() == memory.HasError(), what);
        Check(stream.GetPos() == memory.GetPos() && stream.GetBytesLeft() == memory.GetBytesLeft(), what);
    }

    EMemoryFile* file;
    EFileStream stream;
    EMemoryReadStream memory;
    bool owned;
};

void ReadGraphs(const uint8_t* data, size_t size, bool own)
{
    Sources s(data, size, own);
    EStorable* fromFile = nullptr;
    EStorable* fromMemory = nullptr;
    s.stream >> fromFile;
    const std::set<EStorable*> afterFile = Live();
    s.memory >> fromMemory;
    s.CheckAlike("a graph read differently from a file");
    Check((fromFile == nullptr) == (fromMemory == nullptr), "a graph read from one source only");
    if (!fromFile) {
        Check(Live().empty(), "a failed graph read left objects");
        return;
    }
    const std::vector<uint8_t> written = WriteGraph(fromFile);
    Check(WriteGraph(fromMemory) == written, "the two graphs write differently");
    const std::set<EStorable*> beforeCopy = Live();
    EStorable* copy = fromFile->CreateCopy();
    Check(copy != nullptr && WriteGraph(copy) == written, "a deep copy writes differently");
    FreeAll(copy, beforeCopy);
    FreeAll(fromMemory, afterFile);
    FreeAll(fromFile);
}

template <class Container, class... Args>
void ReadContainers(const uint8_t* data, size_t size, bool own, Args... args)
{
    Sources s(data, size, own);
    Container fromFile(args...);
    Container fromMemory(args...);
    s.stream >> fromFile;
    const std::set<EStorable*> afterFile = Live();
    s.memory >> fromMemory;
    s.CheckAlike("a container read differently from a file");
    Check(fromFile.GetSize() == fromMemory.GetSize(), "the containers hold different counts");
    if (s.stream.HasError()) Check(fromFile.GetSize() == 0, "a failed read left entries");
    EMemoryWriteStream a;
    EMemoryWriteStream b;
    a << fromFile;
    b << fromMemory;
    Check(Bytes(a) == Bytes(b), "the containers write differently");
    fromFile.RemoveAll();
    fromMemory.RemoveAll();
    FreeAll(nullptr, afterFile);
    FreeAll(nullptr);
}

// One value of each kind the input lists, from three sources.
template <class T>
void Same(Sources& s, EMemoryFile& direct, const char* what)
{
    T a{}, b{}, c{};
    s.stream >> a;
    s.memory >> b;
    direct >> c;
    Check(std::memcmp(&a, &b, sizeof a) == 0 && std::memcmp(&a, &c, sizeof a) == 0, what);
}

void ReadValues(const uint8_t* data, size_t size, bool own)
{
    // The first byte counts the kinds listed next; the rest is the data.
    const size_t n = size ? data[0] % 24 : 0;
    if (size < 1 + n) return;
    const uint8_t* kinds = data + 1;
    Sources s(data + 1 + n, size - 1 - n, own);
    EMemoryFile direct(data + 1 + n, uint32_t(size - 1 - n));
    for (size_t i = 0; i < n; ++i) {
        switch (kinds[i] % 11) {
            case 0: Same<uint8_t>(s, direct, "bytes differ"); break;
            case 1: Same<uint16_t>(s, direct, "halves differ"); break;
            case 2: Same<uint32_t>(s, direct, "words differ"); break;
            case 3: Same<int32_t>(s, direct, "signed words differ"); break;
            case 4: Same<float>(s, direct, "floats differ"); break;
            case 5: Same<bool>(s, direct, "flags differ"); break;
            case 6: Same<EVec3>(s, direct, "vectors differ"); break;
            case 7: Same<EBound3>(s, direct, "boxes differ"); break;
            case 8: Same<EBoundSphere>(s, direct, "spheres differ"); break;
            case 9: Same<EMat4>(s, direct, "matrices differ"); break;
            default: {
                // A stream keeps the first 1,023 characters of a text; a file all of it.
                EString a, b, c;
                s.stream >> a;
                s.memory >> b;
                direct >> c;
                Check(std::strcmp(a.c_str(), b.c_str()) == 0, "texts differ between streams");
                Check(std::strncmp(a.c_str(), c.c_str(), 1023) == 0 && std::strlen(a.c_str()) <= 1023,
                      "a stream's text is not the file's");
                break;
            }
        }
        s.CheckAlike("a value read differently from a file");
        Check(direct.HasError() == s.stream.HasError() && direct.Tell() == s.stream.GetPos(),
              "a value read differently straight from the file");
    }
}

void ReadStrings(const uint8_t* data, size_t size, bool own)
{
    if (size < 2) return;
    Sources s(data + 2, size - 2, own);
    for (uint32_t round = 0; round < 4; ++round) {
        const int room = round == 3 ? 0 : (data[round % 2] % 40) - 2;
        char a[48], b[48];
        std::memset(a, 'x', sizeof a);
        std::memset(b, 'x', sizeof b);
        char* const pa = round == 2 ? nullptr : a;
        char* const pb = round == 2 ? nullptr : b;
        const int ra = s.stream.ReadString(pa, room);
        const int rb = s.memory.ReadString(pb, room);
        Check(ra == rb && std::memcmp(a, b, sizeof a) == 0, "strings read differently");
        if (pa && room > 0) Check(std::strlen(a) < size_t(room), "a string overran its buffer");
        s.CheckAlike("a string read differently from a file");
    }
}

// A node read straight from a file: for its class and each base a version,
// then its body; a version newer than the class refuses it.
void ReadVersioned(const uint8_t* data, size_t size)
{
    EMemoryFile file(data, uint32_t(size));
    {
        FuzzNode node;
        file >> static_cast<EStorable&>(node);
        const uint16_t nodeVersion = size >= 2 ? uint16_t(data[0] << 8 | data[1]) : 0;
        if (size >= 4 && nodeVersion <= 1 && (data[2] | data[3]) == 0 && !file.HasError()) {
            Check(FuzzNode::m_typeInfo.GetReadVersion() == nodeVersion, "the version read was not kept");
        }
        if (nodeVersion > 1 && size >= 2) Check(file.HasError() && file.Tell() == 2, "a newer version was taken");
    }
    FreeAll(nullptr);
}

void Skips(const uint8_t* data, size_t size)
{
    EMemoryFile file(data, uint32_t(size));
    EFileStream stream(&file, false);
    for (size_t i = 0; i < size && i < 16; ++i) {
        const int before = stream.GetPos();
        const int count = int(data[i] % 64) - 4;
        const int skipped = stream.Read(nullptr, count);
        const bool fits = count > 0 && uint32_t(before + count) <= size;
        Check(skipped == (fits ? count : 0) && stream.GetPos() == (fits ? before + count : before), "a skip went wrong");
    }
    Check(stream.Write(data, int(size)) == 0, "a read-only file took a write");
    EFileStream none(nullptr, true);
    uint8_t byte = 0;
    Check(none.Read(&byte, 1) == 0 && none.Write(&byte, 1) == 0 && none.GetPos() == 0 && none.GetBytesLeft() == 0,
          "a stream without a file moved data");
    Check(none.GetFile() == nullptr && stream.GetFile() == &file, "a stream lost its file");
}

void WriteSeed(const std::string& dir, const std::string& name, uint8_t mode, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> seed{mode};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed(dir, name, seed);
}

void WriteSeeds(const std::string& dir)
{
    FuzzNode a, b;
    a.m_value = 7;
    a.m_name = "first";
    a.m_a = &b;
    b.m_b = &a;
    FuzzHolder holder;
    holder.m_list.AddTail(&a);
    holder.m_tree.SetValue(2, &b);
    WriteSeed(dir, "graph", 0, WriteGraph(&holder));
    TArray<FuzzNode*> array;
    array.Add(&a);
    array.Add(nullptr);
    array.Add(&b);
    EMemoryWriteStream out;
    out << array;
    WriteSeed(dir, "array", 1, Bytes(out));
    EMemoryWriteStream list;
    list << holder.m_list;
    WriteSeed(dir, "node-list", 2, Bytes(list));
    EMemoryWriteStream values;
    values << uint8_t(1) << uint16_t(2) << uint32_t(3) << int32_t(-4) << 5.5f << true << EVec3(1, 2, 3)
           << EBound3{EVec3(0.0f), EVec3(1.0f)} << EBoundSphere{EVec3(2.0f), 3.0f} << EMat4().Id() << EString("text");
    std::vector<uint8_t> program = {11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<uint8_t> body = Bytes(values);
    program.insert(program.end(), body.begin(), body.end());
    WriteSeed(dir, "values", 3, program);
    WriteSeed(dir, "strings", 4, {12, 5, 'a', 'b', 'c', 0, 'd', 'e', 0, 'f', 0});
    WriteSeed(dir, "versioned", 5, {0, 1, 0, 0, 0, 0, 0, 9, 1});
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
    if (size == 0 || size > 1u << 20) return 0;
    const bool own = data[0] & 0x80;
    switch (data[0] % 7) {
        case 0: ReadGraphs(data + 1, size - 1, own); break;
        case 1: ReadContainers<TArray<FuzzNode*>>(data + 1, size - 1, own); break;
        case 2: ReadContainers<TNodeList<FuzzNode*>>(data + 1, size - 1, own, false); break;
        case 3: ReadValues(data + 1, size - 1, own); break;
        case 4: ReadStrings(data + 1, size - 1, own); break;
        case 5: ReadVersioned(data + 1, size - 1); break;
        default: Skips(data + 1, size - 1); break;
    }
    Check(Live().empty(), "objects outlived their reader");
    return 0;
}
