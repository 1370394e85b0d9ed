// The movie-script assembler and disassembler: the stored bytes a listing
// makes, every operand's field bytes, listing -> bytes -> listing, and
// errors that name their line.
#include "target/external/kel/source/Kel/KelActions.h"
#include "tools/KelAssembler/KelAssembler.h"
#include "tools/KelAssembler/KelListingText.h"

#include "common/base/core/ByteOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Listings are turned into bytes and compared with images written out by hand, then bytes are
// turned back into a listing, and faulty input is checked for its exact message. Most tests go
// through this helper, which assembles a listing that is expected to be good. It reports a failure
// without stopping the test and still returns the assembly, so a broken listing shows both the
// assembler's message and the differing bytes. KelDisassemble takes the whole assembly and not the
// image alone, so a test can alter the image in between.
KelAssembly AssembleOk(const std::string& listing)
{
    KelAssembly assembly;
    const WriteStatus status = KelAssemble(listing, assembly);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return assembly;
}

// The const file has its own offsets: its header fills 32 bytes, two constants of 8 bytes follow,
// and so the string's text lies at 48. That text is a separate copy, since the image's "u" at 72
// belongs to another block of bytes.
TEST(KelAssemblerTest, AListingBecomesStreamsThenArraysThenTextsAndItsConstFile)
{
    const KelAssembly assembly = AssembleOk(R"(
.stream main
    PushByte -2         ; compact: right after the opcode
    GetUrl "u" "w"      ; aligned on the image's start
    Push i:7 s:"u"
    End
.stream next
    DefineFunction f (u)
    EndFunction
    End
)");
    // Operand words are aligned on the image's start, not on the opcode. GetUrl sits at 2, so one
    // zero byte leads to its words at 4 and 8, while Push at 12 needs three. The streams end at
    // 60, the item slots take 60 to 67, the parameter's name 68 to 71, and the texts start at 72.
    // Item slots hold numbers of constants, not values. "u" is used by GetUrl and by the parameter
    // but stored once.
    const std::vector<uint8_t> image = {
        0xB5, 0xFE, 0x83, 0x00, 0x00, 0x00, 0x00, 0x48, 0x00, 0x00, 0x00, 0x4A,  // GetUrl: "u" at 72, "w" at 74
        0x96, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x3C,  // two items, array at 60
        0x00, 0x00, 0x00, 0x00,                                                  // End, the next stream 4-aligned
        0x9B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4C, 0x00, 0x00, 0x00, 0x01,  // "f" at 76, one parameter
        0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00, 0x00,                          // array at 68, empty body
        0x98, 0x76, 0x54, 0x32, 0x12, 0x34, 0x56, 0x78,                          // the markers
        0x00, 0x00, 0x00, 0x00,                                                  // End, then 4-aligned data
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,                          // item slots: constants 0, 1
        0x00, 0x00, 0x00, 0x48,                                                  // the parameter's name: "u" again
        0x75, 0x00, 0x77, 0x00, 0x66, 0x00,                                      // each text once
    };
    EXPECT_EQ(assembly.image, image);
    // clang-format off
    const std::vector<uint8_t> constFile = {
        'k', 'e', 'l', 'a', 's', 'm', ' ', 'c', 'o', 'n', 's', 't', 'a', 'n', 't', 's', 0, 0, 0, 0,  // the tag
        0x00, 0x00, 0x00, 0x00,                          // main character 0
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x20,  // two constants, table at 32
        0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x07,  // integer 7
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x30,  // string, text at 48
        0x75, 0x00,
    };
    // clang-format on
    EXPECT_EQ(assembly.constFile, constFile);
    ASSERT_EQ(assembly.streams.size(), 2u);
    EXPECT_EQ(assembly.streams[0].name, "main");
    EXPECT_EQ(assembly.streams[0].offset, 0u);
    EXPECT_EQ(assembly.streams[1].name, "next");
    // End at 24 is a single byte, and three zero bytes bring the next stream to 28.
    EXPECT_EQ(assembly.streams[1].offset, 28u);
}

