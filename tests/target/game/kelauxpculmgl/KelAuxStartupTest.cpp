// The movie host's start-up and shut-down, its callback table, the UI
// object slot and the text conversions.
#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/game/ui/targets/UIObjectBase.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KelAuxStartupTest = KelAuxWorld;

// The fixture's SetUp has already run StartItAll, so the test only reads what start-up left in the
// globals. The sizes the game does not set are compared with a freshly constructed KelInitParmsT
// instead of literals, so a change to the struct's own defaults does not break the test.
TEST_F(KelAuxStartupTest, StartUpPassesTheGameParametersOverTheDefaults)
{
    const KelInitParmsT defaults;
    EXPECT_TRUE(bInitialized);
    EXPECT_EQ(gKelInitParms.iDeferedVectorSize, 32768);
    EXPECT_EQ(gKelInitParms.iCallStackDepth, 128);
    EXPECT_EQ(gKelInitParms.iZombieVectorSize, 10);
    EXPECT_EQ(gKelInitParms.bPrintZombieDump, 1);
    EXPECT_EQ(gKelInitParms.iButtonSetSize, defaults.iButtonSetSize);
    EXPECT_EQ(gKelInitParms.iStackSize, defaults.iStackSize);
    EXPECT_EQ(gKelInitParms.iRegArraySize, defaults.iRegArraySize);
    EXPECT_NE(gpKelXmlImpl, nullptr) << "the XML implementor is installed";
}

TEST_F(KelAuxStartupTest, TheTableAnswersItsConstants)
{
    EXPECT_EQ(gKelFuncs.pfnGetStageWidth(), 640.0f);
    EXPECT_EQ(gKelFuncs.pfnGetStageHeight(), 448.0f);
    EXPECT_EQ(gKelFuncs.pfnLoadSound(nullptr, 3, nullptr), nullptr);
    for (KelGetBytesEnum kind :
         {KelGetBytesEnum_MovieClip, KelGetBytesEnum_Sound, KelGetBytesEnum_XML, KelGetBytesEnum_LoadVars}) {
        EXPECT_EQ(gKelFuncs.pfnGetBytesTotal(nullptr, kind), 0);
        EXPECT_EQ(gKelFuncs.pfnGetBytesLoaded(nullptr, kind), 0);
    }
    EXPECT_EQ(gKelFuncs.pfnPointHitTest(1.0f, 2.0f, nullptr), 0);
    // Each field gets a different number, so a callback that wrote to the record would show. Year
    // is the seventh member and therefore starts as 7.
    KelSysClock clock{1, 2, 3, 4, 5, 6, 7, 8};
    gKelFuncs.pfnGetRealTimeClock(&clock, 1);
    EXPECT_EQ(clock.Year, 7) << "the clock record stays as it was";
    // ValueText turns a null value into "<null>", so a callback that returns nothing fails as a
    // text mismatch and does not crash the test.
    EXPECT_EQ(ValueText(gKelFuncs.pfnLoadVariables(nullptr)), "company=Ov&game=voks&function=loadVariables");
    EXPECT_EQ(ValueText(gKelFuncs.pfnLoadVariablesNULL()), "loadVariablesNULL");
    EXPECT_EQ(gKelFuncs.pfnMemFreeSize, &_passthruToMemFree) << "start-up took the runtime's own pass-through";
    EXPECT_EQ(GetGameFontID(), 0x67F664FBu);
}

TEST_F(KelAuxStartupTest, ShutDownGivesEveryKelHeapBlockBack)
{
    // The fixture has started the host once already. Closing it here takes the baseline after a
    // full start and stop, so anything the first run keeps for good is counted in it, and the
    // second run must come back to exactly that number. TearDown looks at bInitialized and does
    // not close again.
    closeFunc();
    EXPECT_FALSE(bInitialized);
    const size_t before = KelHeapHeld();
    StartItAll();
    EXPECT_GT(KelHeapHeld(), before);
    closeFunc();
    EXPECT_EQ(KelHeapHeld(), before);
    EXPECT_EQ(kelClock, nullptr);
}

