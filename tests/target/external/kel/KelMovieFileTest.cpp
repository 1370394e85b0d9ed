// Movie files over images the movie writer builds: the version tag, the
// round trip through resolving and unresolving and what the host sees on
// the way, labels, imports and the lookups, and the images the checking
// walk refuses before anything changes.
#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"
#include "target/external/kel/source/Kel/KelActionDecode.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelMovieCheck.h"
#include "tests/target/external/kel/KelMovieFixture.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the host's slots were handed, in order. The n-th load answers
// handle hn; user data are the files' names.
struct MovieHost {
    // One text for each call. Loads and binds begin with the file's name, as in "main unit 1 =h0",
    // and frees begin with "free".
    static inline std::vector<std::string> sCalls;
    static inline uintptr_t sLoads = 0;

    // Also usable in the middle of a test to forget earlier calls. Handle numbers then start again
    // at h0, so a handle given out before can have the same name as a later one.
    static void Install()
    {
        sCalls.clear();
        sLoads = 0;
        // The lambdas capture nothing, which lets them convert to the plain function pointers the
        // slots hold. What they record therefore has to be static.
        gKelFuncs.pfnLoadRenderingUnit = [](void* user, int id) { return Load(user, "unit " + std::to_string(id)); };
        gKelFuncs.pfnLoadSound = [](void* user, int id, char* name) {
            return Load(user, "sound " + std::to_string(id) + " " + (name != nullptr ? name : "(none)"));
        };
        gKelFuncs.pfnLoadTexture = [](void* user, int id) { return Load(user, "texture " + std::to_string(id)); };
        gKelFuncs.pfnBindTexture = [](void* user, int id, void* texture) {
            sCalls.push_back(Name(user) + " bind " + std::to_string(id) + " " + Handle(texture));
        };
        // The free slots receive only the handle, so these entries cannot say which file it
        // belonged to.
        gKelFuncs.pfnFreeRenderingUnit = [](void* unit) { sCalls.push_back("free unit " + Handle(unit)); };
        gKelFuncs.pfnFreeSound = [](void* sound) { sCalls.push_back("free sound " + Handle(sound)); };
        gKelFuncs.pfnFreeTexture = [](void* texture) { sCalls.push_back("free texture " + Handle(texture)); };
    }

private:
    // Not zero, so that the first handle differs from the null pointer, which Handle writes as
    // "null".
    static constexpr uintptr_t kFirstHandle = 0x1000;
    static std::string Name(void* user) { return user != nullptr ? static_cast<const char*>(user) : "?"; }
    static std::string Handle(void* handle)
    {
        return handle != nullptr ? "h" + std::to_string(reinterpret_cast<uintptr_t>(handle) - kFirstHandle) : "null";
    }
    static void* Load(void* user, const std::string& what)
    {
        // A made-up address that this host never reads through. The count goes up after use, so
        // the first load answers h0.
        void* const handle = reinterpret_cast<void*>(kFirstHandle + sLoads++);
        sCalls.push_back(Name(user) + " " + what + " =" + Handle(handle));
        return handle;
    }
};

// Writable arrays with static lifetime: their addresses travel through the files as user data and
// come back to the host slots, where Name reads them as text.
char gMainName[] = "main";
char gLibName[] = "lib";

