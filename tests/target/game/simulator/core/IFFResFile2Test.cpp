// The simulator's resource container over files in memory: the header check,
// the walk of the blocks, the map written at close and read at open, the
// lookups and the handles they hand out.
#include "target/game/simulator/core/IFFResFile2.h"

#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "tests/target/game/simulator/core/IffStoreFixture.h"

#include <gtest/gtest.h>

namespace {

using IFFResFile2Test = IffStoreTest;

// One path serves all the file tests. Putting new bytes under it replaces what the case before
// left there, so every case opens just the container it stored.
constexpr const char* kPath = "sim/objects.iff";
// The container calls take a type as a signed 32-bit number while the block layout holds it
// unsigned, hence the casts on both constants.
constexpr int32_t kStr = int32_t(kStrType);
constexpr int32_t kMap = int32_t(IffBlockHeader::kMapType);

// One good container is patched into each bad one, so the changed byte is the only thing that can
// alter the result. The minor digit is no range: 2.0 and 2.5 open while 2.4, which lies between
// them, is refused with -93.
TEST_F(IFFResFile2Test, OpensOnlyTheTemplateWithVersionTwoPointZeroOrFive)
{
    const IffBytes good = IffContainer({IffResource(200, "a", 4)});
    struct Case {
        const char* what;
        uint8_t major, minor;
        int32_t result;
    };
    const Case cases[] = {
        {"2.5", '2', '5', 0}, {"2.0", '2', '0', 0}, {"2.4", '2', '4', -93}, {"3.5", '3', '5', -93},
    };
    for (const Case& c : cases) {
        IffBytes bytes = good;
        // Bytes 9 and 11 hold the two version digits as characters, not numbers, so '2' and '5'
        // give 2.5.
        bytes[9] = c.major;
        bytes[11] = c.minor;
        Put(kPath, bytes);
        IFFResFile2 file;
        EXPECT_EQ(file.Open(kPath), c.result) << c.what;
        EXPECT_EQ(file.ValidFile(), c.result == 0) << c.what;
    }
    // Any other byte of the fixed text and the zeros up to 59 is compared.
    for (uint32_t i = 0; i < IffFileHeader::kMapOffsetOffset; ++i) {
        // The digits are left out because the cases above cover them. The loop ends before the map
        // offset at 60, which differs from file to file and so cannot be part of a fixed text.
        if (i == IffFileHeader::kMajorDigitOffset || i == IffFileHeader::kMinorDigitOffset) continue;
        IffBytes bytes = good;
        // Flipping the lowest bit changes the byte whatever it held, a letter or a zero, so no
        // round can pass by writing back the same value.
        bytes[i] ^= 0x01;
        Put(kPath, bytes);
        IFFResFile2 file;
        EXPECT_EQ(file.Open(kPath), -93) << "byte " << i;
        EXPECT_FALSE(file.ValidFile()) << "byte " << i;
    }
    IFFResFile2 file;
    // Forty bytes stop inside the 64-byte header. The bytes that are there all match, so only the
    // missing length can cause the refusal.
    Put(kPath, IffBytes(good.begin(), good.begin() + 40));
    EXPECT_EQ(file.Open(kPath), -93) << "a header cut short";
}

// A bad size ends the walk but does not fail the open: what came before it stays usable. The third
// block starts at 64 + 76 + 100 = 240 and the file ends at 340, so a size of 1000 runs past the
// end, while 3 and 0 are less than the 76 bytes of a block's own header.
TEST_F(IFFResFile2Test, TheWalkStopsAtTheFirstImpossibleBlockSize)
{
    // Blocks of 76 and 100 bytes, then a third whose size field is patched.
    struct Case {
        const char* what;
        uint32_t size;
    };
    const Case cases[] = {
        {"3", 3}, {"0", 0}, {"above 0x40000000", 0x40000001}, {"past the end of the file", 1000},
    };
    for (const Case& c : cases) {
        IffBytes bytes = IffContainer({IffResource(200, "first", 0), IffResource(201, "second", 24),
                                       IffResource(202, "third", 24)},
                                      '0');
        // The size field lies 4 bytes into a block and is stored big-endian, so this patches bytes
        // 244 to 247 and leaves the two blocks before it as they were.
        StoreBE32(&bytes[64 + 76 + 100 + 4], c.size);
        Put(kPath, bytes);
        IFFResFile2 file;
        ASSERT_EQ(file.Open(kPath), 0) << c.what;
        EXPECT_EQ(file.Count(kStr), 2) << c.what;
        EXPECT_NE(file.GetByID(kStr, 201, nullptr), nullptr) << c.what;
        EXPECT_EQ(file.GetByID(kStr, 202, nullptr), nullptr) << c.what;
        // GetError tells of the latest call, so this must stay right after the lookup of 202. A
        // lookup by id that finds nothing leaves -98.
        EXPECT_EQ(file.GetError(), -98) << c.what;
    }
}

// The same file object creates, closes and opens the container again. The first close has to write
// header and map; the second, after reads only, must leave the bytes alone.
TEST_F(IFFResFile2Test, AnAddedResourceKeepsItsOffsetAndTheMapIsWrittenAtClose)
{
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kPath, iResFile::kCreate), 0) << "a missing file is created";
    EXPECT_EQ(file.CountTypes(), 0);
    const IffBytes data = {1, 2, 3, 4, 5};
    Memory::HandleNode* h = IffHandle(data);
    ASSERT_EQ(file.Add(h, kStr, 300, StackString<64>("greeting"), false), 0);
    // Write puts the data in the file at once, which gives the resource an offset to ask for
    // before the close. As the first block it goes straight after the 64-byte header.
    ASSERT_EQ(file.Write(h), 0);
    const int32_t offset = file.GetFileOffset(h);
    EXPECT_EQ(offset, 64);
    ASSERT_EQ(file.Close(), 0);

    IffBytes bytes = Stored(kPath);
    uint8_t header[64];
    const uint32_t mapOffset = LoadBE32(&bytes[60]);
    // The expected header is built from the map offset just read, and all 64 bytes are then
    // compared. This shows that a created file is marked 2.5 and carries the offset at byte 60.
    IffFileHeader::Build(header, '5', mapOffset);
    EXPECT_EQ(IffBytes(bytes.begin(), bytes.begin() + 64), IffBytes(header, header + 64));
    // The header takes 64 bytes, the resource 76 for its block header and 5 for its data, so the
    // map starts at 145.
    EXPECT_EQ(mapOffset, 64u + 76 + 5) << "the map follows the resource";
    const StoredBlock map = StoredBlockAt(bytes, mapOffset);
    EXPECT_EQ(map.type, IffBlockHeader::kMapType);
    EXPECT_EQ(map.id, 0);
    EXPECT_EQ(map.name, "");
    EXPECT_EQ(map.flags, IffBlockHeader::kFlagLittleEndian);

    // The resource's stored name is changed behind the map's back: a reopen
    // that reads the map keeps the map's name, a walk would not.
    std::memcpy(&bytes[offset + IffBlockHeader::kNameOffset], "walked", 7);
    Put(kPath, bytes);
    ASSERT_EQ(file.Open(kPath), 0);
    EXPECT_EQ(file.GetMapOffset(), mapOffset);
    EXPECT_EQ(file.CountTypes(), 1) << "the map is no resource";
    // The map block is in the file under this type, yet neither the type count nor this count may
    // show it. Callers that go through all types would otherwise meet the container's own
    // bookkeeping.
    EXPECT_EQ(file.Count(kMap), 0);
    Memory::HandleNode* loaded = file.GetByID(kStr, 300, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(HandleBytes(loaded), data);
    EXPECT_EQ(file.GetFileOffset(loaded), offset);
    StackString<64> name;
    file.GetName(loaded, name);
    EXPECT_STREQ(name.c_str(), "greeting");
    EXPECT_EQ(file.Close(), 0);
    // The comparison is with the patched bytes, so the name "walked" must still be in the block. A
    // close that rewrote the block from the map would bring "greeting" back.
    EXPECT_EQ(Stored(kPath), bytes) << "a file only read is not written";
}

