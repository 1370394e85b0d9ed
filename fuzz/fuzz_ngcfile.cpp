// The console's disc file over files of lengths around its window and
// transfer sizes, driven by the reads and seeks the input spells out (as
// members and through the C-style calls), with drive failures armed now and
// then. Every read must deliver exactly the file's bytes from the position
// (stopping at the end, or early only on an armed failure, with the error
// saying which), every seek must land where the rules say or be refused, and
// every disc transfer must be a whole aligned window.
#include "common/base/ngc/EFileCalls.h"
#include "common/base/ngc/ENgcFile.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "fuzz/FuzzDisc.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLengths[] = {0, 1, 31, 32, 100, 2047, 2048, 2049, 4095, 4096, 4097, 6150, 10000, 65553};
constexpr size_t kFiles = sizeof kLengths / sizeof kLengths[0];

uint8_t PatternByte(size_t file, uint32_t at) { return uint8_t((at * 131u + at / 251u + file * 17u) % 253u + 1u); }

std::string PathOf(size_t file) { return "DATA/F" + std::to_string(file) + ".BIN"; }

class Run {
public:
    Run(FuzzReader& in, size_t index, EFile* file) : m_in(in), m_index(index), m_file(file), m_length(kLengths[index]) {}

    void Step()
    {
        switch (m_in.Byte() % 10) {
            case 0:
            case 1: Read(m_in.Byte(), false); break;
            case 2: Read(m_in.Word() % 9000, false); break;
            case 3: Read(m_in.Byte(), true); break;
            case 4: Seek(); break;
            case 5: SeekC(); break;
            case 6: {
                // Items of any size: the call reads size x count bytes, or nothing past 32 bits.
                const uint32_t size = m_in.Byte() % 5 == 0 ? 0x10000 : m_in.Byte() % 16;
                const uint32_t count = size == 0x10000 ? 0x10001 : m_in.Byte() % 64;
                if (uint64_t(size) * count > UINT32_MAX) {
                    FuzzCheck(efread(m_buffer, size, count, m_file) == 0 && eftell(m_file) == m_pos, "an overlong read moved");
                } else {
                    Read(size * count, false, size, count);
                }
                break;
            }
            case 7:
                FuzzCheck(eftell(m_file) == m_pos && m_file->Tell() == m_pos, "the position is not where it was put");
                FuzzCheck(m_file->GetBytesLeft() == (uint32_t(m_pos) < m_length ? m_length - uint32_t(m_pos) : 0),
                      "the bytes left are wrong");
                break;
            case 8: {
                const uint32_t failures = m_in.Byte() % 3;
                DVDFailNextReadsForTest(failures);
                m_armed = failures;
                break;
            }
            default:
                FuzzCheck(m_file->Write(m_buffer, 4) == 0 && m_file->Flush(), "a disc file took a write");
                break;
        }
        CheckTransfers();
    }

    void Finish() { DVDFailNextReadsForTest(0); }

private:
    // Reads through the member, or through efread as size x count.
    void Read(uint32_t count, bool nullBuffer, uint32_t size = 0, uint32_t items = 0)
    {
        uint8_t* const into = nullBuffer ? nullptr : m_buffer;
        const uint32_t left = uint32_t(m_pos) < m_length ? m_length - uint32_t(m_pos) : 0;
        const uint32_t expected = nullBuffer ? 0 : count < left ? count : left;
        const uint32_t got = items ? efread(into, size, items, m_file) : m_file->Read(into, count);
        const EFile::ErrorCode error = m_file->GetLastError();
        FuzzCheck(got <= expected, "a read went past the end");
        if (got < expected) {
            // Only an armed drive failure stops a read early, one failure each time.
            FuzzCheck(m_armed > 0 && error == EFile::ER_IO_FAULT, "a read stopped early without a drive failure");
            --m_armed;
        } else {
            FuzzCheck(error == (got < count ? EFile::ER_EOF : EFile::ER_NONE), "a read reported the wrong error");
        }
        for (uint32_t i = 0; i < got; ++i) {
            if (m_buffer[i] != PatternByte(m_index, uint32_t(m_pos) + i)) FuzzFail("a read delivered the wrong bytes");
        }
        m_pos += int32_t(got);
        FuzzCheck(m_file->Tell() == m_pos, "a read moved the position wrongly");
    }

    void Land(int64_t target)
    {
        if (target < 0 || target > INT32_MAX) {
            FuzzCheck(m_file->GetLastError() == EFile::ER_INVALID_ARGUMENT && m_file->Tell() == m_pos,
                  "a seek outside was not refused");
            return;
        }
        m_pos = int32_t(target);
        FuzzCheck(m_file->GetLastError() == EFile::ER_NONE && m_file->Tell() == m_pos, "a seek landed elsewhere");
    }

