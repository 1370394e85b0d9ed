// The path helpers: where a path splits into directory, name and extension.
#include "target/game/simulator/qdata/SplitPath.h"

#include "target/game/simulator/utility/StringBuffer.h"

#include <gtest/gtest.h>

namespace {

// The directory keeps its closing separator, so the three parts joined give the path back. A dot
// inside the directory does not count, which is why "a/b.c/d" has no extension, and a leading dot
// makes ".hidden" all extension with an empty name.
TEST(SplitPath, SplitsAtTheLastSeparatorAndTheLastDotAfterIt)
{
    const struct {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"x.tar.gz", "", "x.tar", ".gz"},   {"a/b.c/d", "a/b.c/", "d", ""}, {"a\\b/c.txt", "a\\b/", "c", ".txt"},
        {"dir/", "dir/", "", ""},           {".hidden", "", "", ".hidden"}, {"", "", "", ""},
    };
    for (const auto& c : cases) {
        // The old text shows up if a helper leaves an empty part unwritten.
        StackString<64> dir("old"), name("old"), ext("old");
        SplitPath(c.path, dir, name, ext);
        EXPECT_STREQ(dir.c_str(), c.dir) << c.path;
        EXPECT_STREQ(name.c_str(), c.name) << c.path;
        EXPECT_STREQ(ext.c_str(), c.ext) << c.path;

        StackString<64> fileName("old"), base("old"), extension("old");
        ExtractFileName(c.path, fileName);
        ExtractExtension(c.path, base, extension);
        EXPECT_EQ(std::string(fileName.c_str()), std::string(c.name) + c.ext) << c.path;
        EXPECT_EQ(std::string(base.c_str()), std::string(c.dir) + c.name) << c.path;
        EXPECT_STREQ(extension.c_str(), c.ext) << c.path;
    }
}

}  // namespace