// Characters of every type. 0: the main timeline, "Go" on frames 1 and 3,
// a placement of 5 with an event action, an initialisation action of 5;
// 1 shape, 2 text, 3 sound exported as "first" and "last", 4 bitmap, 5
// sprite ("end" on frame 1), 6 font, 7 button, 8 morph, 9 static text,
// 10 none, 11 video, 12 imported "clip" of lib.kel, 13 sound with no
// export, 14 imported "gone" (which lib.kel does not export).
KelWriterMovie RichMovie()
{
    KelWriterMovie movie;
    movie.version = '8';
    KelWriterControl place = KelWriterControl::Place(1, 5);
    place.text = "inst";
    place.eventActions = std::vector<KelWriterEventAction>{{1, 0, "Push s:\"ev\"\n Pop"}};
    KelWriterControl sound;
    sound.eType = KelControlType_StartSound;
    sound.nValue = 3;
    // The Push with two items has to stay the first stream of the movie, because tests below swap,
    // redirect and damage its item array through stream 0.
    movie.characters[0].frames = {
        {KelWriterControl::DoAction("Push s:\"m\" i:1\n Pop\n Pop")},
        {KelWriterControl::Label("Go"), place},
        {KelWriterControl::InitAction(5, "Push i:7\n Pop"), sound},
        {KelWriterControl::Label("Go")},
    };
    // The order of the calls decides the character indices, which the exports, imports and tests
    // use as plain numbers. The returned reference is good only until the next character is added,
    // since the vector may move its elements then.
    auto add = [&](KelCharacterType type) -> KelWriterCharacter& {
        movie.characters.push_back(KelWriterCharacter::Of(type));
        return movie.characters.back();
    };
    add(KelCharacterType_Shape).rBounds = {0.0f, 0.0f, 10.0f, 20.0f};
    KelWriterCharacter& text = add(KelCharacterType_Text);
    text.initialText = "hi";
    text.variable = "v";
    add(KelCharacterType_Sound);
    add(KelCharacterType_Bitmap);
    add(KelCharacterType_Sprite).frames = {{KelWriterControl::DoAction("Push f:2.5\n Pop")},
                                           {KelWriterControl::Label("end")}};
    KelWriterCharacter& font = add(KelCharacterType_Font);
    font.name = "f";
    font.glyphs = {1, 4};
    KelWriterCharacter& button = add(KelCharacterType_Button);
    button.buttonRecords = {KelWriterButtonRecord{KelCharacterButtonRecordState_Up, 1, 1, {}, {}}};
    button.conditions = {{1, "Push b:1\n Pop"}};
    button.buttonSounds = std::array<int32_t, 4>{3, 0, 3, 0};
    button.hitTestVertices = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    button.hitTestIndices = {0, 1, 2};
    button.nHitTestTriangles = 1;
    KelWriterCharacter& morph = add(KelCharacterType_Morph);
    // 1 and 4 are the table indices of the shape and the bitmap added above.
    morph.nStart = 1;
    morph.nEnd = 4;
    add(KelCharacterType_StaticText).staticRecords = {
        KelWriterStaticTextRecord{6, {}, 0, 0, 1, {{{1, 10}}, {{4, 12}}}}};
    add(KelCharacterType_None);
    add(KelCharacterType_Video);
    // A default character leaves slot 12 empty until Link puts the import there. An import into a
    // slot the file fills itself is refused.
    movie.characters.emplace_back();
    add(KelCharacterType_Sound);
    movie.characters.emplace_back();
    // The sound has two export names so that a test can tell which of them the host is given.
    movie.exports = {{"first", 3}, {"last", 3}, {"tex", 4}, {"sprite", 5}};
    // Both imports name one file, and "gone" covers an import whose export does not exist.
    movie.imports = {{"lib.kel", "clip", 12}, {"lib.kel", "gone", 14}};
    return movie;
}

// lib.kel: a bitmap exported as "clip".
KelWriterMovie LibMovie()
{
    KelWriterMovie movie;
    // A new writer movie already has its main timeline at index 0, so the bitmap becomes character
    // 1, the index its export names.
    movie.characters.push_back(KelWriterCharacter::Of(KelCharacterType_Bitmap));
    movie.exports = {{"clip", 1}};
    return movie;
}

uint32_t Word(const std::vector<uint8_t>& bytes, uint32_t at)
{
    // Words in the image are big-endian whatever the machine's own byte order. The offset is not
    // checked, so callers pass one with four bytes left after it.
    return LoadBE32(bytes.data() + at);
}
void SetWord(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value)
{
    StoreBE32(bytes.data() + at, value);
}

