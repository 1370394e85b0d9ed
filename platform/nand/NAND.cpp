/*
 * Keeps the console's flat file store as plain files in one host folder. A file call first passes
 * Intercept, which counts it and may refuse it through a test hook; calls that name a file then
 * turn the name into a host path, and host errors are mapped to device results. The space in use
 * is not tracked but measured from the folder whenever it is needed. The root must be set first,
 * since without it the file calls fail.
 */
#include "platform/nand/NAND.h"
#include "platform/nand/NANDHost.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct NandState {
    std::string root;
    uint32_t blocks = kNANDDefaultBlocks;
    uint32_t files = kNANDDefaultFiles;
    uint32_t calls = 0;
    uint32_t writes = 0;
    uint32_t failAt = 0;  // call number, 0 = none
    int32_t failResult = 0;
    uint32_t cutAt = 0;   // write number, 0 = none
    // Set by a cut write; from then on Intercept refuses every call that comes to it until the
    // state is reset.
    bool gone = false;
    uint32_t busy = 0;
    bool full = false;
    std::vector<uint32_t> writeLengths;
};

constexpr size_t kKeptWriteLengths = 64;

NandState& State()
{
    static NandState state;
    return state;
}

// A device file name is one flat name: no separators, no "." or "..".
bool HostPath(const char* name, std::string& out)
{
    const NandState& s = State();
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (const char* c = name; *c; ++c) {
        if (*c == '/' || *c == '\\') return false;
    }
    out = s.root + "/" + name;
    return true;
}

// Counts the call and plays the hooks; true with result set when the call
// must not act.
bool Intercept(int32_t& result)
{
    NandState& s = State();
    // Refusals here are not counted; the hooks below see only calls that reach a device.
    if (s.root.empty() || s.gone) {
        result = NAND_RESULT_FATAL_ERROR;
        return true;
    }
    ++s.calls;
    // Busy answers use up call numbers: with two busy calls and a failure set for the third, calls
    // one and two are busy and call three fails.
    if (s.busy > 0) {
        --s.busy;
        result = NAND_RESULT_BUSY;
        return true;
    }
    if (s.failAt != 0 && s.calls == s.failAt) {
        s.failAt = 0;
        result = s.failResult;
        return true;
    }
    return false;
}

uint64_t BlocksFor(uint64_t bytes)
{
    // Rounds up: an empty file takes no block, and one byte past a full block takes another.
    return (bytes + kNANDBlockSize - 1) / kNANDBlockSize;
}

// Blocks and files the folder holds now.
void Usage(uint64_t& blocks, uint32_t& files)
{
    blocks = 0;
    files = 0;
    DIR* dir = opendir(State().root.c_str());
    // A folder that does not exist yet counts as an empty device.
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        const std::string path = State().root + "/" + entry->d_name;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        blocks += BlocksFor(uint64_t(st.st_size));
        ++files;
    }
    closedir(dir);
}

bool Fits(uint64_t extraBlocks, uint32_t extraFiles)
{
    const NandState& s = State();
    if (s.full) return false;
    uint64_t blocks = 0;
    uint32_t files = 0;
    Usage(blocks, files);
    return blocks + extraBlocks <= s.blocks && uint64_t(files) + extraFiles <= s.files;
}

int32_t ErrnoResult()
{
    // errno is read here, so nothing that may change it should come between the failed call and
    // this one.
    switch (errno) {
    case ENOENT: return NAND_RESULT_NOEXISTS;
    case EEXIST: return NAND_RESULT_EXISTS;
    case EACCES:
    case EPERM: return NAND_RESULT_ACCESS;
    case ENOSPC: return NAND_RESULT_MAXBLOCKS;
    case EMFILE:
    case ENFILE: return NAND_RESULT_MAXFD;
    default: return NAND_RESULT_UNKNOWN;
    }
}

bool IsOpen(const NANDFileInfo* info)
{
    return info && info->fd >= 0;
}

}  // namespace

void NANDSetRootForHost(const char* path)
{
    State().root = path ? path : "";
}

std::string NANDGetRootForHost()
{
    return State().root;
}