// The map goes to a handle and back without any container, so this test needs no file store. Its
// values are picked to expose a lost sign, a cut number or a swapped byte: a negative id, the
// largest 16-bit id, and an offset whose four bytes all differ.
TEST(IFFResMap, TheMapRoundTripsThroughItsBlob)
{
    IFFResMap map;
    map.fFragSize = 4321;
    map.fLists.resize(2);
    map.fLists[0].fType = kStr;
    map.fLists[0].fNodes.resize(2);
    map.fLists[0].fNodes[0].fFileoffset = 64;
    map.fLists[0].fNodes[0].fID = -5;
    // Stored and working flags differ on purpose. Only the stored ones travel, so the loaded node
    // must show 0x0310 in both fields; 0x0300 in either would mean that the working flags had been
    // saved.
    map.fLists[0].fNodes[0].fSavedFlags = 0x0310;
    map.fLists[0].fNodes[0].fFlags = 0x0300;
    map.fLists[0].fNodes[0].fName.copy("one");
    map.fLists[0].fNodes[1].fFileoffset = 0x12345678;
    map.fLists[0].fNodes[1].fID = 32767;
    map.fLists[1].fType = int32_t(MakeFourCC('O', 'B', 'J', 'D'));
    map.fLists[1].fNodes.resize(1);
    map.fLists[1].fNodes[0].fFileoffset = 200;
    map.fLists[1].fNodes[0].fName.copy("a name of sixty-three characters, which is the most one holds.");

    Memory::HandleNode* blob = ReconSaveObject(&map, kMap, IFFResMap::kBlobVersion);
    ASSERT_NE(blob, nullptr);
    IFFResMap back;
    ASSERT_EQ(ReconLoadObject(&back, blob, kMap), 0);
    // The blob is freed before anything is compared, so the loaded map must hold its own lists and
    // names and cannot point into the blob.
    Memory::HFree(blob);
    EXPECT_EQ(back.fFragSize, 4321);
    ASSERT_EQ(back.fLists.size(), 2u);
    for (size_t l = 0; l < 2; ++l) {
        EXPECT_EQ(back.fLists[l].fType, map.fLists[l].fType);
        // The sizes are asserted, not just expected, because the loop below indexes both lists by
        // the original's count and would run past a shorter copy.
        ASSERT_EQ(back.fLists[l].fNodes.size(), map.fLists[l].fNodes.size());
        for (size_t n = 0; n < map.fLists[l].fNodes.size(); ++n) {
            const IFFResNode& a = map.fLists[l].fNodes[n];
            const IFFResNode& b = back.fLists[l].fNodes[n];
            EXPECT_EQ(b.fFileoffset, a.fFileoffset);
            EXPECT_EQ(b.fID, a.fID);
            EXPECT_EQ(b.fSavedFlags, a.fSavedFlags);
            EXPECT_EQ(b.fFlags, a.fSavedFlags) << "the working flags start as the stored ones";
            EXPECT_STREQ(b.fName.c_str(), a.fName.c_str());
        }
    }
}

