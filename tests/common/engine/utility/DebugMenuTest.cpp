// A plain debug-menu item: empty texts, and nothing written where there is
// no room.
#include "common/engine/utility/DebugMenu.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugMenuTest, APlainItemWritesEmptyTextsAndNothingIntoNoRoom)
{
    EDebugMenuItem item;
    char buffer[4] = {'x', 'y', 'z', '\0'};
    item.GetDescription(buffer, 4);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'y') << "a single zero byte";
    buffer[0] = 'x';
    item.GetDescription(buffer, 0);
    EXPECT_EQ(buffer[0], 'x');
    item.GetValue(buffer);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(item.m_pLast, nullptr);
    EXPECT_EQ(item.m_pNext, nullptr);
}

}  // namespace
