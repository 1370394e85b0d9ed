// The disc index: every file under the disc folder, filed by its path key
// (DVDPath.h) and sorted by it, with the host file read behind each entry.
// Built once when the disc library mounts; read-only afterwards except that
// each entry's host file is opened (and mapped) on its first open and kept
// until the mount goes. The disc is read-only to the program: a host file
// that shrinks under a mapped entry is outside what a mount serves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DVDMount {
public:
    struct Entry {
        std::string key;       // folded disc path, '/'-separated
        std::string hostPath;  // the host file behind it
        uint32_t length;
        int fd;                // -1 until the file is first opened
        const uint8_t* map;    // the whole file mapped read-only when opened, else null
    };

    enum class ReadResult { Done, OutsideFile, DriveError };

    DVDMount(const DVDMount&) = delete;
    DVDMount& operator=(const DVDMount&) = delete;
    ~DVDMount();

    // Indexes every regular file under root. Null, with the cause in error,
    // when the folder cannot be walked, a file is too long for the disc's
    // 32-bit offsets, or two host files fold to one key (both are named).
    static std::unique_ptr<DVDMount> Build(const std::string& root, std::string& error);

    // The entry's number for a key, or -1.
    int32_t Find(std::string_view key) const;
    const Entry& At(int32_t index) const { return m_entries[static_cast<size_t>(index)]; }
    size_t Size() const { return m_entries.size(); }

    // Opens the entry's host file unless it is open already.
    bool OpenHostFile(int32_t index);

    // Reads length bytes at offset into dst from an opened entry, through its
    // mapping when it has one. Bytes past the end of the file are
    // zero-filled; an offset outside 0..length fails.
    ReadResult Read(int32_t index, void* dst, int32_t length, int32_t offset) const;
    // The bytes [offset, offset + length) of an opened entry in its mapping,
    // or null when it has none or the range does not lie wholly in the file.
    // They stay while the mount does.
    const uint8_t* MappedRange(int32_t index, int32_t offset, int32_t length) const;

private:
    explicit DVDMount(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    std::vector<Entry> m_entries;
};