// A map block made of the given blob bytes, recorded in a 2.5 header, after
// one resource at 64.
IffBytes FileWithMap(const IffBytes& blob, uint32_t mapType = IffBlockHeader::kMapType)
{
    TreeSetBlock map;
    map.type = mapType;
    map.flags = IffBlockHeader::kFlagLittleEndian;
    map.data = blob;
    // The map goes in as an ordinary block behind the resource; the container writer does not
    // record it as a map. That is left to the patch on the next line.
    IffBytes bytes = IffContainer({IffResource(200, "walked", 8), map});
    // The header keeps the map's offset big-endian at byte 60. The resource takes 76 + 8 bytes
    // after the 64-byte header, so the map starts at 148. A longer resource above would need this
    // sum changed too.
    StoreBE32(&bytes[60], 64 + 76 + 8);
    return bytes;
}

// Saves a map in the form a container stores and copies the bytes out, so the handle can be freed
// here and the caller has nothing to release.
IffBytes MapBlob(IFFResMap& map)
{
    Memory::HandleNode* blob = ReconSaveObject(&map, kMap, IFFResMap::kBlobVersion);
    const IffBytes bytes = HandleBytes(blob);
    Memory::HFree(blob);
    return bytes;
}

// Two outcomes are told apart. A map block whose content is of no use is passed over and the
// blocks are walked, with result 0. A recorded offset that leads to a block of another type gives
// -47 and an empty file, with no walk.
TEST_F(IFFResFile2Test, AMapThatCannotBeUsedIsWalkedOrLeavesTheFileEmpty)
{
    IFFResMap listsItself;
    listsItself.fLists.resize(1);
    listsItself.fLists[0].fType = kMap;
    listsItself.fLists[0].fNodes.resize(1);
    listsItself.fLists[0].fNodes[0].fFileoffset = 64;
    IFFResMap outside;
    outside.fLists.resize(1);
    outside.fLists[0].fType = kStr;
    outside.fLists[0].fNodes.resize(1);
    // Offset 8 lies inside the 64-byte file header, where no block can start.
    outside.fLists[0].fNodes[0].fFileoffset = 8;

    struct Case {
        const char* what;
        IffBytes bytes;
        int32_t result;
        int16_t resources;
    };
    const Case cases[] = {
        {"a blob the stream cannot read", FileWithMap({0, 0, 0, 0, 0, 0, 0, 0, 'p', 'm', 's', 'r', 0xFF}), 0, 1},
        {"a map that lists a map", FileWithMap(MapBlob(listsItself)), 0, 1},
        {"a map naming a block outside the file's blocks", FileWithMap(MapBlob(outside)), 0, 1},
        {"a recorded block that is no map", FileWithMap({}, kStrType), -47, 0},
    };
    for (const Case& c : cases) {
        Put(kPath, c.bytes);
        IFFResFile2 file;
        EXPECT_EQ(file.Open(kPath), c.result) << c.what;
        // The file counts as open even after the -47, so it still has to be closed, and that close
        // succeeds.
        EXPECT_TRUE(file.ValidFile()) << c.what;
        // In the last case both blocks have the counted type, so a walk would have found two. The
        // 0 shows that none was made.
        EXPECT_EQ(file.Count(kStr), c.resources) << c.what;
        EXPECT_EQ(file.Close(), 0) << c.what;
    }
}

