// A disc folder built in a temporary directory for one test, removed after
// it, and the disc library reset around it.
#pragma once

#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Bytes that differ from their neighbours and from zero, so a misplaced or
// missing byte shows.
inline std::vector<uint8_t> DiscPattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(((i * 7 + seed) % 255) + 1);
    return bytes;
}

class DiscFolder {
public:
    DiscFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ov-disc-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_base = pattern;
        std::filesystem::create_directory(Root());
    }
    ~DiscFolder()
    {
        std::error_code ec;
        if (!m_base.empty()) std::filesystem::remove_all(m_base, ec);
    }
    DiscFolder(const DiscFolder&) = delete;
    DiscFolder& operator=(const DiscFolder&) = delete;

    // The disc itself; its parent holds files outside the disc.
    std::filesystem::path Root() const { return m_base / "disc"; }
    std::filesystem::path Outside() const { return m_base; }

    void Add(const std::string& relative, const std::vector<uint8_t>& bytes) const { Write(Root() / relative, bytes); }

    static void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_base;
};

// Resets the disc library before and after each test; tests add files to
// m_disc and mount with Mount().
class DiscTest : public testing::Test {
protected:
    void SetUp() override { DVDResetForTest(); }
    void TearDown() override { DVDResetForTest(); }

    void Mount()
    {
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
        ASSERT_TRUE(DVDIsMountedForHost()) << DVDGetMountErrorForHost();
    }

    DiscFolder m_disc;
};
