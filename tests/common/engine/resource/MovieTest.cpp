// Full-screen movies over the graphics manager's device movie: a video the
// device cannot load leaves a movie that is finished from the start. The
// engine's tests play a real one.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Movie.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MovieTest : public GraphicsKindsWorld {
protected:
    const std::vector<uint8_t> m_archive = std::vector<uint8_t>(300, 0x44);
    EMemoryFile m_file{m_archive.data(), uint32_t(m_archive.size())};
};

TEST_F(MovieTest, AVideoTheDeviceCannotLoadLeavesAMovieFinishedFromTheStart)
{
    const struct {
        const char* what;
        EFile* file;
        uint32_t start;
        uint32_t length;
    } cases[] = {
        {"past the file", &m_file, 200, 101},
        {"no bytes", &m_file, 10, 0},
        {"no file", nullptr, 0, 10},
    };
    for (const auto& c : cases) {
        ERMovie movie(c.file, c.start, c.length, 1);
        EXPECT_EQ(movie.m_pMovie, nullptr) << c.what;
        EXPECT_TRUE(movie.IsFinished()) << c.what;
        movie.Start(0, 0);
        movie.Update();
        movie.Stop();
        EXPECT_TRUE(movie.IsFinished()) << c.what;
    }
}

}  // namespace