// Ids and names are unique within one type only. A new id is one above the highest of its type,
// and never below 129; gaps are not filled, so with 5, 8, 9, 10 and 300 taken the answer is 301.
TEST_F(IFFResFile2Test, UniqueIdsAndNames)
{
    const std::string longest(63, 'a');
    Put(kPath, IffContainer({IffResource(300, "chair", 0), IffResource(5, "chair0", 0),
                             IffResource(7, "x", 0, 1, MakeFourCC('O', 'B', 'J', 'D')), IffResource(8, longest, 0),
                             IffResource(9, std::string(63, 'b'), 0), IffResource(10, std::string(62, 'b') + "0", 0)}));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kPath), 0);
    EXPECT_EQ(file.FindUniqueID(int32_t(MakeFourCC('N', 'O', 'N', 'E'))), 129);
    // This type's only id is 7, below the floor, so the answer is 128 + 1 and not 8.
    EXPECT_EQ(file.FindUniqueID(int32_t(MakeFourCC('O', 'B', 'J', 'D'))), 129) << "ids count from a floor of 128";
    EXPECT_EQ(file.FindUniqueID(kStr), 301);

    // Stored names hold 63 characters: a candidate gives up stem characters
    // for its counter rather than be cut back onto a taken name.
    const struct {
        // "chair" and "chair0" are taken, so the counter goes on to 1. Case is ignored when
        // comparing but kept in the answer, hence "CHAIR1". "x" comes back as it was because the
        // taken one belongs to another type. A free name of 62 characters also stays whole.
        std::string asked;
        std::string given;
    } names[] = {
        {"chair", "chair1"},
        {"CHAIR", "CHAIR1"},
        {"table", "table"},
        {"x", "x"},
        {longest, std::string(62, 'a') + "0"},
        {longest + "tail", std::string(62, 'a') + "0"},
        {std::string(63, 'b'), std::string(62, 'b') + "1"},
        {std::string(62, 'c'), std::string(62, 'c')},
    };
    for (const auto& n : names) {
        // The buffer is wider than a stored name so that the 67-character request arrives uncut.
        // FindUniqueName itself has to bring it down to 63, find that form taken and replace the
        // last character by "0".
        StackString<128> name(n.asked.c_str());
        file.FindUniqueName(kStr, name);
        EXPECT_EQ(name.c_str(), n.given) << n.asked;
    }
}