void NANDSetCapacityForHost(uint32_t blocks, uint32_t files)
{
    State().blocks = blocks;
    State().files = files;
}

void NANDFailCallForTest(uint32_t n, int32_t result)
{
    // Turned into an absolute number: after 5 calls, n = 2 marks call 7. Zero cancels the failure.
    State().failAt = n == 0 ? 0 : State().calls + n;
    State().failResult = result;
}

void NANDCutWriteForTest(uint32_t n)
{
    State().cutAt = n == 0 ? 0 : State().writes + n;
}

void NANDBusyForTest(uint32_t count)
{
    State().busy = count;
}

void NANDSetNoSpaceForTest(bool full)
{
    State().full = full;
}

uint32_t NANDGetCallCountForTest()
{
    return State().calls;
}

uint32_t NANDGetWriteCountForTest()
{
    return State().writes;
}

std::vector<uint32_t> NANDGetWriteLengthsForTest()
{
    return State().writeLengths;
}

void NANDResetForTest()
{
    // The folder is the host's setting, so it outlives the reset; capacity, counts and hooks go
    // back to their defaults.
    const std::string root = State().root;
    State() = NandState{};
    State().root = root;
}

int32_t NANDInit()
{
    // Does not pass through Intercept: it is not counted and no hook refuses it.
    return State().root.empty() ? NAND_RESULT_FATAL_ERROR : NAND_RESULT_OK;
}

int32_t NANDCreate(const char* name, uint8_t, uint8_t)
{
    int32_t result = 0;
    if (Intercept(result)) return result;
    std::string path;
    if (!HostPath(name, path)) return NAND_RESULT_INVALID;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return NAND_RESULT_EXISTS;
    // A new file is empty, so it needs a file entry but no block.
    if (!Fits(0, 1)) return State().full ? NAND_RESULT_MAXBLOCKS : NAND_RESULT_MAXFILES;
    // The device's folder appears with its first file, so a run that never
    // saves leaves nothing behind.
    std::error_code made;
    // A failure here is not reported on the spot; the open below then fails and gives the result.
    std::filesystem::create_directories(State().root, made);
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoResult();
    close(fd);
    return NAND_RESULT_OK;
}

int32_t NANDOpen(const char* name, NANDFileInfo* info, uint8_t access)
{
    int32_t result = 0;
    if (Intercept(result)) return result;
    std::string path;
    if (!info || !HostPath(name, path) || access < NAND_ACCESS_READ || access > NAND_ACCESS_RW) {
        return NAND_RESULT_INVALID;
    }
    const int flags = access == NAND_ACCESS_READ ? O_RDONLY : access == NAND_ACCESS_WRITE ? O_WRONLY : O_RDWR;
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return ErrnoResult();
    info->fd = fd;
    info->access = access;
    // The position is kept here and not in the descriptor: reads and writes pass it to pread and
    // pwrite, so a seek only changes this number.
    info->position = 0;
    return NAND_RESULT_OK;
}

int32_t NANDClose(NANDFileInfo* info)
{
    int32_t result = 0;
    // A file is closed on the host even when the call is refused, so that a
    // refused close leaks no descriptor; the console keeps it open instead.
    const bool refused = Intercept(result);
    if (!IsOpen(info)) return refused ? result : NAND_RESULT_INVALID;
    close(info->fd);
    info->fd = -1;
    return refused ? result : NAND_RESULT_OK;
}

int32_t NANDSeek(NANDFileInfo* info, int32_t offset, int32_t whence)
{
    int32_t result = 0;
    if (Intercept(result)) return result;
    if (!IsOpen(info)) return NAND_RESULT_INVALID;
    int64_t base = 0;
    if (whence == NAND_SEEK_CUR) {
        base = info->position;
    } else if (whence == NAND_SEEK_END) {
        struct stat st {};
        if (fstat(info->fd, &st) != 0) return ErrnoResult();
        base = st.st_size;
    } else if (whence != NAND_SEEK_SET) {
        return NAND_RESULT_INVALID;
    }
    const int64_t target = base + offset;
    // The new position is also the return value, so it must fit a non-negative int32_t. A position
    // past the end of the file is accepted.
    if (target < 0 || target > INT32_MAX) return NAND_RESULT_INVALID;
    info->position = uint32_t(target);
    return int32_t(target);
}