template <class L, auto F>
uint32_t FieldOffset(uint32_t record)
{
    // Adds the member's offset in the stored layout to the start of the record. The result is a
    // place in the image, not the member's value.
    return record + kStoredFieldOf<L, F>.offset;
}

// Image offset of control n of frame f of character c's timeline.
uint32_t ControlOffset(const KelWrittenMovie& movie, int32_t c, int32_t f, int32_t n)
{
    // The timeline sits inside the character record at a fixed distance, so c has to be a
    // character that has one.
    const uint32_t timeline = movie.characters[size_t(c)] + kKelCharacterMovieOffset;
    const uint32_t frame = Word(movie.image, FieldOffset<KelMovieLayout, KelMovieLayout::aFrames>(timeline)) +
                           uint32_t(f) * KelFrameLayout::kStoredSize;
    // The frame holds the place of an array of four-byte offsets, and entry n of that array leads
    // to the control. Neither f nor n is compared with the stored counts.
    return Word(movie.image, Word(movie.image, FieldOffset<KelFrameLayout, KelFrameLayout::apControls>(frame)) + 4 * n);
}

// The image offset of the item array of the first instruction (a Push) of stream s.
uint32_t FirstItemArray(const KelWrittenMovie& movie, size_t s)
{
    KelInstruction push;
    EXPECT_TRUE(KelDecodeInstruction(movie.image.data(), uint32_t(movie.image.size()), movie.streams[s].offset, &push));
    // What comes back is the place of the apItems word. Callers read the array's offset from it
    // with Word, or overwrite it to move the array elsewhere.
    return FieldOffset<KelConstantPool, KelConstantPool::apItems>(push.nOperand);
}

class KelMovieFileTest : public KelRuntimeTest {
protected:
    void SetUp() override
    {
        KelRuntimeTest::SetUp();
        // Comes after the base set-up, and gives each test an empty call list and handles counted
        // from h0.
        MovieHost::Install();
    }
    void TearDown() override
    {
        // The files are closed and the fixture's reference to the library is dropped before the
        // base class tears down, so that neither outlives the runtime.
        files.CloseAll();
        lib = nullptr;
        KelRuntimeTest::TearDown();
    }

    // lib.kel listed by the loader and completed by the host, then the rich movie opened.
    KelFile& OpenWithLib(const KelWrittenMovie& rich)
    {
        KelWrittenMovie written = KelWriteForTest(LibMovie());
        // The library is listed and completed before the main movie is opened, so both imports
        // find it ready when the main movie resolves.
        lib = gpLoader->Load(OvStringC("lib.kel"));
        lib->SetState(KelFile::WaitingForData);
        // gLibName becomes the library's user data, which keeps its host calls apart from those
        // logged as "main".
        gpLoader->CompleteLoad(lib, written.image.data(), uint32_t(written.image.size()), written.constFile.data(),
                               uint32_t(written.constFile.size()), gLibName);
        EXPECT_TRUE(lib->IsResolved());
        // The main movie is only opened here. Tests call Resolve themselves, and some look at the
        // file before that.
        return files.Open(rich, gMainName);
    }

    KelMovieFiles files;
    KelSharedPtr<KelFile> lib;
};

TEST_F(KelMovieFileTest, TheVersionIsTheDigitAfterAColonAtByteEightAndSixOtherwise)
{
    // Both conditions are needed: "XX" has no colon and "8:" has the two the wrong way round, so
    // both fall back to 6.
    const struct {
        const char* bytes;
        int version;
    } cases[] = {{":8", 8}, {":3", 3}, {"XX", 6}, {"8:", 6}, {"\0\0", 6}};
    KelWrittenMovie written = KelWriteForTest(KelWriterMovie());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        written.image[8] = uint8_t(c.bytes[0]);
        written.image[9] = uint8_t(c.bytes[1]);
        KelFile& file = files.Open(written);
        // An instance made by hand with nothing but its character set is enough, since the version
        // is reached through the character's file.
        KelCharacterAnimationInst instance;
        instance.pCharacter = file.GetMainCharacter();
        EXPECT_EQ(instance.getSwfVersion(), c.version);
    }
    KelWriterMovie tagged;
    tagged.version = '7';
    EXPECT_EQ(files.Open(KelWriteForTest(tagged)).getSwfVersion(), 7) << "the writer's version mark";
    EXPECT_EQ(KelCharacterAnimationInst().getSwfVersion(), 6) << "an instance without a file";
    // Nine bytes end at index 8, the colon's place, so the digit at index 9 is outside the image.
    EXPECT_EQ(KelSwfVersionOfImage(written.image.data(), 9), 6) << "an image too short for the digit";
}