// Two resources share the id 10 and differ only in language, which sits in the high byte of the
// flags: 0x0200 is language 2. Each block holds one byte of its own value, so the byte read tells
// which block was found.
TEST_F(IFFResFile2Test, LookupsByLanguageNameAndIndex)
{
    Put(kPath, IffContainer({IffResource(10, "plain", 1, 10), IffResource(10, "french", 1, 20, kStrType, 0x0200),
                             IffResource(11, "other", 1, 30)}));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kPath), 0);
    const struct {
        const char* what;
        uint8_t language;
        uint8_t firstByte;
    } languages[] = {{"language 0", 0, 10}, {"language 2 exists", 2, 20}, {"language 3 falls back to 0", 3, 10}};
    for (const auto& l : languages) {
        Memory::HandleNode* h = file.GetByIDAndLanguage(kStr, 10, l.language, nullptr);
        ASSERT_NE(h, nullptr) << l.what;
        EXPECT_EQ(HandleBytes(h)[0], l.firstByte) << l.what;
    }
    // The stored name is in lower case, so this hit shows that names are compared without regard
    // to case.
    Memory::HandleNode* byName = file.GetByName(kStr, StackString<64>("PLAIN"), nullptr);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(HandleBytes(byName)[0], 10);
    EXPECT_EQ(file.GetByName(kStr, StackString<64>("french"), nullptr), nullptr) << "names find language 0 only";
    EXPECT_EQ(file.GetError(), -99);
    EXPECT_EQ(file.GetByName(kStr, StackString<64>(""), nullptr), nullptr);
    EXPECT_EQ(file.GetError(), -99);
    // Indexes count from 1, so 3 is the last of the three blocks and 4 is already outside. Both
    // languages of id 10 take an index of their own.
    Memory::HandleNode* third = file.GetByIndex(kStr, 3, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(HandleBytes(third)[0], 30);
    EXPECT_EQ(file.GetByIndex(kStr, 4, nullptr), nullptr);
    EXPECT_EQ(file.GetError(), -98);
    // The file has a single type, so type index 2 does not exist. The answer is type 0 and the
    // error -100, apart from -98 for a missing index and -99 for a missing name.
    EXPECT_EQ(file.GetIndType(2), 0);
    EXPECT_EQ(file.GetError(), -100);
}

// Asking twice gives the same handle, since the file keeps the one it loaded. Detach passes it to
// the caller: the file forgets it, reads the data anew for the next lookup, and the caller must
// free the old one.
TEST_F(IFFResFile2Test, AHandleIsTheFilesUntilDetached)
{
    Put(kPath, IffContainer({IffResource(10, "plain", 4)}));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kPath), 0);
    Memory::HandleNode* first = file.GetByID(kStr, 10, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(file.GetByID(kStr, 10, nullptr), first);
    ASSERT_EQ(file.Detach(first), 0);
    Memory::HandleNode* second = file.GetByID(kStr, 10, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(HandleBytes(second), HandleBytes(first));
    EXPECT_EQ(file.Detach(first), -99) << "no longer the file's";
    // The detached handle now belongs to the test, so it is freed here. The second one is still
    // the file's and must not be.
    Memory::HFree(first);
}

TEST_F(IFFResFile2Test, LittleEndianDataIsConvertedOnceOnLoad)
{
    Put(kPath, IffContainer({IffResource(10, "le", 4, 1, kStrType, IffBlockHeader::kFlagLittleEndian)}));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kPath), 0);
    static int calls;
    // The converter captures nothing and so counts in a static variable, which keeps its value if
    // the test is repeated in one process. It is therefore set back before use.
    calls = 0;
    const iResFile::Swizzler reverse = [](void* data, uint32_t size) {
        ++calls;
        auto* p = static_cast<uint8_t*>(data);
        for (uint32_t i = 0; i < size / 2; ++i) std::swap(p[i], p[size - 1 - i]);
    };
    Memory::HandleNode* h = file.GetByID(kStr, 10, reverse);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HandleBytes(h), (IffBytes{4, 3, 2, 1}));
    EXPECT_FALSE(file.IsLittleEndian(h)) << "now in the machine's order";
    // The second lookup must return the data as already converted. Reversing is its own inverse,
    // so a second conversion would quietly turn 4, 3, 2, 1 back into 1, 2, 3, 4; the call count
    // guards against that.
    file.GetByID(kStr, 10, reverse);
    EXPECT_EQ(calls, 1);
}

