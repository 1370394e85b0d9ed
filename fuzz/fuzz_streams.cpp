// The serialisation streams over a file against the same bytes in memory.
// The first byte picks what is read: 0 an object graph, 1 an array and 2 a
// node list of object references, 3 a run of plain values, maths types and
// strings the input lists, 4 strings into buffers of the input's sizes,
// 5 one versioned object straight from a file, 7 skips (6 builds arrays
// against a vector, the containers the reads fill). Each is read through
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
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzStorables.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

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
        FuzzCheck(stream.HasError() == memory.HasError(), what);
        FuzzCheck(stream.GetPos() == memory.GetPos() && stream.GetBytesLeft() == memory.GetBytesLeft(), what);
    }

    EMemoryFile* file;
    EFileStream stream;
    EMemoryReadStream memory;
    bool owned;
};

void ReadGraphs(const uint8_t* data, size_t size, bool own, bool structure)
{
    Sources s(data, size, own);
    EStorable* fromFile = nullptr;
    EStorable* fromMemory = nullptr;
    s.stream >> fromFile;
    const std::set<EStorable*> afterFile = Live();
    if (structure) {
        // The count read first, then the rest of the graph.
        uint32_t count = 0;
        s.memory >> count;
        fromMemory = count ? s.memory.ReadStructure(count) : nullptr;
    } else {
        s.memory >> fromMemory;
    }
    s.CheckAlike("a graph read differently from a file");
    FuzzCheck((fromFile == nullptr) == (fromMemory == nullptr), "a graph read from one source only");
    if (!fromFile) {
        FuzzCheck(Live().empty(), "a failed graph read left objects");
        return;
    }
    const std::vector<uint8_t> written = WriteGraph(fromFile);
    FuzzCheck(WriteGraph(fromMemory) == written, "the two graphs write differently");
    const std::set<EStorable*> beforeCopy = Live();
    EStorable* copy = fromFile->CreateCopy();
    FuzzCheck(copy != nullptr && WriteGraph(copy) == written, "a deep copy writes differently");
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
    FuzzCheck(fromFile.GetSize() == fromMemory.GetSize(), "the containers hold different counts");
    if (s.stream.HasError()) FuzzCheck(fromFile.GetSize() == 0, "a failed read left entries");
    EMemoryWriteStream a;
    EMemoryWriteStream b;
    a << fromFile;
    b << fromMemory;
    FuzzCheck(Bytes(a) == Bytes(b), "the containers write differently");
    fromFile.RemoveAll();
    fromMemory.RemoveAll();
    FreeAll(nullptr, afterFile);
    FreeAll(nullptr);
}

// One value of each kind the input lists, from three sources, written back
// to the bytes it was read from (a flag as 0 or 1).
template <class T>
void Same(Sources& s, EMemoryFile& direct, const uint8_t* data, const char* what)
{
    T a{}, b{}, c{};
    const int at = s.memory.GetPos();
    s.stream >> a;
    s.memory >> b;
    direct >> c;
    FuzzCheck(std::memcmp(&a, &b, sizeof a) == 0 && std::memcmp(&a, &c, sizeof a) == 0, what);
    if (s.memory.HasError()) return;
    EMemoryWriteStream out;
    out << b;
    std::vector<uint8_t> read(data + at, data + s.memory.GetPos());
    if constexpr (std::is_same_v<T, bool>) read[0] = read[0] != 0;
    FuzzCheck(Bytes(out) == read, "a value does not write back to its bytes");
}

