// A host output folder in a temporary directory for one test: set as the
// host folder while it lives, removed with everything in it afterwards.
#pragma once

#include "platform/os/OSHostFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Makes and installs the folder when built, and uninstalls and deletes it when destroyed, so the
// host folder setting is null afterwards whatever the test did. A copy would delete the same
// folder twice, hence none is allowed.
class HostFolder {
public:
    HostFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ov-host-XXXXXX").string();
        // The template's X's are overwritten with the name chosen. On failure the path stays
        // empty, and the check in the destructor keeps remove_all away from it.
        if (mkdtemp(pattern.data())) m_root = pattern;
        OSSetHostFolder(m_root.c_str());
    }
    ~HostFolder()
    {
        // Unset first, so the setting never points at a folder that is already gone.
        OSSetHostFolder(nullptr);
        std::error_code ec;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(m_root / relative); }
    // Creates missing parents too and accepts a directory that already exists.
    void MakeDirectory(const std::string& relative) const { std::filesystem::create_directories(m_root / relative); }

    std::vector<uint8_t> Bytes(const std::string& relative) const
    {
        // A file that cannot be opened reads as empty, and Text inherits that.
        std::ifstream in(m_root / relative, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Text(const std::string& relative) const
    {
        const std::vector<uint8_t> bytes = Bytes(relative);
        return std::string(bytes.begin(), bytes.end());
    }
    // Every name in the folder, recursively, relative to it.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Directories are listed as well as files, in an order the iterator leaves unspecified, so
        // a caller comparing whole lists has to sort them.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root)) {
            names.push_back(std::filesystem::relative(entry.path(), m_root).string());
        }
        return names;
    }

private:
    std::filesystem::path m_root;
};