TEST_F(IFFResFile2Test, ClosingAFileOnlyReadWritesNothingAndFreesEveryHandle)
{
    const IffBytes bytes = IffContainer({IffResource(10, "a", 40), IffResource(11, "b", 300)});
    Put(kPath, bytes);
    // The heap is flushed before both readings, so both are taken in the same state and their
    // difference comes from the file alone.
    OvHeap::FlushQuarantine();
    const size_t before = MainHeap()->GetBytesInUse();
    {
        IFFResFile2 file;
        ASSERT_EQ(file.Open(kPath), 0);
        ASSERT_NE(file.GetByID(kStr, 10, nullptr), nullptr);
        ASSERT_NE(file.GetByID(kStr, 11, nullptr), nullptr);
        EXPECT_EQ(file.Close(), 0);
        OvHeap::FlushQuarantine();
        // This is read while the file object still exists, so Close itself must have freed the two
        // loaded handles; its destructor cannot hide a leak.
        EXPECT_EQ(MainHeap()->GetBytesInUse(), before);
    }
    EXPECT_EQ(Stored(kPath), bytes);
}

// The console stored -99 for an unknown handle and then answered the
// flush's 0.
TEST_F(IFFResFile2Test, UnknownHandlesAreReportedAsSuch)
{
    Put(kPath, IffContainer({IffResource(10, "a", 4)}));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kPath), 0);
    Memory::HandleNode* stranger = IffHandle({1});
    EXPECT_EQ(file.Remove(stranger), -99);
    EXPECT_EQ(file.GetError(), -99);
    EXPECT_EQ(file.SetInfo(stranger, 3, StackString<64>("x"), 0), -99);
    EXPECT_EQ(file.GetError(), -99);
    // The answer for a handle the file does not know is true, the same as for a little-endian
    // block, so a caller can tell the two apart only by the -99 in GetError.
    EXPECT_TRUE(file.IsLittleEndian(stranger));
    EXPECT_EQ(file.GetError(), -99);
    EXPECT_EQ(file.Write(stranger), -99);
    // Every call refused the handle, so it never became the file's and the test has to free it.
    Memory::HFree(stranger);
    EXPECT_EQ(file.Close(), 0);

    EXPECT_EQ(file.Count(kStr), 0);
    EXPECT_EQ(file.GetError(), -49) << "closed";
    EXPECT_TRUE(file.IsLittleEndian(nullptr));
}

// SetInfo changes id and name, then SetID changes the id alone and must leave the name. No Write
// follows, so both have to be in the block header by the time Close returns.
TEST_F(IFFResFile2Test, SetInfoRewritesTheStoredIdAndName)
{
    Put(kPath, IffContainer({IffResource(10, "old", 4)}, '0'));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kPath), 0);
    Memory::HandleNode* h = file.GetByID(kStr, 10, nullptr);
    ASSERT_EQ(file.SetInfo(h, 12, StackString<64>("new"), 0), 0);
    ASSERT_EQ(file.SetID(h, 13), 0);
    ASSERT_EQ(file.Close(), 0);
    const StoredBlock block = StoredBlockAt(Stored(kPath), 64);
    EXPECT_EQ(block.id, 13);
    EXPECT_EQ(block.name, "new");
}