TEST_F(KelMovieFileTest, UnresolvingGivesTheStoredBytesBackAndTheFileResolvesAgain)
{
    const KelWrittenMovie written = KelWriteForTest(RichMovie());
    KelFile& file = OpenWithLib(written);
    // The second round starts from the bytes that the first Unresolve put back, which shows they
    // are complete enough to resolve again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(file.Resolve());
        EXPECT_FALSE(file.Resolve()) << "resolved already";
        // The items are "m" and 1 from frame 0, then "ev", 7, 2.5 and the button's true, which
        // makes six.
        EXPECT_EQ(file.GetItems().GetCount(), 6u) << "one value per item of the six streams";
        // Linking fills the import slots, so the comparison below also covers putting those back.
        file.Link();
        file.Unresolve();
        EXPECT_EQ(std::vector<uint8_t>(file.GetImage(), file.GetImage() + file.GetImageSize()), written.image);
        EXPECT_EQ(file.GetItems().GetCount(), 0u);
    }
}

TEST_F(KelMovieFileTest, UnresolvingWritesTheStoredFormOfEveryRunTimeSlot)
{
    const KelWrittenMovie written = KelWriteForTest(RichMovie());
    using A = KelCharacterAnimationLayout;
    const uint32_t main = written.characters[0];
    const uint32_t importsAt = Word(written.image, FieldOffset<A, A::aImports>(main));
    // Whatever the run-time slots held before, and constants out of walk
    // order: the first stream's two items swapped with their constants.
    KelWrittenMovie input = written;
    // From here on, words that resolving fills at run time get other values before the file is
    // opened. If Unresolve merely kept what it had read, these values would turn up in the
    // comparison.
    SetWord(input.image, FieldOffset<KelCharacterLayout, KelCharacterLayout::pParentAnim>(written.characters[5]), 0);
    SetWord(input.image, FieldOffset<KelCharacterShapeLayout, KelCharacterShapeLayout::zID>(written.characters[1]),
            0xDEAD);
    SetWord(input.image, FieldOffset<KelCharacterSoundLayout, KelCharacterSoundLayout::zID>(written.characters[3]), 77);
    // Character 4 is the bitmap. Its handle is reached through the sound layout, so the bitmap
    // record has to keep its handle at the same place.
    SetWord(input.image, FieldOffset<KelCharacterSoundLayout, KelCharacterSoundLayout::zID>(written.characters[4]), 78);
    SetWord(input.image,
            FieldOffset<KelMovieLayout, KelMovieLayout::phLabels>(written.characters[5] + kKelCharacterMovieOffset), 9);
    SetWord(input.image, FieldOffset<A, A::nCurrentConstantIndex>(main), 4);
    SetWord(input.image, FieldOffset<KelImportLayout, KelImportLayout::file>(importsAt), 0x55);
    const uint32_t items = Word(written.image, FirstItemArray(written, 0));
    // The two items now name constants 1 and 0 in place of 0 and 1.
    SetWord(input.image, items, 1);
    SetWord(input.image, items + 4, 0);
    const uint32_t table = Word(written.constFile, 28);
    // Swapping the first two constants, eight bytes each, undoes the change of meaning: the first
    // item still stands for "m" and the second for 1. Only the numbering is out of order.
    for (uint32_t i = 0; i < 8; ++i) std::swap(input.constFile[table + i], input.constFile[table + 8 + i]);

    KelFile& file = OpenWithLib(input);
    ASSERT_TRUE(file.Resolve());
    file.Link();
    file.Unresolve();
    // Compared with the writer's image and not with the changed input: the items come back as 0
    // and 1 in walk order, although the input held 1 and 0.
    EXPECT_EQ(std::vector<uint8_t>(file.GetImage(), file.GetImage() + file.GetImageSize()), written.image)
        << "own indices, 0x09876543, zeros and the running counter";
}