    int32_t Offset()
    {
        // Mostly near the file, now and then anywhere.
        const uint32_t how = m_in.Byte();
        if (how & 0x80) return int32_t(m_in.Long());
        return int32_t(m_in.Word() % (m_length + 200)) - (how & 1 ? 100 : 0);
    }

    void Seek()
    {
        static constexpr EFile::SeekType kTypes[] = {EFile::ST_SET, EFile::ST_CURRENT, EFile::ST_END,
                                                     EFile::ST_UNSPECIFIED};
        const EFile::SeekType type = kTypes[m_in.Byte() % 4];
        const int32_t offset = Offset();
        // Every type but the first two counts back from the end.
        const int64_t target = type == EFile::ST_SET       ? offset
                               : type == EFile::ST_CURRENT ? int64_t(m_pos) + offset
                                                           : int64_t(m_length) - offset;
        const int32_t landed = m_file->Seek(offset, type);
        Land(target);
        FuzzCheck(landed == m_pos, "a seek returned another position");
    }

    void SeekC()
    {
        const int32_t whence = int32_t(m_in.Byte() % 6) - 1;
        const int32_t offset = Offset();
        const int32_t result = efseek(m_file, offset, whence);
        if (whence < 0 || whence > 3 || (whence == 2 && offset == INT32_MIN)) {
            FuzzCheck(result == EFile::ER_INVALID_ARGUMENT && m_file->Tell() == m_pos, "a bad seek was not refused");
            return;
        }
        // C counts forward from the end.
        const int64_t target = whence == 1 ? int64_t(m_pos) + offset : whence == 2 ? int64_t(m_length) + offset : offset;
        Land(target);
        FuzzCheck(result == m_file->GetLastError(), "efseek returned another error");
    }

    // The window's rule: every transfer starts on a 2 KB boundary of the
    // file and is at most 4 KB, a multiple of 32 bytes.
    void CheckTransfers()
    {
        const std::vector<DVDReadRecord>& log = DVDGetReadLogForTest();
        for (; m_seen < log.size(); ++m_seen) {
            const DVDReadRecord& r = log[m_seen];
            FuzzCheck(r.offset % ENgcFile::kWindowAlignment == 0 && r.length % 32 == 0 && r.length > 0 &&
                      r.length <= ENgcFile::kWindowSize && uint32_t(r.offset) < m_length,
                  "a disc transfer broke the window's rule");
        }
    }

    FuzzReader& m_in;
    size_t m_index;
    EFile* m_file;
    uint32_t m_length;
    int32_t m_pos = 0;
    uint32_t m_armed = 0;
    size_t m_seen = 0;
    uint8_t m_buffer[16384];  // the longest read asks 9,000 bytes
};

void SetUpDisc()
{
    DiscFiles files;
    for (size_t i = 0; i < kFiles; ++i) {
        std::vector<uint8_t> bytes(kLengths[i]);
        for (uint32_t at = 0; at < kLengths[i]; ++at) bytes[at] = PatternByte(i, at);
        files[PathOf(i)] = bytes;
    }
    if (!TheFuzzDisc().Mount(files)) FuzzFail("the disc did not mount");
    UlmFileSys().Init(EFile::DT_UNSPECIFIED);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    SetUpDisc();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    const size_t index = in.Byte() % kFiles;
    // The disc's spelling rules: any case, either separator, leading separators.
    std::string path = PathOf(index);
    const uint32_t spelling = in.Byte();
    for (char& c : path) {
        if (spelling & 1 && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (spelling & 2 && c == '/') c = '\\';
    }
    if (spelling & 4) path = "/" + path;
    EFile* file = efopen(path.c_str(), spelling & 8 ? "r" : "rb");
    FuzzCheck(file != nullptr && file->GetLength() == kLengths[index], "a disc file did not open");
    FuzzCheck(efopen((path + "x").c_str(), "rb") == nullptr, "a missing file opened");
    FuzzCheck(ENgcFile::Creator(nullptr, nullptr, "rb", EFile::DT_DVD, EFile::AM_UNSPECIFIED, 0) == nullptr,
          "a file without a path opened");
    FuzzCheck(efread(nullptr, 1, 1, nullptr) == 0 && efseek(nullptr, 0, 0) == EFile::ER_INVALID_HANDLE && eftell(nullptr) == 0,
          "a call without a file did something");
    DVDStartReadLogForTest();
    Run run(in, index, file);
    while (!in.Empty()) run.Step();
    run.Finish();
    efclose(file);
    return 0;
}