TEST_F(IFFResFile2Test, CloseForReopenKeepsThePath)
{
    Put(kPath, IffContainer({IffResource(10, "a", 4)}));
    IFFResFile2 file;
    EXPECT_EQ(file.Reopen(), -50) << "nothing suspended";
    ASSERT_EQ(file.Open(kPath), 0);
    ASSERT_EQ(file.CloseForReopen(), 0);
    EXPECT_FALSE(file.ValidFile());
    // Reopen is given no name and works from the path that CloseForReopen kept. It uses that path
    // up, so a further call answers -50 just as it does when nothing was ever suspended.
    ASSERT_EQ(file.Reopen(), 0);
    EXPECT_EQ(file.Count(kStr), 1);
    EXPECT_EQ(file.GetLastNewBlockOffset(), 0);
    EXPECT_EQ(file.Reopen(), -50) << "the path is taken once";
}

}  // namespace

namespace {

TEST_F(IFFResFile2Test, AResourceNeverWrittenReachesTheFileAtClose)
{
    Put(kPath, IffContainer({IffResource(300, "kept", 16), IffResource(301, "other", 3)}, '0'));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kPath), 0);
    Memory::HandleNode* h = IffHandle(IffBytes(9, 0x77));
    ASSERT_EQ(file.Add(h, kStr, 302, StackString<64>("added"), false), 0);
    ASSERT_EQ(file.Close(), 0);
    const IffBytes bytes = Stored(kPath);
    // The two stored blocks take 76 + 16 = 92 and 76 + 3 = 79 bytes, so the added one starts at
    // 235. With nine bytes of data its size is 85, and the map follows at 320.
    const StoredBlock added = StoredBlockAt(bytes, 64 + 92 + 79);
    EXPECT_EQ(added.id, 302);
    EXPECT_EQ(added.size, 85u);
    EXPECT_EQ(LoadBE32(&bytes[60]), 64u + 92 + 79 + 85) << "the map after it";
}

// Close frees every node's handle: a handle two nodes held was freed twice.
TEST_F(IFFResFile2Test, AHandleAddedUnderAnotherIdLeavesItsFirstNode)
{
    const struct {
        const char* what;
        bool stored;  // the first node's data is in the file, else only added
    } cases[] = {{"a stored resource's handle", true}, {"an added resource's handle", false}};
    for (const auto& c : cases) {
        // The container is stored afresh for each case, because the close at the end of a round
        // writes the added resources into it.
        Put(kPath, IffContainer({IffResource(1, "one", 4, 10)}));
        IFFResFile2 file;
        ASSERT_EQ(file.Open(kPath), 0) << c.what;
        const int16_t firstID = c.stored ? 1 : 3;
        // In one case the handle is loaded by the file from block 1. In the other it is made here
        // and becomes the file's with the first Add.
        Memory::HandleNode* h = c.stored ? file.GetByID(kStr, 1, nullptr) : IffHandle({10, 11, 12, 13});
        ASSERT_NE(h, nullptr) << c.what;
        if (!c.stored) {
            ASSERT_EQ(file.Add(h, kStr, firstID, StackString<64>("three"), false), 0) << c.what;
        }

        ASSERT_EQ(file.Add(h, kStr, 2, StackString<64>("two"), false), 0) << c.what;
        int16_t id = 0;
        file.GetID(h, id);
        EXPECT_EQ(id, 2) << c.what;
        // The handle now belongs to id 2, so the first node must supply its data from elsewhere.
        // For the added resource no Write was called, so its data must not be lost when the handle
        // moves away.
        Memory::HandleNode* first = file.GetByID(kStr, firstID, nullptr);
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_NE(first, h) << c.what << ": the first node reads its own copy";
        EXPECT_EQ(HandleBytes(first), (IffBytes{10, 11, 12, 13})) << c.what;
        ASSERT_EQ(file.Close(), 0) << c.what;

        ASSERT_EQ(file.Open(kPath), 0) << c.what;
        // The cast gives both list entries the same type, without which the loop's element type
        // could not be deduced. Reading both ids after a reopen shows that each has its own data
        // in the file.
        for (const int16_t stored : {firstID, int16_t(2)}) {
            Memory::HandleNode* back = file.GetByID(kStr, stored, nullptr);
            ASSERT_NE(back, nullptr) << c.what << ", id " << stored;
            EXPECT_EQ(HandleBytes(back), (IffBytes{10, 11, 12, 13})) << c.what << ", id " << stored;
        }
        EXPECT_EQ(file.Close(), 0) << c.what;
    }
}

}  // namespace
