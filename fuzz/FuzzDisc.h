// Fuzz targets that read through the disc layer: a disc folder in a
// temporary directory of the process, removed when it ends, whose files a
// target replaces and mounts afresh.
#pragma once

#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDHost.h"
#include "tools/DiscFiles.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class FuzzDisc {
public:
    FuzzDisc()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ov-fuzz-disc-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_root = pattern;
    }
    ~FuzzDisc()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    FuzzDisc(const FuzzDisc&) = delete;
    FuzzDisc& operator=(const FuzzDisc&) = delete;

    // The disc then holds exactly these files, mounted; false when it would
    // not mount (the caller's files are then refused by the disc layer too).
    // The same files as last time keep the mount they have.
    bool Mount(const DiscFiles& files)
    {
        if (m_mountedOnce && files == m_files) return DVDIsMountedForHost();
        m_files = files;
        m_mountedOnce = true;
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        std::filesystem::create_directories(m_root, ec);
        if (ec || !WriteDiscFilesToHost(files, m_root).Ok()) std::abort();
        DVDResetForTest();
        DVDSetRootForHost(m_root.c_str());
        DVDInit();
        return DVDIsMountedForHost();
    }

    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
    DiscFiles m_files;
    bool m_mountedOnce = false;
};

// The process's one disc folder.
inline FuzzDisc& TheFuzzDisc()
{
    static FuzzDisc disc;
    return disc;
}