// Each case starts at offset 0, so an aligned operand follows the opcode and three zero bytes.
// Compact operands follow directly: -300 becomes FE D4. Branch distances count from the end of the
// instruction, so a branch to itself is -8 and one to the next instruction is 0. In the
// DefineFunction2 case the body length is 1, for Push1 alone, as the markers are not counted and
// EndFunction writes no byte. Its empty name is still a stored text, a lone zero byte at 33, hence
// 0x21.
TEST(KelAssemblerTest, EachOperandFillsItsFields)
{
    const struct {
        const char* lines;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"GotoFrame 3", {0x81, 0, 0, 0, 0, 0, 0, 3}},
        {"StoreRegister 4294967295", {0x87, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"PushWord -300", {0xB6, 0xFE, 0xD4}},
        {"PushDWord 65536", {0xB7, 0x00, 0x01, 0x00, 0x00}},
        {"PushFloat 2.5", {0xB4, 0x40, 0x20, 0x00, 0x00}},
        {"PushStringDictWord 300", {0xA3, 0x01, 0x2C}},
        {"DictCallMethodSetVar 0xFF", {0xB3, 0xFF}},
        {"here: BranchAlways here", {0x99, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF8}},
        {"With there\nthere:", {0x94, 0, 0, 0, 0, 0, 0, 0}},
        {".bytes 1 0x02 255", {0x01, 0x02, 0xFF}},
        {"Try catch r7 finally\nCatch\nFinally\nEndTry",
         {0x8F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0, 0, 0x07, 0, 0, 0, 0}},
        // clang-format off
        {"DefineFunction2 0xFFFF ()\nPush1\nEndFunction",
         {0x8E, 0, 0, 0, 0, 0, 0, 0x21, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 1,
          0x98, 0x76, 0x54, 0x32, 0x12, 0x34, 0x56, 0x78, 0x5A, 0x00}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(AssembleOk(std::string(".stream s\n") + c.lines + "\n").image, c.bytes);
    }
}

TEST(KelAssemblerTest, EveryOpcodeOfTheSetHasItsMnemonic)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        const char* mnemonic = KelMnemonic(uint8_t(code));
        // This holds both ways: an opcode in the set needs a mnemonic, and one outside it must
        // have none.
        ASSERT_EQ(mnemonic != nullptr, kKelActionShapes[code].bInSet) << code;
        if (mnemonic == nullptr) continue;
        uint8_t found = 0;
        ASSERT_TRUE(KelFindMnemonic(mnemonic, &found)) << mnemonic;
        // Getting the same code back also rules out two opcodes sharing a mnemonic, as the search
        // could return only one of them.
        EXPECT_EQ(found, code);
        // Without an operand the whole instruction is one byte, so the opcode itself is the
        // expected image.
        if (kKelActionShapes[code].eOperand == KelOperand::None) {
            EXPECT_EQ(AssembleOk(std::string(".stream s\n ") + mnemonic + "\n").image,
                      std::vector<uint8_t>{uint8_t(code)});
        }
    }
}

TEST(KelAssemblerTest, AListingComesBackFromItsBytesUnchanged)
{
    // The comparison is of exact text, so this listing has to be in the disassembler's own form:
    // its indentation, labels numbered in order of position, function flags and raw bytes in
    // hexadecimal. A listing with comments or other label names would assemble as well but not
    // come back the same. Quotes matter in the parameter lists: r3 a puts a in register 3, whereas
    // "r4" in quotes is a parameter of that name, and "b c" needs them for its space.
    const std::string listing = R"(.stream main
    Push i:-5 f:2.5 s:"q\"\\\n\x01\xFF" b:7 u r:3 l:2
    DefineDictionary s:"a"
L0:
    PushStringDictByte 1
    PushStringDictWord 300
    StringDictByteGetVar 2
    StringDictByteGetMember 3
    DictCallFuncPop 4
    DictCallFuncSetVar 5
    DictCallMethodPop 6
    DictCallMethodSetVar 7
    PushFloat -0.25
    PushFloat 1e+20
    PushByte -128
    PushWord 32767
    PushDWord -2147483648
    GotoFrame 4294967295
    GotoFrame2 1
    StoreRegister 3
    GetUrl "" "_self"
    SetTarget "/clip"
    GotoLabel "intro"
    PushString "text"
    PushStringGetVar "a"
    PushStringGetMember "b"
    PushStringSetVar "c"
    PushStringSetMember "d"
    BranchAlways L1
    .bytes 0x01 0x02
L1:
    BranchIfTrue L0
    BranchIfFalse L2
    With L2
    Pop
L2:
    DefineFunction f (a, "b c")
        Push i:1
        Return
    EndFunction
    DefineFunction (x)
    EndFunction
    DefineFunction2 g 0x41 (r3 a, "r4", b)
        Try catch e finally
            Throw
        Catch
            Pop
        Finally
            Pop
        EndTry
    EndFunction
    DefineFunction2 0x0 ()
    EndFunction
    Try catch r2
    Catch
    EndTry
    Try
    EndTry
    Try finally
    Finally
    EndTry
    WaitForFrame
    End
.stream second
    PushString "x"
    End
)";
    const KelAssembly assembly = AssembleOk(listing);
    std::string listed;
    const WriteStatus status = KelDisassemble(assembly, listed);
    ASSERT_TRUE(status.Ok()) << status.Message();
    EXPECT_EQ(listed, listing);
    // The printed text is assembled once more, so it must also be valid input that gives the same
    // image.
    EXPECT_EQ(AssembleOk(listed).image, assembly.image);
}