TEST_F(KelMovieFileTest, AFunctionsDictionarySlotIsWrittenNotReadSoAMovieDefiningFunctionsResolves)
{
    KelWriterMovie movie;
    movie.characters[0].frames = {
        {KelWriterControl::DoAction(" DefineFunction f (a)\n Push s:\"a\"\n GetVariable\n Return\n EndFunction\n"
                                    " DefineFunction2 g 0 (r1 b)\n EndFunction\n Push i:1\n Pop")}};
    const KelWrittenMovie written = KelWriteForTest(movie);
    KelInstruction first, second;
    ASSERT_TRUE(KelDecodeInstruction(written.image.data(), uint32_t(written.image.size()), written.streams[0].offset,
                                     &first));
    ASSERT_EQ(first.eOperand, KelOperand::DefineFunction);
    // The walk continues after the header of f, one instruction at a time, until it decodes the
    // definition of g. A failed decode ends the test, so the loop cannot run on past the stream.
    uint32_t at = first.nNext;
    for (KelInstruction body; second.eOperand != KelOperand::DefineFunction2; at = body.nNext) {
        ASSERT_TRUE(KelDecodeInstruction(written.image.data(), uint32_t(written.image.size()), at, &body));
        second = body;
    }

    KelFile& file = files.Open(written, gMainName);
    std::vector<KelWrittenRange> ranges;
    // The check is run by itself to get the list of ranges that resolving will write. Resolve is
    // called only after that list has been examined.
    ASSERT_TRUE(
        KelCheckMovieImage(ELoadedBlock{file.GetImage(), file.GetImageSize(), 0}, file.GetConstFile(), &ranges));
    const auto written8At = [&](uint32_t offset) {
        // Offset and size must both match, so a larger range that happens to cover the slot does
        // not count.
        return std::any_of(ranges.begin(), ranges.end(),
                           [&](const KelWrittenRange& r) { return r.nOffset == offset && r.nSize == 8; });
    };
    EXPECT_TRUE(written8At(first.nOperand + KelAction_DefineFunction::kConstantPoolOffset));
    EXPECT_TRUE(written8At(second.nOperand + KelAction_DefineFunction2::kConstantPoolOffset));
    ASSERT_TRUE(file.Resolve());
    file.Unresolve();
    EXPECT_EQ(std::vector<uint8_t>(file.GetImage(), file.GetImage() + file.GetImageSize()), written.image)
        << "the dictionary slots get their markers back";
}

TEST_F(KelMovieFileTest, TheHostLoadsByIndexBindsEveryBitmapAndFreesTheHandles)
{
    KelFile& file = OpenWithLib(KelWriteForTest(RichMovie()));
    // Opening the library has already made host calls. Installing again drops those and makes the
    // main movie's first handle h0.
    MovieHost::Install();
    ASSERT_TRUE(file.Resolve());
    // Loads follow the character order 1, 3, 4, 13, and the import slots 12 and 14 load nothing.
    // Of the sound's two export names the later one is passed, and a sound without an export gets
    // a null name.
    EXPECT_EQ(MovieHost::sCalls, (std::vector<std::string>{"main unit 1 =h0", "main sound 3 last =h1",
                                                           "main texture 4 =h2", "main sound 13 (none) =h3"}));
    EXPECT_EQ(file.GetSide().importFiles, (std::vector<KelSharedPtr<KelFile>>{lib, lib})) << "one file for both imports";

    MovieHost::sCalls.clear();
    file.Link();
    // The lib's bitmap was loaded as h0 before this test's handles were counted again.
    EXPECT_EQ(MovieHost::sCalls, (std::vector<std::string>{"main bind 4 h2", "main bind 12 h0"}));

    MovieHost::sCalls.clear();
    file.Unresolve();
    // Four frees answer the four loads in the same order. The library's texture that was bound for
    // slot 12 is not freed along with this file.
    EXPECT_EQ(MovieHost::sCalls,
              (std::vector<std::string>{"free unit h0", "free sound h1", "free texture h2", "free sound h3"}));
    file.Unresolve();
    EXPECT_EQ(MovieHost::sCalls.size(), 4u) << "nothing twice";
}

