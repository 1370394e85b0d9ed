#include "platform/dvd/DVDMount.h"

#include "platform/dvd/DVDPath.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The disc library addresses files with signed 32-bit offsets.
constexpr uintmax_t kLongestFile = 0x7FFFFFFF;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

bool AddFile(const fs::directory_entry& file, const fs::path& root, std::vector<DVDMount::Entry>& entries,
             std::string& error)
{
    std::error_code ec;
    const uintmax_t size = file.file_size(ec);
    if (ec) {
        error = "disc file " + Quoted(file.path().string()) + " cannot be measured: " + ec.message();
        return false;
    }
    if (size > kLongestFile) {
        error = "disc file " + Quoted(file.path().string()) + " is longer than 2 GiB";
        return false;
    }
    std::string key;
    // A relative path from the walk never climbs, so a key always results.
    DVDMakePathKey(file.path().lexically_relative(root).generic_string(), key);
    entries.push_back({std::move(key), file.path().string(), static_cast<uint32_t>(size), -1, nullptr});
    return true;
}

bool Walk(const fs::path& root, std::vector<DVDMount::Entry>& entries, std::string& error)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (!AddFile(*it, root, entries, error)) return false;
    }
    if (ec) {
        error = "disc folder " + Quoted(root.string()) + " cannot be read: " + ec.message();
        return false;
    }
    return true;
}

// The walk's order is the host's; sorting by key, then host path, makes the
// index and any collision report the same on every host.
bool SortAndCheck(std::vector<DVDMount::Entry>& entries, std::string& error)
{
    std::sort(entries.begin(), entries.end(), [](const DVDMount::Entry& a, const DVDMount::Entry& b) {
        return a.key != b.key ? a.key < b.key : a.hostPath < b.hostPath;
    });
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].key != entries[i - 1].key) continue;
        error = "disc files " + Quoted(entries[i - 1].hostPath) + " and " + Quoted(entries[i].hostPath) +
                " both fold to " + Quoted(entries[i].key);
        return false;
    }
    return true;
}

}  // namespace

DVDMount::~DVDMount()
{
    for (const Entry& e : m_entries) {
        if (e.map) munmap(const_cast<uint8_t*>(e.map), e.length);
        if (e.fd >= 0) close(e.fd);
    }
}

std::unique_ptr<DVDMount> DVDMount::Build(const std::string& root, std::string& error)
{
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec)) {
        error = "disc folder " + Quoted(root) + " is not a folder";
        return nullptr;
    }
    std::vector<Entry> entries;
    if (!Walk(fs::path(root), entries, error) || !SortAndCheck(entries, error)) return nullptr;
    return std::unique_ptr<DVDMount>(new DVDMount(std::move(entries)));
}

int32_t DVDMount::Find(std::string_view key) const
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const Entry& e, std::string_view k) { return e.key < k; });
    if (it == m_entries.end() || it->key != key) return -1;
    return static_cast<int32_t>(it - m_entries.begin());
}

bool DVDMount::OpenHostFile(int32_t index)
{
    Entry& e = m_entries[static_cast<size_t>(index)];
    if (e.fd >= 0) return true;
    e.fd = open(e.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (e.fd < 0) return false;
    // A read at a new place in a file costs a system call as dear as the
    // plain read a load is measured against, and scattered loads make one
    // for every entry; through the mapping a transfer is a copy.
    if (e.length > 0) {
        void* const mapped = mmap(nullptr, e.length, PROT_READ, MAP_SHARED, e.fd, 0);
        if (mapped != MAP_FAILED) e.map = static_cast<const uint8_t*>(mapped);
    }
    return true;
}

DVDMount::ReadResult DVDMount::Read(int32_t index, void* dst, int32_t length, int32_t offset) const
{
    const Entry& e = At(index);
    if (offset < 0 || static_cast<uint32_t>(offset) > e.length || length < 0) return ReadResult::OutsideFile;

    auto* out = static_cast<uint8_t*>(dst);
    const size_t wanted = static_cast<size_t>(length);
    const size_t present = std::min<size_t>(wanted, e.length - static_cast<uint32_t>(offset));
    size_t got = 0;
    if (e.map) {
        std::memcpy(out, e.map + offset, present);
        got = present;
    }
    while (got < present) {
        const ssize_t n = pread(e.fd, out + got, present - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadResult::DriveError;
        if (n == 0) break;  // the host file shrank since the mount: what is gone reads as zero
        got += static_cast<size_t>(n);
    }
    std::memset(out + got, 0, wanted - got);
    return ReadResult::Done;
}

const uint8_t* DVDMount::MappedRange(int32_t index, int32_t offset, int32_t length) const
{
    const Entry& e = At(index);
    if (!e.map || offset < 0 || length < 0 || uint64_t(offset) + uint64_t(length) > e.length) return nullptr;
    return e.map + offset;
}