void ReadValues(const uint8_t* data, size_t size, bool own)
{
    // The first byte counts the kinds listed next; the rest is the data.
    const size_t n = size ? data[0] % 24 : 0;
    if (size < 1 + n) return;
    const uint8_t* kinds = data + 1;
    const uint8_t* body = data + 1 + n;
    Sources s(body, size - 1 - n, own);
    EMemoryFile direct(data + 1 + n, uint32_t(size - 1 - n));
    for (size_t i = 0; i < n; ++i) {
        switch (kinds[i] % 11) {
            case 0: Same<uint8_t>(s, direct, body, "bytes differ"); break;
            case 1: Same<uint16_t>(s, direct, body, "halves differ"); break;
            case 2: Same<uint32_t>(s, direct, body, "words differ"); break;
            case 3: Same<int32_t>(s, direct, body, "signed words differ"); break;
            case 4: Same<float>(s, direct, body, "floats differ"); break;
            case 5: Same<bool>(s, direct, body, "flags differ"); break;
            case 6: Same<EVec3>(s, direct, body, "vectors differ"); break;
            case 7: Same<EBound3>(s, direct, body, "boxes differ"); break;
            case 8: Same<EBoundSphere>(s, direct, body, "spheres differ"); break;
            case 9: Same<EMat4>(s, direct, body, "matrices differ"); break;
            default: {
                // A stream keeps the first 1,023 characters of a text; a file all of it.
                EString a, b, c;
                s.stream >> a;
                s.memory >> b;
                direct >> c;
                FuzzCheck(std::strcmp(a.c_str(), b.c_str()) == 0, "texts differ between streams");
                FuzzCheck(std::strncmp(a.c_str(), c.c_str(), 1023) == 0 && std::strlen(a.c_str()) <= 1023,
                      "a stream's text is not the file's");
                if (!s.memory.HasError() && std::strlen(c.c_str()) < 1023) {
                    EMemoryWriteStream out;
                    out << b;
                    FuzzCheck(Bytes(out) == std::vector<uint8_t>(body + s.memory.GetPos() - out.GetLength(), body + s.memory.GetPos()),
                          "a text does not write back to its bytes");
                }
                break;
            }
        }
        s.CheckAlike("a value read differently from a file");
        FuzzCheck(direct.HasError() == s.stream.HasError() && direct.Tell() == s.stream.GetPos(),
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
        FuzzCheck(ra == rb && std::memcmp(a, b, sizeof a) == 0, "strings read differently");
        if (pa && room > 0) FuzzCheck(std::strlen(a) < size_t(room), "a string overran its buffer");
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
            FuzzCheck(FuzzNode::m_typeInfo.GetReadVersion() == nodeVersion, "the version read was not kept");
        }
        if (nodeVersion > 1 && size >= 2) FuzzCheck(file.HasError() && file.Tell() == 2, "a newer version was taken");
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
        FuzzCheck(skipped == (fits ? count : 0) && stream.GetPos() == (fits ? before + count : before), "a skip went wrong");
    }
    FuzzCheck(stream.Write(data, int(size)) == 0, "a read-only file took a write");
    stream << uint32_t(size);
    FuzzCheck(stream.HasError(), "a failed write set no error");
    EFileStream none(nullptr, true);
    uint8_t byte = 0;
    FuzzCheck(none.Read(&byte, 1) == 0 && none.Write(&byte, 1) == 0 && none.GetPos() == 0 && none.GetBytesLeft() == 0,
          "a stream without a file moved data");
    FuzzCheck(none.GetFile() == nullptr && stream.GetFile() == &file, "a stream lost its file");
}

// The array the stream reads fill, against a vector: adding (also an element
// of its own), inserting runs from outside and from inside itself, resizing
// with and without a new block, copying, searching and emptying.
struct Item {
    EString text;
    bool operator==(const Item& other) const { return std::strcmp(text.c_str(), other.text.c_str()) == 0; }
};

