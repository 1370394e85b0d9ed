// The decoder of behaviour-constant operands: scope, table and index.
#include "target/game/simulator/objectdata/XObjLang.h"

#include <gtest/gtest.h>

namespace {

// The low 7 bits are the index, the next 6 the table within its scope, and the top bits pick the
// base 4096, 8192 or 256. So 0x1FFF gives table 4096 + 63 = 4159 and index 127, and 0x4085 gives
// 256 + 1 = 257 and index 5.
TEST(XObjLang, GetConstantsIDDecodesScopeTableAndIndex)
{
    const struct {
        uint16_t code;
        bool ok;
        int16_t resID;
        int16_t index;
    } cases[] = {
        {0x0000, true, 4096, 0},   {0x2000, true, 8192, 0},  {0x4000, true, 256, 0}, {0x1FFF, true, 4159, 127},
        {0x4085, true, 257, 5},    {0x6000, false, -1, -1},  {0x8000, false, -1, -1}, {0xFFFF, false, -1, -1},
    };
    for (const auto& c : cases) {
        // Both start at -1, the value expected after a refused code.
        int16_t resID = -1;
        int16_t index = -1;
        EXPECT_EQ(XObjLang::GetConstantsID(int16_t(c.code), resID, index), c.ok) << std::hex << c.code;
        EXPECT_EQ(resID, c.resID) << std::hex << c.code;
        EXPECT_EQ(index, c.index) << std::hex << c.code;
    }
}

TEST(XObjLang, EditorServicesAnswerWithNothing)
{
    XObjLang lang(nullptr);
    EXPECT_EQ(lang.CountPrimitives(), 0);
    EXPECT_FALSE(lang.IsSingleExit(nullptr));
    EXPECT_EQ(lang.GetSwizzler(), nullptr);
    EXPECT_EQ(lang.GetSelector(), nullptr);
}

}  // namespace
