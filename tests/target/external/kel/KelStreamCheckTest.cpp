// The checking walk before preparation: each kind of bad stream or bad
// ".const" file is refused with nothing changed, so no walk and no handler
// reads outside the image or the file.
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelConstFile.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "tests/target/external/kel/KelListingFixture.h"

#include <functional>

namespace {

using KelStreamCheckTest = KelListingTest;

// Words in the image and in the .const file are big-endian. The offset is in bytes and is not
// checked, so the caller must leave four bytes after it.
void SetWord(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value)
{
    StoreBE32(bytes.data() + offset, value);
}

// Reads back what SetWord writes, so a patch can follow an array offset stored in the image to the
// slots themselves.
uint32_t GetWord(const std::vector<uint8_t>& bytes, uint32_t offset)
{
    return LoadBE32(bytes.data() + offset);
}

// Checks the shape table in both directions. Code 0x16 lies in a listed range and must be out of
// the set; 0x04 lies in none and must be in it. Adding or removing an opcode therefore means
// editing the ranges here as well as the table.
TEST_F(KelStreamCheckTest, TheSetIsEveryCodeButTheUnlistedOnes)
{
    // The codes that are not part of the set, as ranges.
    const std::pair<int, int> outside[] = {
        {0x01, 0x03}, {0x16, 0x16}, {0x19, 0x1B}, {0x1E, 0x1F}, {0x2D, 0x2F}, {0x38, 0x39}, {0x57, 0x57}, {0x5F, 0x5F},
        {0x68, 0x68}, {0x6A, 0x6F}, {0x77, 0x80}, {0x82, 0x82}, {0x84, 0x86}, {0x89, 0x89}, {0x8D, 0x8D}, {0x90, 0x93},
        {0x95, 0x95}, {0x97, 0x98}, {0x9C, 0x9C}, {0xA0, 0xA0}, {0xA8, 0xAD}, {0xB9, 0xFF},
    };
    for (int code = 0; code < 256; ++code) {
        bool listedOutside = false;
        // Both ends of a range count, so a pair such as 0x57, 0x57 excludes a single code.
        for (const auto& [first, last] : outside) listedOutside = listedOutside || (code >= first && code <= last);
        EXPECT_EQ(kKelActionShapes[code].bInSet, !listedOutside) << "code " << code;
    }
}

// Each row assembles a listing, damages it in one place and expects Resolve to refuse it with the
// image, counter and item table as they were. A row with an empty patch has a listing that is
// already bad as written.
TEST_F(KelStreamCheckTest, EachCheckRefusesItsCaseAndChangesNothing)
{
    using Patch = std::function<void(KelAssembly&)>;
    // Stream "main"'s instruction 0 is the one the patch aims at.
    const auto operand = [](const KelAssembly& a) { return OperandOffset(a, "main", 0); };
    // Patches write to raw operand offsets, so they depend on the record layouts: a Push holds its
    // item count at 0 and its array's offset at 4. Lengths are chosen to miss by little. PushDWord
    // takes five bytes, one for the code and four for the value, so a body length of 4 ends inside
    // it, while a length of 2 over a one-byte Push1 takes in the End byte.
    const struct {
        const char* what;
        const char* listing;
        Patch patch;
    } cases[] = {
        {"an opcode outside the set", ".stream main\n Push1\n .bytes 0x01\n End\n", {}},
        {"no End before the image ends", ".stream main\n Push1\n Pop\n", {}},
        {"a record running past the image", ".stream main\n .bytes 0x8F 0x00\n", {}},
        {"an item array outside the image", ".stream main\n Push i:1\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a) + 4, 0x1000); }},
        {"an item array running past the image", ".stream main\n Push i:1\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a), 2); }},
        {"two item arrays sharing a slot", ".stream main\n Push i:1 i:2\n Push i:3\n End\n",
         [&](KelAssembly& a) {
             // Moves the second Push's array onto slot 1 of the first. With the first array at
             // 0x20, its slots are at 0x20 and 0x24, and the second array now starts at 0x24.
             const uint32_t second = OperandOffset(a, "main", 1);
             SetWord(a.image, second + 4, GetWord(a.image, operand(a) + 4) + 4);
             // The shared slot gets index 0, which is a valid constant, so the overlap is the one
             // thing left to refuse.
             SetWord(a.image, GetWord(a.image, second + 4), 0);
         }},
        {"a negative item count", ".stream main\n Push i:1\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a), uint32_t(-1)); }},
        {"an item index past the constants", ".stream main\n Push i:1\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, GetWord(a.image, operand(a) + 4), 1); }},
        {"a constant of no item kind", ".stream main\n Push i:1\n End\n",
         [](KelAssembly& a) { SetWord(a.constFile, KelConstFileHeader::kStoredSize, 2); }},
        {"a string constant unterminated in the file", ".stream main\n Push s:\"x\"\n End\n",
         [](KelAssembly& a) { a.constFile.pop_back(); }},
        {"a string constant at offset 0", ".stream main\n Push s:\"x\"\n End\n",
         [](KelAssembly& a) { SetWord(a.constFile, KelConstFileHeader::kStoredSize + 4, 0); }},
        {"a constant table running past the file", ".stream main\n Push i:1\n End\n",
         [](KelAssembly& a) { SetWord(a.constFile, 24, 1000); }},
        {"a .const file shorter than its header", ".stream main\n Push i:1\n End\n",
         [](KelAssembly& a) { a.constFile.resize(31); }},
        {"a text pointer outside the image", ".stream main\n PushString \"a\"\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a), 0x1000); }},
        // PushString at 0 whose text at 9 runs to the image's end unterminated.
        {"a text unterminated in the image", ".stream main\n .bytes 0xA1 0 0 0 0 0 0 9 0 0x41 0x42 0x43\n", {}},
        {"a second GetUrl text outside the image", ".stream main\n GetUrl \"u\" \"w\"\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a) + 4, 0x1000); }},
        {"a parameter array outside the image", ".stream main\n DefineFunction f (a)\n EndFunction\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a) + 8, 0x1000); }},
        {"a negative parameter count", ".stream main\n DefineFunction2 f 0 (a)\n EndFunction\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a) + 4, uint32_t(-1)); }},
        {"a parameter name outside the image", ".stream main\n DefineFunction2 f 0 (r1 a)\n EndFunction\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, GetWord(a.image, operand(a) + 12) + 4, 0x1000); }},
        {"a function name outside the image", ".stream main\n DefineFunction f ()\n EndFunction\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a), 0x1000); }},
        {"a branch into an instruction", ".stream main\n BranchAlways there\nthere:\n PushDWord 7\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a), 1); }},
        {"a branch before the stream", ".stream main\n BranchAlways there\nthere:\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a), uint32_t(-9)); }},
        {"a branch into another stream", ".stream main\n BranchIfTrue there\n End\n.stream other\nthere:\n End\n", {}},
        {"a with-block ending inside an instruction", ".stream main\n With there\n PushDWord 7\nthere:\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a), 2); }},
        {"a body ending inside an instruction",
         ".stream main\n DefineFunction f ()\n PushDWord 7\n EndFunction\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a) + 12, 4); }},
        {"a body running past the End byte", ".stream main\n DefineFunction f ()\n Push1\n EndFunction\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a) + 12, 2); }},
        {"a try block ending inside an instruction",
         ".stream main\n Try finally\n PushDWord 7\n Finally\n EndTry\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a), 3); }},
        {"a finally block running past the End byte", ".stream main\n Try finally\n Finally\n Pop\n EndTry\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a) + 8, 2); }},
        {"a caught name outside the image", ".stream main\n Try catch e\n Catch\n EndTry\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, operand(a) + 16, 0x1000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Assembled anew for each row, so one row's patch cannot reach the next.
        KelAssembly assembly = Assemble(c.listing);
        // An empty std::function tests false, and calling one would throw, so rows without a patch
        // skip this.
        if (c.patch) c.patch(assembly);
        KelLoadedImage& movie = Load(assembly);
        // The preparing walk drains the pending list as it starts. An unchanged drain count
        // therefore shows that the refusal came from the check and not from a walk that had
        // already begun.
        const uint32_t drains = gpValuesToRelease->GetDrainCount();
        EXPECT_FALSE(movie.Resolve());
        EXPECT_EQ(movie.ResolvedStreams(), 0u);
        EXPECT_EQ(movie.Counter(), 0);
        // The comparison is with the patched image, which is what was loaded.
        EXPECT_EQ(movie.Copy(), assembly.image);
        EXPECT_EQ(movie.Items().GetCount(), 0u);
        EXPECT_EQ(gpValuesToRelease->GetDrainCount(), drains) << "the walk did not start";
    }
}

// The stream needs two handles. From INT32_MAX - 1 the count would pass the largest int,
// kMaxCapacity is tried as the limit of the item table, and -1 is no handle at all.
TEST_F(KelStreamCheckTest, ACounterNoHandleCanHoldIsRefused)
{
    const KelAssembly assembly = Assemble(".stream main\n Push i:1 i:2\n End\n");
    KelLoadedImage& movie = Load(assembly);
    // The interpreter is called directly here because the test has to choose the starting counter
    // itself.
    const KelConstFile file(assembly.constFile.data(), uint32_t(assembly.constFile.size()));
    for (const int start : {INT32_MAX - 1, int(KelItemTable::kMaxCapacity), -1}) {
        int counter = start;
        EXPECT_FALSE(KelActionInterpreter::resolveStream(movie.Bytes(), movie.Bytes(), &file, &counter)) << start;
        EXPECT_EQ(counter, start);
        // A capacity of 0 shows that the refusal came before any room was reserved in the item
        // table.
        EXPECT_EQ(movie.Items().GetCapacity(), 0u);
    }
}

// Changes one argument of a good call at a time and ends with the good call itself, so each
// refusal is down to the argument that was changed.
TEST_F(KelStreamCheckTest, OnlyAStreamOfAnEnteredImageFromItsStartIsPrepared)
{
    const KelAssembly assembly = Assemble(".stream main\n Push1\n End\n");
    KelLoadedImage& movie = Load(assembly);
    const KelConstFile file(assembly.constFile.data(), uint32_t(assembly.constFile.size()));
    int counter = 0;
    // The same bytes at another address. An image is known by where it was entered and not by what
    // it holds, so the copy is refused.
    std::vector<uint8_t> loose = assembly.image;
    EXPECT_FALSE(KelActionInterpreter::resolveStream(loose.data(), loose.data(), &file, &counter)) << "not entered";
    // One byte in lies the End of this stream, which would be a complete stream by itself, so the
    // refusal is about the base address.
    EXPECT_FALSE(KelActionInterpreter::resolveStream(movie.Bytes() + 1, movie.Bytes() + 1, &file, &counter))
        << "pBase is not the image's start";
    EXPECT_FALSE(KelActionInterpreter::resolveStream(movie.Bytes(), movie.Bytes(), nullptr, &counter));
    EXPECT_FALSE(KelActionInterpreter::resolveStream(movie.Bytes(), movie.Bytes(), &file, nullptr));
    EXPECT_TRUE(KelActionInterpreter::resolveStream(movie.Bytes(), movie.Bytes(), &file, &counter));
    // Unpreparing keeps its own running count from the movie's start, so it is given 0 again.
    counter = 0;
    EXPECT_TRUE(KelActionInterpreter::unresolveStream(movie.Bytes(), movie.Bytes(), &counter));
}

// Unpreparing checks without the .const file: what the slots hold is not
// looked at, only where they lie. Preparing writes every slot, so no slot may
// lie where a walk or a handler reads.
TEST_F(KelStreamCheckTest, UnpreparingChecksTheStreamTooAndSlotsLieApartFromWhatIsRead)
{
    // In the overlap rows instruction 1 is the Push whose array gets moved, and instruction 0 owns
    // the bytes it is moved onto. The row about the stream's own code has one Push and uses
    // instruction 0 for both.
    const auto second = [](const KelAssembly& a) { return OperandOffset(a, "main", 1); };
    const struct {
        const char* what;
        const char* listing;
        std::function<void(KelAssembly&)> patch;
    } cases[] = {
        {"an opcode outside the set", ".stream main\n Push1\n .bytes 0x02\n End\n", {}},
        {"an item array over the stream's own code", ".stream main\n Push i:1\n End\n",
         [](KelAssembly& a) { SetWord(a.image, OperandOffset(a, "main", 0) + 4, OperandOffset(a, "main", 0)); }},
        {"an item array over a text the stream reads", ".stream main\n PushString \"abcdefgh\"\n Push i:1\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, second(a) + 4, GetWord(a.image, OperandOffset(a, "main", 0)) + 4); }},
        {"an item array over a parameter array", ".stream main\n DefineFunction f (a)\n EndFunction\n Push i:1\n End\n",
         [&](KelAssembly& a) { SetWord(a.image, second(a) + 4, GetWord(a.image, OperandOffset(a, "main", 0) + 8)); }},
        {"two item arrays overlapping", ".stream main\n Push i:1 i:2\n Push i:3\n End\n",
         [&](KelAssembly& a) {
             // Two bytes on, not a whole slot. If the first array covers bytes 0 to 7, the second
             // now covers 2 to 5, so the check has to compare byte ranges; comparing slot
             // addresses for equality would miss this.
             SetWord(a.image, second(a) + 4, GetWord(a.image, OperandOffset(a, "main", 0) + 4) + 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KelAssembly assembly = Assemble(c.listing);
        if (c.patch) c.patch(assembly);
        // The image goes straight to unpreparing without having been prepared, since the check has
        // to come before any slot is written in that direction too.
        KelLoadedImage& movie = Load(assembly);
        int counter = 0;
        EXPECT_FALSE(KelActionInterpreter::unresolveStream(movie.Bytes(), movie.Bytes(), &counter));
        EXPECT_EQ(counter, 0);
        // Unpreparing rewrites slots, so an unchanged image shows that none was touched before the
        // refusal.
        EXPECT_EQ(movie.Copy(), assembly.image);
    }
}

}  // namespace
