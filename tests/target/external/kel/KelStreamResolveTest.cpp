// Preparing and unpreparing assembled streams: items become values in the
// movie's item table under the running counter, and the image reads the
// same afterwards (a walk-order file never changes at all).
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelLookup.h"
#include "target/external/kel/source/Kel/KelValue/KelRegister.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"
#include "tests/target/external/kel/KelListingFixture.h"

#include <bit>
#include <string>

namespace {

using KelStreamResolveTest = KelListingTest;

// Reads a big-endian word through a raw pointer, so the same helper serves an assembled image and
// a loaded one.
uint32_t WordAt(const uint8_t* bytes, uint32_t offset)
{
    return LoadBE32(bytes + offset);
}

// The item slots of the pool operand at `pool`.
std::vector<uint32_t> SlotsOf(const uint8_t* image, uint32_t pool)
{
    // The operand is a count followed by the array's offset from the image start, and slots are
    // four bytes apart. A count of 3 with the array at 0x20 reads 0x20, 0x24 and 0x28. What comes
    // back are constant indices before preparing and item handles after it.
    std::vector<uint32_t> slots;
    const uint32_t array = WordAt(image, pool + 4);
    for (uint32_t i = 0; i < WordAt(image, pool); ++i) slots.push_back(WordAt(image, array + 4 * i));
    return slots;
}

// The smallest stream there is, a single zero byte. It has no items, so the counter must not move.
TEST_F(KelStreamResolveTest, AStreamThatIsOnlyEndPreparesAndUnpreparesToItself)
{
    const KelAssembly assembly = Assemble(".stream main\n End\n");
    ASSERT_EQ(assembly.image, std::vector<uint8_t>{0x00});
    KelLoadedImage& movie = Load(assembly);
    ASSERT_TRUE(movie.Resolve());
    EXPECT_EQ(movie.Copy(), assembly.image);
    EXPECT_EQ(movie.Counter(), 0);
    ASSERT_TRUE(movie.Unresolve());
    EXPECT_EQ(movie.Copy(), assembly.image);
}

// A push reads a register item's number beside the item: it follows the
// item through growth, Take and an empty or unknown handle, and a number
// of -1 is a register's like any other.
TEST_F(KelStreamResolveTest, TheItemTableKeepsEachRegisterItemsNumberBesideIt)
{
    KelItemTable table;
    auto* const five = new KelRegister(5);
    auto* const minusOne = new KelRegister(-1);
    KelValue* const number = KelInteger::Create(5);
    // The table takes over one reference per item, so the test adds it before storing. The casts
    // give the list a single element type.
    for (KelValue* value : {static_cast<KelValue*>(five), static_cast<KelValue*>(minusOne), number}) value->AddRef();
    ASSERT_TRUE(table.Reserve(2));
    table.Set(0, five);
    table.Set(1, number);
    // Growing from 2 to 40 moves the table on while handle 0 is filled, so the register number
    // must move along with its item.
    ASSERT_TRUE(table.Reserve(40));
    table.Set(39, minusOne);
    EXPECT_EQ(table.RegisterAt(0), 5);
    // The integer's value is 5, the same as the first register's number, so an answer of 5 here
    // would mean the kind of item was ignored.
    EXPECT_EQ(table.RegisterAt(1), KelItemTable::kNotARegister);
    EXPECT_EQ(table.RegisterAt(2), KelItemTable::kNotARegister) << "empty";
    // Because -1 is a real answer, kNotARegister has to be some other value.
    EXPECT_EQ(table.RegisterAt(39), -1);
    EXPECT_EQ(table.RegisterAt(40), KelItemTable::kNotARegister) << "unknown";
    // Take empties the handle and hands its reference to the caller, which is why five is released
    // by hand below while ReleaseAll deals with the rest.
    EXPECT_EQ(table.Take(0), five);
    EXPECT_EQ(table.RegisterAt(0), KelItemTable::kNotARegister);
    five->Release();
    table.ReleaseAll();
}

// A push list reads each item as decoded when it was stored: a constant as
// its stack word (a number held in place, anything else by its address), a
// register or lookup item as the number it names; an empty, taken or
// unknown handle pushes the undefined value.
TEST_F(KelStreamResolveTest, TheItemTableDecodesEachItemIntoWhatItsPushPushes)
{
    KelItemTable table;
    // Held as preparing holds them: the interned text by its pool use, the rest by a reference.
    KelValue* const values[] = {KelInteger::Create(7), StringPool::GetFromPool("x"), new KelLookup(3),
                                new KelRegister(-2)};
    for (KelValue* value : values) {
        // The interned text is skipped because its use was already counted when the pool handed it
        // out.
        if (value->getVtblIndex() != KelVFT_StringValue) value->AddRef();
    }
    // Room for six with four stored: handle 4 is known but empty, while 99 is beyond the table.
    // Both must push undefined.
    ASSERT_TRUE(table.Reserve(6));
    for (uint32_t handle = 0; handle < 4; ++handle) table.Set(handle, values[handle]);
    const struct {
        uint32_t handle;
        KelPushItem::Kind kind;
        KelTaggedValue::Tag tag;
        int32_t number;
    } cases[] = {
        {0, KelPushItem::kWord, KelTaggedValue::kInteger, 0},
        {1, KelPushItem::kWord, KelTaggedValue::kReference, 0},
        {2, KelPushItem::kLookup, KelTaggedValue::kReference, 3},
        {3, KelPushItem::kRegister, KelTaggedValue::kReference, -2},
        {4, KelPushItem::kWord, KelTaggedValue::kUndefined, 0},
        {99, KelPushItem::kWord, KelTaggedValue::kUndefined, 0},
    };
    for (const auto& c : cases) {
        const KelPushItem item = table.PushItemAt(c.handle);
        ASSERT_EQ(item.kind(), c.kind) << "handle " << c.handle;
        // A register or lookup item carries a number and the other kind carries a stack word, so
        // the kind decides which accessor may be read. The number column means nothing in the word
        // rows.
        if (c.kind != KelPushItem::kWord) {
            EXPECT_EQ(item.number(), c.number) << "handle " << c.handle;
            continue;
        }
        EXPECT_EQ(item.word().tag(), c.tag) << "handle " << c.handle;
    }
    // The tags alone do not show the contents, so the integer's value and the text's address are
    // checked separately.
    EXPECT_EQ(table.PushItemAt(0).word().integer(), 7);
    EXPECT_EQ(table.PushItemAt(1).word().reference(), values[1]);
    EXPECT_EQ(table.Take(3), values[3]);
    EXPECT_EQ(table.PushItemAt(3).word().tag(), KelTaggedValue::kUndefined) << "taken";
    // Handle 3 was taken, so ReleaseAll no longer covers it and the test gives that reference
    // back.
    values[3]->Release();
    table.ReleaseAll();
}

TEST_F(KelStreamResolveTest, EverySixteenthItemDrainsAndEveryItemStaysAlive)
{
    // The walk drains once at its start, after items 0, 16, 32 ... and after each instruction.
    const struct {
        int items;
        uint32_t drains;
    } cases[] = {{0, 2}, {1, 3}, {16, 3}, {17, 4}, {33, 5}};
    // With 17 items the count is one drain at the start, two after items 0 and 16, and one after
    // the Push, which makes 4. The End adds none, as the row without items shows: 2 is the start
    // and the Push.
    for (const auto& c : cases) {
        std::string listing = ".stream main\n Push";
        for (int i = 0; i < c.items; ++i) listing += " i:" + std::to_string(100 + i);
        KelLoadedImage& movie = Load(Assemble(listing + "\n End\n"));

        // The drain count is a running total, so it is read before each walk and compared as a
        // difference.
        uint32_t before = gpValuesToRelease->GetDrainCount();
        ASSERT_TRUE(movie.Resolve());
        EXPECT_EQ(gpValuesToRelease->GetDrainCount() - before, c.drains) << c.items << " items";
        EXPECT_EQ(movie.Items().GetCount(), uint32_t(c.items));
        for (int i = 0; i < c.items; ++i) {
            KelValue* item = movie.Items().At(uint32_t(i));
            ASSERT_NE(item, nullptr) << "item " << i;
            EXPECT_TRUE(item->isInteger());
            EXPECT_EQ(item->toInteger(), 100 + i);
            EXPECT_EQ(item->getRefCount(), 1u) << "the item table's reference";
            // A new value starts out on the pending list. By now the drains must have taken it
            // off, leaving the table's reference as the one that keeps it alive.
            EXPECT_FALSE(item->IsReleaseAtEnd());
        }

        // Unpreparing drains on the same schedule as preparing, so the same expected number serves
        // both ways.
        before = gpValuesToRelease->GetDrainCount();
        ASSERT_TRUE(movie.Unresolve());
        EXPECT_EQ(gpValuesToRelease->GetDrainCount() - before, c.drains) << c.items << " items";
        EXPECT_EQ(movie.Items().GetCount(), 0u);
    }
}

// The second stream's handles go on from where the first stream's stop. Streams must therefore be
// prepared in the movie's walk order, or the handles would land on other items.
TEST_F(KelStreamResolveTest, StreamsOfOneMovieShareTheCounterInWalkOrder)
{
    const KelAssembly assembly = Assemble(R"(
.stream first
    Push i:10 i:11 i:12
    End
.stream second
    Push i:20 i:21
    End
)");
    const uint32_t firstPool = OperandOffset(assembly, "first", 0);
    const uint32_t secondPool = OperandOffset(assembly, "second", 0);
    // The assembler numbers constants across the whole movie, so the second stream starts at 3
    // even before anything is prepared.
    EXPECT_EQ(SlotsOf(assembly.image.data(), firstPool), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(SlotsOf(assembly.image.data(), secondPool), (std::vector<uint32_t>{3, 4}));

    KelLoadedImage& movie = Load(assembly);
    ASSERT_TRUE(movie.Resolve());
    // Three items from the first stream and two from the second.
    EXPECT_EQ(movie.Counter(), 5);
    const int32_t expected[] = {10, 11, 12, 20, 21};
    for (uint32_t handle = 0; handle < 5; ++handle) {
        ASSERT_NE(movie.Items().At(handle), nullptr);
        EXPECT_EQ(movie.Items().At(handle)->toInteger(), expected[handle]) << "handle " << handle;
    }
    EXPECT_EQ(movie.Copy(), assembly.image) << "the handles are the walk-order indices";

    ASSERT_TRUE(movie.Unresolve());
    EXPECT_EQ(SlotsOf(movie.Bytes(), firstPool), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(SlotsOf(movie.Bytes(), secondPool), (std::vector<uint32_t>{3, 4}));
}

TEST_F(KelStreamResolveTest, AFileNotInWalkOrderUnpreparesToTheCounter)
{
    KelAssembly assembly = Assemble(".stream main\n Push i:10 s:\"a\" b:1\n End\n");
    const uint32_t pool = OperandOffset(assembly, "main", 0);
    // The second word of the operand is the array's offset, and the slots rewritten below start
    // there.
    const uint32_t array = WordAt(assembly.image.data(), pool + 4);
    // The slots name the constants 2, 0, 1.
    StoreBE32(assembly.image.data() + array, 2);
    StoreBE32(assembly.image.data() + array + 4, 0);
    StoreBE32(assembly.image.data() + array + 8, 1);

    KelLoadedImage& movie = Load(assembly);
    ASSERT_TRUE(movie.Resolve());
    // The slot that named constant 2 comes first in the walk and so gets handle 0, which now holds
    // the boolean. Constant 0, the integer 10, moves to handle 1 and the text to handle 2.
    EXPECT_EQ(SlotsOf(movie.Bytes(), pool), (std::vector<uint32_t>{0, 1, 2})) << "handles: the counter at each item";
    ASSERT_TRUE(movie.Items().At(0)->isBoolean());
    ASSERT_TRUE(movie.Items().At(1)->isInteger());
    ASSERT_TRUE(movie.Items().At(2)->isString());
    EXPECT_EQ(movie.Items().At(1)->toInteger(), 10);

    // The original order 2, 0, 1 is not kept anywhere in the image. Unpreparing writes the running
    // counter, so this test compares the slots with 0, 1, 2 and not with the assembled bytes.
    ASSERT_TRUE(movie.Unresolve());
    EXPECT_EQ(SlotsOf(movie.Bytes(), pool), (std::vector<uint32_t>{0, 1, 2}));
}

// The distance counts from the end of the operand: two PushDWord of five bytes each, then Push1
// and Pop of one byte each, give 12. It stays a distance throughout and is never turned into an
// address.
TEST_F(KelStreamResolveTest, AWithDistanceOfTwelveEndsTwelveBytesPastItsOperandAndStaysTwelve)
{
    const KelAssembly assembly = Assemble(R"(
.stream main
    With done
    PushDWord 1
    PushDWord 2
    Push1
    Pop
done:
    End
)");
    const uint32_t with = OperandOffset(assembly, "main", 0);
    // Checks the assembler first, so that a failure further down points at preparing.
    ASSERT_EQ(WordAt(assembly.image.data(), with), 12u);
    KelLoadedImage& movie = Load(assembly);
    ASSERT_TRUE(movie.Resolve()) << "the block ends at an instruction start";
    EXPECT_EQ(WordAt(movie.Bytes(), with), 12u);
    ASSERT_TRUE(movie.Unresolve());
    EXPECT_EQ(WordAt(movie.Bytes(), with), 12u);
}

TEST_F(KelStreamResolveTest, ACatchIntoARegisterLeavesTheCaughtNameAlone)
{
    KelAssembly assembly = Assemble(".stream main\n Try catch r2\n Catch\n EndTry\n End\n");
    // The caught name lies 16 bytes into the Try operand, the same field that the stream check
    // refuses when it holds a bad text offset and the catch goes to a name.
    const uint32_t name = OperandOffset(assembly, "main", 0) + 16;
    // With bit 2 set the field is no text pointer: the check reads it not.
    StoreBE32(assembly.image.data() + name, 0xDEADBEEF);
    KelLoadedImage& movie = Load(assembly);
    // Read as a text offset, 0xDEADBEEF would lie far outside the image and be refused, so success
    // shows that the field was passed over.
    ASSERT_TRUE(movie.Resolve());
    EXPECT_EQ(WordAt(movie.Bytes(), name), 0xDEADBEEFu);
    ASSERT_TRUE(movie.Unresolve());
    EXPECT_EQ(movie.Copy(), assembly.image);
}

// One listing with many operand forms. An operand that preparing or unpreparing altered by mistake
// would show up as a byte difference, so a new operand kind belongs in this listing too.
TEST_F(KelStreamResolveTest, EveryOperandKindRoundTripsByteIdentical)
{
    const KelAssembly assembly = Assemble(R"(
.stream main
    Push i:-5 f:2.5 s:"x" b:1 u r:3 l:2
    DefineDictionary s:"x" s:"y"
    PushStringDictByte 1
    PushStringDictWord 1
    StringDictByteGetVar 0
    StringDictByteGetMember 0
    DictCallFuncPop 0
    DictCallFuncSetVar 0
    DictCallMethodPop 0
    DictCallMethodSetVar 0
    PushFloat -0.25
    PushByte -2
    PushWord -300
    PushDWord -70000
    GotoFrame 3
    GotoFrame2 1
    StoreRegister 1
    GetUrl "http" "_self"
    SetTarget "/clip"
    GotoLabel "intro"
    PushString "text"
    PushStringGetVar "a"
    PushStringGetMember "b"
    PushStringSetVar "c"
    PushStringSetMember "d"
top:
    BranchAlways next
next:
    BranchIfTrue top
    BranchIfFalse top
    With after
    Pop
after:
    DefineFunction f (a, b)
        Push i:1
        Return
    EndFunction
    DefineFunction2 0x41 (r3 a, b)
        Push1
    EndFunction
    Try catch e finally
        Throw
    Catch
        Pop
    Finally
        Pop
    EndTry
    WaitForFrame
    GetUrl2
    End
)");
    KelLoadedImage& movie = Load(assembly);
    ASSERT_TRUE(movie.Resolve());
    // The constants are already in walk order, so each handle equals the index it replaces and the
    // prepared image must match as well.
    EXPECT_EQ(movie.Copy(), assembly.image);

    // Items 0..6 are the first Push's: interned strings hold a pool use, the rest a reference.
    const KelItemTable& items = movie.Items();
    // Seven items from the first Push, two from the dictionary and one from the Push inside
    // function f. Function bodies are thus walked in line with the code around them.
    EXPECT_EQ(items.GetCount(), 10u);
    EXPECT_EQ(items.At(0)->toInteger(), -5);
    // Compares the bits, so a change of representation that compares equal as a float would still
    // be caught.
    EXPECT_EQ(std::bit_cast<uint32_t>(items.At(1)->toFloat()), std::bit_cast<uint32_t>(2.5f));
    ASSERT_TRUE(items.At(2)->isString());
    EXPECT_EQ(items.At(2)->c_string()->GetInternalString(), "x");
    EXPECT_EQ(items.At(2), items.At(7)) << "one interned value for equal texts";
    // Handles 2 and 7 both name "x" and each took its own use of the interned text, so unpreparing
    // has to give back two.
    EXPECT_EQ(items.At(2)->getGCRoot(), 2u) << "two pool uses";
    EXPECT_TRUE(items.At(3)->isBoolean());
    EXPECT_TRUE(items.At(3)->toBool());
    // Undefined is one shared value, so the handle points at the global itself and not at a new
    // object.
    EXPECT_EQ(items.At(4), gpUndefinedValue);
    ASSERT_EQ(items.At(5)->getVtblIndex(), KelVFT_Register);
    EXPECT_EQ(static_cast<KelRegister*>(items.At(5))->nVal, 3);
    ASSERT_EQ(items.At(6)->getVtblIndex(), KelVFT_Lookup);
    EXPECT_EQ(static_cast<KelLookup*>(items.At(6))->nLookup, 2);
    // Handles 2 and 4 are left out: the text is counted by pool uses, and the shared undefined
    // value has holders beyond this table.
    for (uint32_t handle : {0u, 1u, 3u, 5u, 6u}) EXPECT_EQ(items.At(handle)->getRefCount(), 1u) << handle;

    ASSERT_TRUE(movie.Unresolve());
    EXPECT_EQ(movie.Copy(), assembly.image);
    // The reference called items still names the movie's own table, so this sees it emptied by
    // Unresolve.
    EXPECT_EQ(items.GetCount(), 0u);
}

TEST_F(KelStreamResolveTest, UnpreparingPutsTheMarkersBackIntoFunctionRecords)
{
    const KelAssembly assembly = Assemble(R"(
.stream main
    DefineFunction f ()
    EndFunction
    DefineFunction2 g 0 ()
    EndFunction
    End
)");
    // The two record types keep their pool fields at different distances from the operand, so each
    // offset uses its own record's constant.
    const uint32_t pools[] = {OperandOffset(assembly, "main", 0) + KelAction_DefineFunction::kConstantPoolOffset,
                              OperandOffset(assembly, "main", 1) + KelAction_DefineFunction2::kConstantPoolOffset};
    KelLoadedImage& movie = Load(assembly);
    ASSERT_TRUE(movie.Resolve());
    // What a definition that ran leaves there.
    for (const uint32_t pool : pools) {
        // The writes go into the loaded image after preparing, at the pool's count and array
        // words. The values differ from the markers, so the check below cannot pass by the fields
        // having been left alone.
        StoreBE32(movie.Bytes() + pool, 3);
        StoreBE32(movie.Bytes() + pool + 4, 0x40);
    }
    ASSERT_TRUE(movie.Unresolve());
    // Both words must be markers again in both record types. The next preparation then meets the
    // function records in the form the assembler wrote, whether or not the definitions ran.
    for (const uint32_t pool : pools) {
        EXPECT_EQ(WordAt(movie.Bytes(), pool), kKelFunctionPoolMarkerItems);
        EXPECT_EQ(WordAt(movie.Bytes(), pool + 4), kKelFunctionPoolMarkerArray);
    }
}

}  // namespace
