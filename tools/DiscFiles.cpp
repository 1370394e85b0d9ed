/*
 * Writes an in-memory set of disc files to a host folder, checking each path just before its file
 * is written, so files written before a refused path stay on the host.
 */
#include "tools/DiscFiles.h"

#include <fstream>
#include <system_error>

namespace {

// Judges the path's text alone: "DATA/../X" is refused although it would end up inside, while a
// name such as "a..b" passes.
bool StaysInside(const std::filesystem::path& relative)
{
    if (relative.empty() || relative.has_root_path()) return false;
    for (const std::filesystem::path& part : relative) {
        if (part == "..") return false;
    }
    return true;
}

WriteStatus WriteHostFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return WriteStatus::Failure("cannot create folder " + path.parent_path().string() + ": " + error.message());

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the check must follow it; a failed open shows up there
    // too.
    out.close();
    if (!out) return WriteStatus::Failure("cannot write " + path.string());
    return WriteStatus::Success();
}

}  // namespace

WriteStatus WriteDiscFilesToHost(const DiscFiles& files, const std::filesystem::path& root)
{
    for (const auto& [discPath, bytes] : files) {
        const std::filesystem::path relative(discPath);
        if (!StaysInside(relative))
            return WriteStatus::Failure("disc path " + QuotedText(discPath) + " leaves the disc");
        WriteStatus status = WriteHostFile(root / relative, bytes);
        if (!status.Ok()) return status;
    }
    return WriteStatus::Success();
}
