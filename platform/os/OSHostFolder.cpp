/*
 * Writes developer output files beneath one process-wide host folder, whose path is kept behind a
 * lock. Open joins a normalized program path to that folder and creates a ".part" sibling of the
 * final name; Write and Seek then work on the sibling through a position the object keeps itself.
 * Commit renames the sibling over the final name, while Abandon deletes it. Without a successful
 * Open, Write returns 0, Seek -1 and Commit false.
 */
#include "platform/os/OSHostFolder.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct HostFolder {
    std::mutex lock;
    std::string path;
};

HostFolder& TheFolder()
{
    // Built on first use, so a call made while other static objects are still being constructed
    // finds it ready.
    static HostFolder folder;
    return folder;
}

constexpr bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Every component is checked: a path that climbs out and back in would still
// name a file the folder does not hold by that spelling.
bool HasParentComponent(std::string_view path)
{
    size_t start = 0;
    // The test is <= so that an empty last component also ends the loop normally. For "a/.." the
    // components are "a" at 0 and ".." at 2, which is refused; "a..b" is one component and passes.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void OSSetHostFolder(const char* path)
{
    HostFolder& folder = TheFolder();
    std::lock_guard guard(folder.lock);
    folder.path = path != nullptr ? path : "";
}

std::string OSGetHostFolder()
{
    HostFolder& folder = TheFolder();
    std::lock_guard guard(folder.lock);
    // The copy is made before the guard unlocks, so a later OSSetHostFolder cannot change the
    // string a caller holds.
    return folder.path;
}

bool OSHostNormalizePath(std::string_view path, std::string& out)
{
    size_t first = 0;
    while (first < path.size() && IsSeparator(path[first])) ++first;
    std::string made;
    made.reserve(path.size() - first);
    for (size_t i = first; i < path.size(); ++i) made.push_back(IsSeparator(path[i]) ? '/' : path[i]);
    // Checked after the separators are converted: "a\..\b" has become "a/../b" by now, so the
    // check needs to split at '/' alone.
    if (HasParentComponent(made)) return false;
    out = std::move(made);
    return true;
}

namespace {

// Copies the whole of an existing file into fd; true when there is none.
bool CopyExisting(const std::string& from, int fd, int64_t& copied)
{
    copied = 0;
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a missing file counts as nothing to keep. Were another error, such as denied
    // permission, accepted too, Commit would replace the old contents with the new bytes alone.
    if (in < 0) return errno == ENOENT;
    char block[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        // pwrite may take less than it is given: if 40000 of 65536 bytes go out, the next round
        // writes the other 25536 at copied + 40000.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = pwrite(fd, block + done, size_t(n - done), off_t(copied + done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
        copied += n;
    }
    close(in);
    return ok;
}

}  // namespace

bool OSHostOutputFile::Open(std::string_view path, bool append)
{
    Abandon();
    const std::string root = OSGetHostFolder();
    std::string relative;
    if (root.empty() || !OSHostNormalizePath(path, relative)) return false;
    if (relative.empty() || relative.back() == '/') return false;
    std::string finalPath = root + "/" + relative;
    // A file cannot be renamed over a directory, so this is refused now and not at Commit, after
    // all the writing.
    if (IsDirectory(finalPath)) return false;
    std::string tempPath = finalPath + ".part";
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int64_t kept = 0;
    if (append && !CopyExisting(finalPath, fd, kept)) {
        close(fd);
        unlink(tempPath.c_str());
        return false;
    }
    // The members are set only once nothing can fail any more, so a failed Open leaves the object
    // closed.
    m_fd = fd;
    m_position = kept;
    m_finalPath = std::move(finalPath);
    m_tempPath = std::move(tempPath);
    return true;
}

uint32_t OSHostOutputFile::Write(const void* data, uint32_t count)
{
    if (m_fd < 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t done = 0;
    while (done < count) {
        // The offset is passed explicitly and the descriptor's own offset is never used, which is
        // why Seek only has to change m_position.
        const ssize_t n = pwrite(m_fd, bytes + done, count - done, off_t(m_position + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += uint32_t(n);
    }
    m_position += done;
    return done;
}

int64_t OSHostOutputFile::Seek(int64_t offset, int whence)
{
    if (m_fd < 0) return -1;
    int64_t base = m_position;
    if (whence == 0) {
        base = 0;
    } else if (whence == 2) {
        // The end is that of the temporary file, including bytes copied for append. A whence other
        // than 0 or 2 counts from the current position.
        struct stat info {};
        if (fstat(m_fd, &info) != 0) return -1;
        base = info.st_size;
    }
    if (base + offset < 0) return -1;
    m_position = base + offset;
    return m_position;
}

bool OSHostOutputFile::Commit()
{
    if (m_fd < 0) return false;
    // close can report a write error that came late, so its result decides whether the rename is
    // tried. The descriptor is forgotten either way, or the destructor would close it again.
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    if (closed && rename(m_tempPath.c_str(), m_finalPath.c_str()) == 0) return true;
    std::fprintf(stderr, "host: %s was not written\n", m_finalPath.c_str());
    unlink(m_tempPath.c_str());
    return false;
}

void OSHostOutputFile::Abandon()
{
    if (m_fd < 0) return;
    close(m_fd);
    m_fd = -1;
    unlink(m_tempPath.c_str());
}