TEST_F(KelAuxStartupTest, TheUiObjectSlotHoldsOneObject)
{
    UIObjectBase first, second;
    // The setter returns null when the slot ends up as asked and the present holder when it
    // refuses, so a caller can tell the two apart without a second call.
    EXPECT_EQ(KelAuxPCUlmGL_SetUiObject(nullptr), nullptr);
    EXPECT_EQ(KelAuxPCUlmGL_SetUiObject(&first), nullptr);
    EXPECT_EQ(KelAuxPCUlmGL_SetUiObject(&second), &first) << "a second object is refused";
    EXPECT_EQ(KelAuxPCUlmGL_GetUiObject(), &first);
    EXPECT_EQ(KelAuxPCUlmGL_SetUiObject(&first), nullptr) << "the same one again";
    EXPECT_EQ(KelAuxPCUlmGL_GetUiObject(), &first);
    // Removal needs the object that holds the slot. Passing another one reports false and leaves
    // the holder in place, as the successful removal of the first object then shows.
    EXPECT_FALSE(KelAuxPCUlmGL_RemoveUiObject(&second));
    EXPECT_TRUE(KelAuxPCUlmGL_RemoveUiObject(&first));
    EXPECT_EQ(KelAuxPCUlmGL_GetUiObject(), nullptr);
}

struct ToUtf8Case {
    std::u16string source;
    int32_t count;
    // Destination size in bytes, terminator included. "ab" and the euro need 2 + 3 + 1 = 6 bytes,
    // so a capacity of 5 drops the whole euro and keeps "ab"; a capacity of 1 leaves room for the
    // terminator alone.
    int32_t capacity;
    std::vector<uint8_t> bytes;  // the destination up to and including its terminator
};

TEST(KelAuxTextTest, UCS2ToUTF8EncodesOneToThreeBytesAndCutsToTheCapacity)
{
    const ToUtf8Case cases[] = {
        {u"\u00E9", 1, 8, {0xC3, 0xA9, 0x00}},
        {u"\u20AC", 1, 8, {0xE2, 0x82, 0xAC, 0x00}},
        {u"A\u00E9", -1, 8, {0x41, 0xC3, 0xA9, 0x00}},
        {std::u16string{char16_t(0xD83D), char16_t(0xDE00)},
         2,
         8,
         {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80, 0x00}},  // surrogates stay apart
        {u"ab\u20AC", 3, 5, {0x61, 0x62, 0x00}},       // the euro no longer fits whole
        {u"abc", 3, 1, {0x00}},
    };
    for (const ToUtf8Case& c : cases) {
        char out[16];
        // 0x55 occurs in none of the expected results, so a byte that still holds it was not
        // written.
        std::fill(std::begin(out), std::end(out), '\x55');
        UCS2ToUTF8(c.source.c_str(), c.count, out, c.capacity);
        const std::vector<uint8_t> got(out, out + c.bytes.size());
        EXPECT_EQ(got, c.bytes) << "case of " << c.source.size() << " units, capacity " << c.capacity;
        EXPECT_EQ(uint8_t(out[c.bytes.size()]), 0x55) << "nothing beyond the terminator";
    }
}

struct ToUcs2Case {
    std::string source;
    // Bytes to read, which may take in the terminator: the first source has six bytes and a count
    // of 7.
    int32_t count;
    int32_t capacity;
    std::u16string text;
};

TEST(KelAuxTextTest, UTF8ToUCS2DecodesSkipsStrayBytesAndStopsAtACutSequence)
{
    const ToUcs2Case cases[] = {
        {"A\xC3\xA9\xE2\x82\xAC", 7, 8, u"A\u00E9\u20AC"},
        {"a\x80"
         "b\xF0z",
         6, 8, u"abz"},                   // stray continuation and 4-byte lead skipped
        {"ab\xE2\x82\xAC", 4, 8, u"ab"},  // the count cuts the euro: the text ends
        {"abcdef", 7, 4, u"abc"},         // cut to the capacity, terminated
        {"ab\0cd", 6, 8, u"ab"},          // the terminator inside the count ends it
    };
    for (const ToUcs2Case& c : cases) {
        char16_t out[8];
        // The non-zero fill means that the terminator found when the result is read back was
        // written by the decoder and was not left over from a zeroed buffer.
        std::fill(std::begin(out), std::end(out), u'\x55');
        UTF8ToUCS2(c.source.c_str(), c.count, out, c.capacity);
        EXPECT_EQ(std::u16string(out), c.text) << "source " << c.source;
    }
}

}  // namespace
