// Movies written by the movie writer in tools/ and opened as movie files
// for a test; the files are closed (unresolved first) before the runtime
// shuts down.
#pragma once

#include "target/external/kel/source/Kel/KelFile.h"
#include "tools/KelMovieWriter/KelMovieWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The text of a trace as the host's debug print gets it, without the
// runtime's prefix and line end.
inline std::string KelTraceLine(const char* text)
{
    std::string line(text);
    const std::string prefix = "KelTrace: ";
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

inline KelWrittenMovie KelWriteForTest(const KelWriterMovie& movie)
{
    KelWrittenMovie written;
    const WriteStatus status = KelWriteMovie(movie, written);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return written;
}

class KelMovieFiles {
public:
    ~KelMovieFiles() { CloseAll(); }

    KelFile& Open(const std::vector<uint8_t>& image, const std::vector<uint8_t>& constFile, void* userData = nullptr)
    {
        m_files.push_back(std::make_unique<KelFile>(image.data(), uint32_t(image.size()), constFile.data(),
                                                    uint32_t(constFile.size()), userData));
        EXPECT_TRUE(m_files.back()->IsRegistered());
        return *m_files.back();
    }
    KelFile& Open(const KelWrittenMovie& written, void* userData = nullptr)
    {
        return Open(written.image, written.constFile, userData);
    }
    // Written, opened and resolved.
    KelFile& Resolved(const KelWriterMovie& movie, void* userData = nullptr)
    {
        KelFile& file = Open(KelWriteForTest(movie), userData);
        EXPECT_TRUE(file.Resolve());
        return file;
    }

    // Newest first, so an importing file goes before the files it imports.
    void CloseAll()
    {
        while (!m_files.empty()) m_files.pop_back();
    }

private:
    std::vector<std::unique_ptr<KelFile>> m_files;
};
