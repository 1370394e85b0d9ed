// The sound-event program assembler: commands to their bytes, labels to
// forward offsets, the listings it refuses with their line, and programs
// and entries back to listings that assemble to the same bytes.
#include "tools/SoundProgramAssembler/SoundProgramAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Uses EXPECT because an ASSERT cannot be used in a function that returns a value. After a failure
// the caller still gets whatever the program holds, so callers check its size before indexing.
std::vector<SoundInstructionBytes> AssembledOrFail(const std::string& listing)
{
    std::vector<SoundInstructionBytes> program;
    const WriteStatus status = AssembleSoundProgram(listing, program);
    EXPECT_TRUE(status.Ok()) << listing << ": " << status.Message();
    return program;
}

// Each command becomes four bytes, the opcode and three operand bytes. A 16-bit value fills the
// last two, high byte first: Jump 300 is 0x012C and gives 0x01, 0x2C. The cases also fix that
// commas between operands are optional, that values may be decimal or hexadecimal, and that op
// takes -1 as 0xFF.
TEST(SoundProgramAssemblerTest, CommandsBecomeTheirBytes)
{
    const struct {
        const char* line;
        SoundInstructionBytes bytes;
    } cases[] = {
        {"NoteOn", {0x02, 0, 0, 0}},
        {"SetImmediate r4, 0x1234", {0x04, 4, 0x12, 0x34}},
        {"SetImmediate r17 65535", {0x04, 17, 0xFF, 0xFF}},
        {"CopyRegister r11, r4", {0x06, 11, 4, 0}},
        {"Random r1, r2, r3", {0x18, 1, 2, 3}},
        {"GetHitList r5, 2", {0x55, 5, 0, 2}},
        {"Jump 300", {0x0D, 0, 0x01, 0x2C}},
        {"End ; a comment", {0x0C, 0, 0, 0}},
        {"op 40 -1 255 18", {0x28, 0xFF, 0xFF, 18}},
    };
    for (const auto& c : cases) {
        const std::vector<SoundInstructionBytes> program = AssembledOrFail(c.line);
        ASSERT_EQ(program.size(), 1u) << c.line;
        EXPECT_EQ(program[0], c.bytes) << c.line;
    }
}

TEST(SoundProgramAssemblerTest, AJumpsLabelCountsFromTheNextCommand)
{
    // Labels take no slot of their own, so the listing holds six commands. JumpIfEqual is command
    // 0 and done is command 3, which gives 3 - (0 + 1) = 2. The Jump at 4 targets the very next
    // command, 5, and gets 0.
    const std::vector<SoundInstructionBytes> program = AssembledOrFail(
        "start:\n  JumpIfEqual done\n  NoteOn\n  WaitForNote\ndone: End\n  Jump done2\ndone2:\n  End\n");
    ASSERT_EQ(program.size(), 6u);
    EXPECT_EQ(program[0], (SoundInstructionBytes{62, 0, 0, 2}));
    EXPECT_EQ(program[4], (SoundInstructionBytes{13, 0, 0, 0}));
}

TEST(SoundProgramAssemblerTest, RefusedListingsNameTheirLine)
{
    const struct {
        const char* listing;
        const char* message;
    } cases[] = {
        {"NoteOn\nPlayTwice", "line 2: no command PlayTwice"},
        {"Wait", "line 1: Wait takes 1 operands"},
        {"Wait r1, r2", "line 1: Wait takes 1 operands"},
        {"Wait r18", "line 1: not a register r0..r17: r18"},
        {"Wait 4", "line 1: not a register r0..r17: 4"},
        {"SetImmediate r1, 65536", "line 1: not a value 0..65535: 65536"},
        {"SetImmediate r1, -1", "line 1: not a value 0..65535: -1"},
        {"back:\nNoteOn\nJump back", "line 3: a jump only goes forward: back"},
        {"SetImmediate r1, here\nhere: End", "line 1: not a value or a label: here"},
        {"a: End\na: End", "line 2: label used twice: a"},
        {"op 4 1 2", "line 1: op takes an opcode and three bytes"},
        {"op 4 1 2 256", "line 1: not a byte: 256"},
        {"two words: End", "line 1: not a label"},
    };
    for (const auto& c : cases) {
        std::vector<SoundInstructionBytes> program;
        const WriteStatus status = AssembleSoundProgram(c.listing, program);
        // A listing that assembles by mistake shows up as "accepted", which matches none of the
        // expected messages.
        EXPECT_EQ(status.Ok() ? std::string("accepted") : status.Message(), c.message) << c.listing;
    }
}

TEST(SoundProgramAssemblerTest, AnEntryComesBackAsAListingOfTheSameBytes)
{
    // Named commands, a jump to a label, and what only "op" can say: the
    // second codes of SetImmediate and CopyRegister, an unnamed opcode, a
    // register past 17 and a byte a command does not read.
    const char* const listing =
        "ChoosePatch r4\nJumpIfNotEqual skip\nCopyRegister r11, r4\nNoteOn\nskip: WaitForNote\n"
        "op 5 1 0 9\nop 75 2 1 0\nop 40 0 0 0\nop 4 18 0 5\nop 2 0 0 1\nJump 900\nEnd\n";
    // The listing has twelve commands, so the Jump 900 at command 10 points far past the end,
    // where there is no command to carry a label. It still has to survive the round trip.
    std::vector<uint8_t> entry;
    ASSERT_TRUE(AssembleSoundTrackDataEntry("melody", listing, entry).Ok());
    std::string back;
    const WriteStatus read = DisassembleSoundTrackDataEntry(entry, back);
    ASSERT_TRUE(read.Ok()) << read.Message();
    // Label names are not kept in the entry. The one called skip stood at command 4, so it comes
    // back as L4, both where it is defined and in the jump to it.
    EXPECT_NE(back.find("L4:\n  WaitForNote\n"), std::string::npos) << back;
    EXPECT_NE(back.find("  JumpIfNotEqual L4\n"), std::string::npos) << back;
    std::vector<uint8_t> again;
    ASSERT_TRUE(AssembleSoundTrackDataEntry("melody", back, again).Ok()) << back;
    // The bytes are compared rather than the text, because the new listing may spell the same
    // program differently.
    EXPECT_EQ(again, entry) << back;
}

TEST(SoundProgramAssemblerTest, ARefusedEntryGivesNoListing)
{
    std::vector<uint8_t> entry;
    ASSERT_TRUE(AssembleSoundTrackDataEntry("melody", "NoteOn\nEnd\n", entry).Ok());
    std::string listing;
    // The untouched entry must be readable first, otherwise the two refusals below would prove
    // nothing about the damage done to it.
    EXPECT_TRUE(DisassembleSoundTrackDataEntry(entry, listing).Ok());
    // Two bytes are half a command, so the shortened entry cannot hold the whole program.
    const std::vector<uint8_t> cut(entry.begin(), entry.end() - 2);
    EXPECT_FALSE(DisassembleSoundTrackDataEntry(cut, listing).Ok());
    std::vector<uint8_t> other = entry;
    other[4] ^= 0xFF;  // inside the signature or version
    EXPECT_FALSE(DisassembleSoundTrackDataEntry(other, listing).Ok());
}

}  // namespace