int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length)
{
    int32_t result = 0;
    if (Intercept(result)) return result;
    if (!IsOpen(info) || !(info->access & NAND_ACCESS_READ) || (length > 0 && !buffer) || length > INT32_MAX) {
        return NAND_RESULT_INVALID;
    }
    uint32_t done = 0;
    // pread may give less than asked, so it is repeated until the length is reached or the file
    // ends; at the end the call returns 0 or a short count.
    while (done < length) {
        const ssize_t n = pread(info->fd, static_cast<uint8_t*>(buffer) + done, length - done, info->position + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrnoResult();
        if (n == 0) break;
        done += uint32_t(n);
    }
    info->position += done;
    return int32_t(done);
}

int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length)
{
    int32_t result = 0;
    if (Intercept(result)) return result;
    NandState& s = State();
    if (!IsOpen(info) || !(info->access & NAND_ACCESS_WRITE) || (length > 0 && !buffer) || length > INT32_MAX) {
        return NAND_RESULT_INVALID;
    }
    // Counted before the space check, so a write refused for lack of room still has a number.
    ++s.writes;
    if (s.writeLengths.size() < kKeptWriteLengths) s.writeLengths.push_back(length);
    struct stat st {};
    if (fstat(info->fd, &st) != 0) return ErrnoResult();
    const uint64_t end = uint64_t(info->position) + length;
    // Only growth needs room, so rewriting bytes inside the file works on a full device.
    if (end > uint64_t(st.st_size)) {
        // Only blocks newly begun count: growing from half a block to a whole one needs none.
        const uint64_t grow = BlocksFor(end) - BlocksFor(uint64_t(st.st_size));
        if (!Fits(grow, 0)) return NAND_RESULT_MAXBLOCKS;
    }
    uint32_t todo = length;
    const bool cut = s.cutAt != 0 && s.writes == s.cutAt;
    // Half of the length, rounded down: 5 bytes become 2.
    if (cut) todo = length / 2;
    uint32_t done = 0;
    while (done < todo) {
        const ssize_t n =
            pwrite(info->fd, static_cast<const uint8_t*>(buffer) + done, todo - done, info->position + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrnoResult();
        done += uint32_t(n);
    }
    info->position += done;
    if (cut) {
        s.cutAt = 0;
        // This write still returns its short count; the refusals start with the next call.
        s.gone = true;
    }
    return int32_t(done);
}

int32_t NANDDelete(const char* name)
{
    int32_t result = 0;
    if (Intercept(result)) return result;
    std::string path;
    if (!HostPath(name, path)) return NAND_RESULT_INVALID;
    if (unlink(path.c_str()) != 0) return ErrnoResult();
    return NAND_RESULT_OK;
}

int32_t NANDCheck(uint32_t blocks, uint32_t inodes, uint32_t* answer)
{
    int32_t result = 0;
    if (Intercept(result)) return result;
    if (!answer) return NAND_RESULT_INVALID;
    *answer = 0;
    uint64_t used = 0;
    uint32_t files = 0;
    Usage(used, files);
    const NandState& s = State();
    // A lack of room is an answer, not an error: the call returns OK and both flags may be set.
    if (s.full || used + blocks > s.blocks) *answer |= NAND_CHECK_HOME_NOSPACE;
    if (uint64_t(files) + inodes > s.files) *answer |= NAND_CHECK_HOME_NOINODE;
    return NAND_RESULT_OK;
}

int32_t NANDGetType(const char* name, uint8_t* type)
{
    int32_t result = 0;
    // Set before anything can refuse the call, so the caller finds no stale type after a failure.
    if (type) *type = NAND_TYPE_NONE;
    if (Intercept(result)) return result;
    std::string path;
    if (!type || !HostPath(name, path)) return NAND_RESULT_INVALID;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return ErrnoResult();
    *type = S_ISDIR(st.st_mode) ? NAND_TYPE_DIR : NAND_TYPE_FILE;
    return NAND_RESULT_OK;
}
