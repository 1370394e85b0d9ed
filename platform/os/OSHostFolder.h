// The development host's output folder: developer outputs (images and their
// description texts) are written into one host folder set at start-up.
// Program paths take '/' and '\' alike as separators and never climb out
// with "..". Each file is written under a temporary name beside its own and
// renamed when closed, so a reader of the folder never sees half a file.
// Files are written whole; there is no reading back through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The folder later files go into; null or empty: none, and nothing opens.
void OSSetHostFolder(const char* path);
std::string OSGetHostFolder();

// A program path as one relative host path: '\' becomes '/', leading
// separators are dropped. False, with out untouched, for a path with a ".."
// component or no name at all.
bool OSHostNormalizePath(std::string_view path, std::string& out);

// One file being written into the host folder.
class OSHostOutputFile {
public:
    OSHostOutputFile() = default;
    OSHostOutputFile(const OSHostOutputFile&) = delete;
    OSHostOutputFile& operator=(const OSHostOutputFile&) = delete;
    // A file still open is abandoned.
    ~OSHostOutputFile() { Abandon(); }

    // Starts the file at path inside the folder, empty, or for append with
    // the bytes the file already has and the position at their end. False
    // when there is no folder, the path is refused, its directory does not
    // exist, its name is taken by a directory, or the old bytes cannot be read.
    bool Open(std::string_view path, bool append = false);
    // Bytes written at the position, which moves past them.
    uint32_t Write(const void* data, uint32_t count);
    // The new position, or -1 (the position unchanged) when it would fall
    // below 0. whence: 0 from the start, 1 from the position, 2 from the end.
    int64_t Seek(int64_t offset, int whence);
    int64_t Tell() const { return m_position; }
    // Closes the file and gives it its name. False when it could not (the
    // temporary file is removed then).
    bool Commit();
    // Closes and removes the temporary file; the name keeps what it had.
    void Abandon();

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& GetHostPath() const { return m_finalPath; }

private:
    int m_fd = -1;
    int64_t m_position = 0;
    std::string m_finalPath;
    std::string m_tempPath;
};
