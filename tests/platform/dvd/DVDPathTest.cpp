/*
 * Checks how a path becomes the key that the disc index is searched by: separators become '/',
 * leading ones go, ASCII capitals are folded, and a path with a parent component gives no key at
 * all.
 */
#include "platform/dvd/DVDPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DVDPathTest, KeysUnifySeparatorsDropLeadingOnesAndFoldCase)
{
    struct Case {
        const char* path;
        const char* key;
    };
    // Dots count as a parent only when ".." is the whole component, so "..." and "..x" pass. '@'
    // and '[' sit on either side of A to Z and stay as they are.
    const Case cases[] = {
        {"DATA/INDEX.IND", "data/index.ind"},
        {"data\\Sub/File.Arc", "data/sub/file.arc"},
        {"/data/x.bin", "data/x.bin"},
        {"\\\\data\\x.bin", "data/x.bin"},
        {"data/.../x", "data/.../x"},
        {"data/..x/y..", "data/..x/y.."},
        {"\xC3\x84Z@[`{", "\xC3\x84z@[`{"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string key = "untouched";
        EXPECT_TRUE(DVDMakePathKey(c.path, key)) << c.path;
        EXPECT_EQ(key, c.key) << c.path;
    }
}

TEST(DVDPathTest, AnyParentComponentIsRefused)
{
    for (const char* path : {"..", "../x", "..\\x", "/../x", "data/../data/x", "data\\..", "a/b/../../c"}) {
        std::string key = "untouched";
        EXPECT_FALSE(DVDMakePathKey(path, key)) << path;
        // A refusal leaves the caller's string as it was.
        EXPECT_EQ(key, "untouched") << path;
    }
}

TEST(DVDPathTest, FoldingChangesOnlyAsciiCapitals)
{
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        // Capitals and small letters lie 32 apart in ASCII: 'A' is 65 and 'a' 97.
        const char expected = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : ch;
        EXPECT_EQ(DVDFoldChar(ch), expected) << c;
    }
}

}  // namespace