TEST_F(KelMovieFileTest, LabelsImportsAndLookups)
{
    KelFile& file = OpenWithLib(KelWriteForTest(RichMovie()));
    // This view and the next are taken before Resolve and used after it, so they have to see the
    // file's present state and not a copy of it.
    const KelCharacterAnimation animation = file.GetMainCharacter().GetAnimation();
    const KelMovie timeline = file.GetMainCharacter().GetMovie();
    // "go" and "END" differ in case from the stored "Go" and "end", because label lookup ignores
    // case. Export names, checked further down, do not.
    const OvStringC go("go"), none("none"), end("END");
    EXPECT_EQ(timeline.labelToFrame(&go), -1) << "no label table before resolving";
    ASSERT_TRUE(file.Resolve());
    EXPECT_EQ(timeline.labelToFrame(&go), 3) << "the later of two equal labels";
    EXPECT_EQ(timeline.labelToFrame(&none), -1);
    // Each timeline has its own labels: "end" belongs to sprite 5, on its second frame, which is
    // number 1.
    EXPECT_EQ(animation.GetCharacter(5).GetMovie().labelToFrame(&end), 1);

    EXPECT_TRUE(animation.GetCharacter(12).IsNull()) << "imports fill their slots when linked";
    file.Link();
    const KelCharacter imported = animation.GetCharacter(12);
    EXPECT_EQ(imported, lib->FindExport("clip"));
    // Linking does not copy the character into this movie: its file and its parent animation are
    // still the library's.
    EXPECT_EQ(imported.File(), lib.get());
    EXPECT_EQ(imported.GetParentAnim(), lib->GetMainCharacter());
    EXPECT_TRUE(animation.GetCharacter(14).IsNull()) << "a missing export leaves the slot empty";

    // The answer is the position in the import list and not a yes or no. The first import
    // therefore gives 0, and -1 means that the slot is not imported.
    EXPECT_EQ(animation.IsImport(12), 0);
    EXPECT_EQ(animation.IsImport(14), 1);
    EXPECT_EQ(animation.IsImport(3), -1);
    // Import 0 is character 1 within lib.kel. Import 1 has no matching export and import 2 is past
    // the end of the list, and both answer -1.
    EXPECT_EQ(animation.GetIDFromImportFile(0), 1);
    EXPECT_EQ(animation.GetIDFromImportFile(1), -1);
    EXPECT_EQ(animation.GetIDFromImportFile(2), -1);
    EXPECT_EQ(animation.UnmapCharacter(animation.GetCharacter(5)), 5);
    // The answer is the slot in this movie's table, 12, and not the character's index 1 in its own
    // file.
    EXPECT_EQ(animation.UnmapCharacter(imported), 12);
    EXPECT_EQ(animation.UnmapCharacter(lib->GetMainCharacter()), -1);
    EXPECT_EQ(file.FindExport("first"), animation.GetCharacter(3));
    EXPECT_TRUE(file.FindExport("LAST").IsNull()) << "export names are exact";

    // A marked class-definition export keeps its index and is still found.
    file.MarkClassExportDone(2);
    EXPECT_EQ(file.FindExport("tex"), animation.GetCharacter(4));
    EXPECT_EQ(animation.GetExportID(2), 4);

    // A record the runtime makes itself finds its movie through the file it carries.
    TStoredRecord<KelCharacterLayout> made;
    made.Set<KelCharacterLayout::eType>(KelCharacterType_Sprite);
    EXPECT_EQ(KelCharacter(made.Bytes(), &file, -1).GetParentAnim(), file.GetMainCharacter());
}

