// Full-screen movies over the graphics manager's device movie: the video's
// place handed to it, start, update, stop and the end forwarded, and a video
// the device cannot load leaving a movie that is finished from the start.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/ngc/ENgcMovie.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Movie.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MovieTest : public GraphicsKindsWorld {
protected:
    void TearDown() override
    {
        ENgcMovie::SetStandInFrames(m_frames);
        GraphicsKindsWorld::TearDown();
    }

    const uint32_t m_frames = ENgcMovie::GetStandInFrames();
    const std::vector<uint8_t> m_archive = std::vector<uint8_t>(300, 0x44);
    EMemoryFile m_file{m_archive.data(), uint32_t(m_archive.size())};
};

TEST_F(MovieTest, ALoadedMovieStartsUpdatesStopsAndFinishesThroughItsDeviceMovie)
{
    ENgcMovie::SetStandInFrames(3);
    m_file.Seek(100, EFile::ST_SET);
    _movieman.m_movieId = 7;
    auto* const movie = static_cast<ERMovie*>(_movieman.AllocateAndLoadResource(&m_file, 150, 0x99));
    _movieman.m_movieId = 0;
    ASSERT_NE(movie, nullptr);
    auto* const device = static_cast<ENgcMovie*>(movie->m_pMovie);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->m_pFile, &m_file);
    EXPECT_EQ(device->m_start, 100u);
    EXPECT_EQ(device->m_length, 150u);
    EXPECT_EQ(device->m_id, 7u);
    EXPECT_EQ(m_file.Tell(), 250);
    EXPECT_FALSE(movie->IsFinished());
    movie->Start(12, 34);
    EXPECT_TRUE(device->m_started);
    EXPECT_EQ(device->m_startX, 12);
    EXPECT_EQ(device->m_startY, 34);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(movie->IsFinished()) << "frame " << frame;
        movie->Update();
    }
    EXPECT_TRUE(movie->IsFinished());
    movie->Update();
    EXPECT_EQ(device->m_frames, 3u) << "a finished movie shows no more frames";
    movie->Stop();
    EXPECT_TRUE(device->m_stopped);
    const uint32_t flushes = _pGfx->GetFlushCount();
    movie->SafeDelete();
    EXPECT_EQ(_pGfx->GetFlushCount(), flushes + 1) << "pending commands run before the device movie goes";
}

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