TEST(KelAssemblerTest, ErrorsNameTheirLine)
{
    // Messages are compared whole, so a change of wording must be made here too. The line is the
    // one where the cause stands: an undefined label names the branch that uses it, an unclosed
    // function names its opening line and not the end of the listing, and a duplicate names the
    // second definition. Registers before parameters are refused for DefineFunction and taken by
    // DefineFunction2, which in turn requires its flags number.
    const struct {
        const char* listing;
        const char* message;
    } cases[] = {
        {"Push1", "line 1: \"Push1\" comes before the first .stream"},
        {".stream s\n Foo", "line 2: unknown mnemonic \"Foo\""},
        {".stream s\n\n PushByte 128", "line 3: expected a number from -128 to 127"},
        {".stream s\n .bytes 256", "line 2: .bytes takes numbers from 0 to 255"},
        {".stream s\n End extra", "line 2: unexpected \"extra\" after the operands"},
        {".stream s\n BranchAlways nowhere\n End", "line 2: label \"nowhere\" is not defined"},
        {".stream s\nx:\nx:", "line 3: label \"x\" is defined twice"},
        {".stream s\n.stream s", "line 2: stream \"s\" is defined twice"},
        {".stream s\n DefineFunction f ()\n End", "line 2: the function is not closed by EndFunction"},
        {".stream s\n DefineFunction f (r3 a)", "line 2: expected a name"},
        {".stream s\n DefineFunction2 f (a)", "line 2: expected a number from 0 to 65535"},
        {".stream s\n EndTry", "line 2: EndTry without a try statement"},
        {".stream s\n Try finally\n Catch", "line 3: the try statement names no catch block"},
        {".stream s\n Try catch e\n EndTry", "line 3: the catch block was not opened"},
        {".stream s\n Try catch r256", "line 2: the caught register is above 255"},
        {".stream s\n PushString \"a\\x00\"", "line 2: a text cannot hold a zero byte"},
        {".stream s\n PushString \"a", "line 2: the text has no closing quote"},
        {".stream s\n PushString \"\\q\"", "line 2: unknown escape \\q"},
        {".stream s\n Push i:1 z:2", "line 2: \"z:2\" is not an item (i: f: s: b: u r: l:)"},
    };
    for (const auto& c : cases) {
        KelAssembly assembly;
        const WriteStatus status = KelAssemble(c.listing, assembly);
        EXPECT_FALSE(status.Ok()) << c.listing;
        EXPECT_EQ(status.Message(), c.message);
    }
}

TEST(KelAssemblerTest, ABranchIntoAnInstructionCannotBeListed)
{
    // The branch fills bytes 0 to 7, with its distance in the word at 4, and PushDWord starts at
    // 8. The distance is 0 as assembled.
    KelAssembly assembly = AssembleOk(".stream s\n BranchAlways t\nt:\n PushDWord 1\n End\n");
    // A distance of 1 moves the target to 9, inside PushDWord's operand. The image is changed
    // directly because a label in a listing can only stand between instructions.
    StoreBE32(assembly.image.data() + 4, 1);
    std::string listing;
    const WriteStatus status = KelDisassemble(assembly, listing);
    EXPECT_FALSE(status.Ok());
    EXPECT_EQ(status.Message(), "a branch target (offset 9) is not an instruction start");
}

TEST(KelAssemblerTest, TheStreamTableReadsBackAsWritten)
{
    // The table is plain text with one stream a line, a name and a decimal offset parted by a
    // space.
    const std::vector<KelStreamEntry> streams = {{"main", 0}, {"button_1", 124}};
    const std::string text = KelStreamTableText(streams);
    EXPECT_EQ(text, "main 0\nbutton_1 124\n");
    std::vector<KelStreamEntry> read;
    ASSERT_TRUE(KelParseStreamTable(text, read).Ok());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, "button_1");
    EXPECT_EQ(read[1].offset, 124u);
    // The first line is good, so the error must come from the second, which has no offset. Only
    // the status is looked at; what the vector holds after a failure is left open.
    const WriteStatus status = KelParseStreamTable("main 0\nlonely\n", read);
    EXPECT_EQ(status.Message(), "line 2: expected a stream name and its offset");
}

}  // namespace