TEST_F(KelMovieFileTest, ABadImageIsRefusedUntouchedWithoutAHostCall)
{
    const KelWrittenMovie written = KelWriteForTest(RichMovie());
    using A = KelCharacterAnimationLayout;
    const uint32_t main = written.characters[0];
    const uint32_t size = uint32_t(written.image.size());
    // These offsets are worked out once from the unchanged image. They stay right for every case,
    // because each starts from a copy and changes words in place or adds bytes at the end.
    const uint32_t table = Word(written.image, FieldOffset<A, A::apCharacters>(main));
    const uint32_t exportsAt = Word(written.image, FieldOffset<A, A::aExports>(main));
    const uint32_t importsAt = Word(written.image, FieldOffset<A, A::aImports>(main));
    // The first word of a frame is its control count and the word at +4 leads to its controls. The
    // cases below overwrite either the count or what that word leads to.
    const uint32_t mainFrames =
        Word(written.image, FieldOffset<KelMovieLayout, KelMovieLayout::aFrames>(main + kKelCharacterMovieOffset));
    using Mutation = std::function<void(KelWrittenMovie&)>;
    const struct {
        const char* name;
        Mutation mutate;
    } cases[] = {
        {"the character table runs past the end",
         [&](KelWrittenMovie& m) { SetWord(m.image, FieldOffset<A, A::nCharacters>(main), size); }},
        {"a negative control count", [&](KelWrittenMovie& m) { SetWord(m.image, mainFrames, uint32_t(-1)); }},
        {"a control past the end",
         [&](KelWrittenMovie& m) { SetWord(m.image, Word(m.image, mainFrames + 4), size - 16); }},
        {"an export index past the table", [&](KelWrittenMovie& m) { SetWord(m.image, exportsAt + 4, 15); }},
        {"a morph index past the table",
         [&](KelWrittenMovie& m) {
             // The table has 15 characters, numbered 0 to 14, so 15 is the first index outside it.
             SetWord(m.image,
                     FieldOffset<KelCharacterMorphLayout, KelCharacterMorphLayout::pEndCharacter>(m.characters[8]), 15);
         }},
        {"an unterminated label",
         [&](KelWrittenMovie& m) {
             // The label is pointed at four letters added at the old end of the image. No zero
             // byte follows them, so the text would run past the end.
             m.image.insert(m.image.end(), {'a', 'b', 'c', 'd'});
             SetWord(m.image, ControlOffset(m, 0, 1, 0) + 4, size);
         }},
        {"a stream whose item names no constant",
         [&](KelWrittenMovie& m) { SetWord(m.image, Word(m.image, FirstItemArray(m, 0)), 999); }},
        {"an item array over a record the walks read",
         [&](KelWrittenMovie& m) { SetWord(m.image, FirstItemArray(m, 0), m.characters[1] + 8); }},
        {"an export table over a shape's host handle",
         [&](KelWrittenMovie& m) {
             // Resolving writes the shape's handle, so an export table lying there would change
             // while it is in use. The check refuses such an overlap.
             SetWord(m.image, FieldOffset<A, A::aExports>(main),
                     FieldOffset<KelCharacterShapeLayout, KelCharacterShapeLayout::zID>(m.characters[1]));
         }},
        {"the main character is no animation", [&](KelWrittenMovie& m) { SetWord(m.constFile, 20, m.characters[1]); }},
        {"the main character lies outside the image", [&](KelWrittenMovie& m) { SetWord(m.constFile, 20, size); }},
        {"the table's first slot is not the main character",
         [&](KelWrittenMovie& m) { SetWord(m.image, table, m.characters[5]); }},
        {"two slots name one character",
         [&](KelWrittenMovie& m) { SetWord(m.image, table + 4 * 13, m.characters[3]); }},
        {"an import fills a slot the file fills", [&](KelWrittenMovie& m) { SetWord(m.image, importsAt + 8, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelWrittenMovie bad = written;
        c.mutate(bad);
        KelFile& file = files.Open(bad, gMainName);
        // Cleared after the file is opened, so that the list shows only what Resolve does.
        MovieHost::sCalls.clear();
        EXPECT_FALSE(file.Resolve());
        EXPECT_FALSE(file.IsResolved());
        // The expected bytes are those of the damaged copy: a refusal must leave the image as it
        // was loaded, its bad word included.
        EXPECT_EQ(std::vector<uint8_t>(file.GetImage(), file.GetImage() + file.GetImageSize()), bad.image);
        EXPECT_TRUE(MovieHost::sCalls.empty());
        // This test opens no library, so the name could be listed only if Resolve had asked for
        // the import.
        EXPECT_FALSE(gpLoader->findFile(OvStringC("lib.kel"))) << "no import was queued";
        EXPECT_EQ(file.GetItems().GetCount(), 0u);
    }
    // The unchanged image passes, so each refusal above came from its one change.
    EXPECT_TRUE(files.Open(written, gMainName).Resolve());
}

TEST_F(KelMovieFileTest, AStreamRefusedAfterTheCheckRollsTheStreamPassBack)
{
    // The first stream's two item slots are 8 bytes added at the image's
    // end; the second stream's URL is the empty text in their last byte.
    // The check passes, but preparing the first stream writes handle 1 over
    // that byte, so the second stream's text is no longer terminated.
    KelWriterMovie movie;
    // The label gives the file something to enter in its label table, which must be empty again
    // after the refusal.
    movie.characters[0].frames = {
        {KelWriterControl::Label("a"), KelWriterControl::DoAction("Push i:1 i:2\n Pop\n Pop")},
        {KelWriterControl::DoAction("GetUrl \"u\" \"w\"")}};
    // The shape would make the host load a rendering unit, so the empty call list at the end shows
    // that the refusal came before any load.
    movie.characters.push_back(KelWriterCharacter::Of(KelCharacterType_Shape));
    KelWrittenMovie written = KelWriteForTest(movie);
    const uint32_t end = uint32_t(written.image.size());
    // The added bytes are zero, so both item slots name constant 0, which exists, and the last
    // byte can serve as an empty text.
    written.image.resize(end + 8, 0);
    SetWord(written.image, FirstItemArray(written, 0), end);
    KelInstruction getUrl;
    ASSERT_TRUE(
        KelDecodeInstruction(written.image.data(), uint32_t(written.image.size()), written.streams[1].offset, &getUrl));
    // end + 7 is the last byte of the second item slot. Words are big-endian, so the low byte of
    // that item's handle, 1, lands exactly there.
    SetWord(written.image, getUrl.nOperand, end + 7);

    KelFile& file = files.Open(written, gMainName);
    std::vector<KelWrittenRange> ranges;
    // The check has to pass here. Otherwise the refusal below would come from the check and the
    // rollback would not be tested.
    ASSERT_TRUE(
        KelCheckMovieImage(ELoadedBlock{file.GetImage(), file.GetImageSize(), 0}, file.GetConstFile(), &ranges));
    MovieHost::sCalls.clear();
    EXPECT_FALSE(file.Resolve());
    // The slots of the first stream had already been written when the second failed, so equal
    // bytes mean that those writes were undone.
    EXPECT_EQ(std::vector<uint8_t>(file.GetImage(), file.GetImage() + file.GetImageSize()), written.image);
    EXPECT_EQ(file.GetItems().GetCount(), 0u);
    EXPECT_TRUE(file.GetSide().labels.empty());
    EXPECT_TRUE(MovieHost::sCalls.empty());
}

}  // namespace
