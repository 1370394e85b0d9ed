// A scratch folder standing for the console's internal memory during one
// test: made empty, installed as the device, and removed afterwards with
// the library's hooks reset around it.
#pragma once

#include "platform/nand/NANDHost.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Owns the folder on disk, which is why it cannot be copied: the first copy destroyed would delete
// the folder under the other.
class NandFolder {
public:
    NandFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ov-nand-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and the string then
        // holds the real name. If it fails, m_root stays empty and the destructor has nothing to
        // remove.
        if (mkdtemp(pattern.data())) m_root = pattern;
        NANDSetRootForHost(m_root.c_str());
        NANDResetForTest();
    }
    ~NandFolder()
    {
        NANDResetForTest();
        NANDSetRootForHost(nullptr);
        // The error-code overload reports a failed removal without throwing, as an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }
    NandFolder(const NandFolder&) = delete;
    NandFolder& operator=(const NandFolder&) = delete;

    std::filesystem::path Path(const std::string& name) const { return std::filesystem::path(m_root) / name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    std::vector<uint8_t> Read(const std::string& name) const
    {
        // Goes past the NAND calls to the host file. A missing file gives an empty result just
        // like an empty one; Exists tells them apart.
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // Replaces the whole file, again without passing through the device's calls.
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string m_root;
};