void Arrays(const uint8_t* data, size_t size)
{
    TArray<Item> array;
    std::vector<std::string> model;
    const auto same = [&] {
        FuzzCheck(array.GetSize() == int32_t(model.size()) && array.GetAllocSize() >= array.GetSize(), "the sizes differ");
        for (int32_t i = 0; i < array.GetSize(); ++i) FuzzCheck(model[size_t(i)] == array[i].text.c_str(), "an element differs");
    };
    const Item outside[4] = {{"w"}, {"x"}, {"yy"}, {""}};
    for (size_t at = 0; at + 2 < size; at += 3) {
        const uint32_t op = data[at] % 6;
        const int32_t n = int32_t(model.size());
        const int32_t a = n ? int32_t(data[at + 1] % uint32_t(n + 1)) : 0;
        const int32_t b = int32_t(data[at + 2] % 5);
        switch (op) {
            case 0:
                array.Add(Item{EString(int(data[at + 1]))});
                model.push_back(std::to_string(data[at + 1]));
                break;
            case 1:
                if (!n) break;
                array.Add(array[a % n]);  // an element of its own
                model.push_back(model[size_t(a % n)]);
                break;
            case 2: {
                const int32_t count = b % 4 + 1;
                array.Insert(outside, a, count);
                model.insert(model.begin() + a, {"w", "x", "yy", ""});
                model.erase(model.begin() + a + count, model.begin() + a + 4);
                break;
            }
            case 3: {
                // A run of its own, inserted before, into or after itself.
                const int32_t from = n ? int32_t(data[at + 2] % uint32_t(n)) : 0;
                const int32_t count = n ? std::min<int32_t>(b % 3 + 1, n - from) : 0;
                const std::vector<std::string> run(model.begin() + from, model.begin() + from + count);
                array.Insert(static_cast<const Item*>(array) + from, a, count);
                model.insert(model.begin() + a, run.begin(), run.end());
                break;
            }
            case 4: {
                const int32_t to = int32_t(data[at + 1] % 12);
                const int32_t room = b == 0 ? 0 : b == 1 ? array.GetAllocSize() : to + b;
                array.SetSize(to, room);
                model.resize(size_t(to));
                break;
            }
            default: {
                TArray<Item> copy;
                copy = array;
                const int32_t found = n ? copy.Search(copy[a % n]) : copy.Search(outside[0]);
                FuzzCheck(found == (n ? int32_t(std::find(model.begin(), model.end(), model[size_t(a % n)]) - model.begin()) : -1),
                      "a search found another element");
                if (b == 0) {
                    array.RemoveAll();
                    model.clear();
                }
                break;
            }
        }
        same();
    }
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
    WriteFuzzSeed(dir, "graph", 0, WriteGraph(&holder));
    TArray<FuzzNode*> array;
    array.Add(&a);
    array.Add(nullptr);
    array.Add(&b);
    EMemoryWriteStream out;
    out << array;
    WriteFuzzSeed(dir, "array", 1, Bytes(out));
    EMemoryWriteStream list;
    list << holder.m_list;
    WriteFuzzSeed(dir, "node-list", 2, Bytes(list));
    EMemoryWriteStream values;
    values << uint8_t(1) << uint16_t(2) << uint32_t(3) << int32_t(-4) << 5.5f << true << EVec3(1, 2, 3)
           << EBound3{EVec3(0.0f), EVec3(1.0f)} << EBoundSphere{EVec3(2.0f), 3.0f} << EMat4().Id() << EString("text");
    std::vector<uint8_t> program = {11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<uint8_t> body = Bytes(values);
    program.insert(program.end(), body.begin(), body.end());
    WriteFuzzSeed(dir, "values", 3, program);
    WriteFuzzSeed(dir, "strings", 4, {12, 5, 'a', 'b', 'c', 0, 'd', 'e', 0, 'f', 0});
    WriteFuzzSeed(dir, "versioned", 5, {0, 1, 0, 0, 0, 0, 0, 9, 1});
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
    switch (data[0] % 8) {
        case 0: ReadGraphs(data + 1, size - 1, own, data[0] & 0x40); break;
        case 1: ReadContainers<TArray<FuzzNode*>>(data + 1, size - 1, own); break;
        case 2: ReadContainers<TNodeList<FuzzNode*>>(data + 1, size - 1, own, false); break;
        case 3: ReadValues(data + 1, size - 1, own); break;
        case 4: ReadStrings(data + 1, size - 1, own); break;
        case 5: ReadVersioned(data + 1, size - 1); break;
        case 6: Arrays(data + 1, size - 1); break;
        default: Skips(data + 1, size - 1); break;
    }
    FuzzCheck(Live().empty(), "objects outlived their reader");
    return 0;
}
