// EDataHeader::Read over arbitrary bytes in a memory EFile. The first byte
// picks the kind (signature and version range) and where the header starts;
// the header must never read outside the input, must leave the file at its
// data when accepted (a terminated name and a size that fits) and exactly
// where it began when rejected, cleared.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (headers made by
// the writers) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/ByteStream.h"
#include "common/base/core/EDataHeader.h"
#include "common/base/core/EMemoryFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr size_t kKinds = sizeof kDataKinds / sizeof kDataKinds[0];

void Check(bool ok)
{
    if (!ok) std::abort();
}

void ReadOne(EDataHeader& header, EFile& file, const EDataKind& kind)
{
    const int32_t start = file.Tell();
    if (!header.Read(file, kind.signature, kind.minVersion, kind.maxVersion)) {
        Check(file.Tell() == start);
        Check(header.GetName() == nullptr && header.GetSize() == 0 && header.GetReserved() == 0xFFFFFFFFu);
        return;
    }
    Check(header.GetSignature() == kind.signature);
    Check(header.GetVersion() >= kind.minVersion && header.GetVersion() <= kind.maxVersion);
    const size_t nameLength = header.GetName() ? std::strlen(header.GetName()) : 0;
    Check(uint32_t(file.Tell() - start) >= 20 + nameLength);
    Check(header.GetSize() <= file.GetBytesLeft());
    file.Seek(static_cast<int32_t>(header.GetSize()), EFile::ST_CURRENT);
}

void WriteSeeds(const std::string& dir)
{
    for (size_t i = 0; i < kKinds; ++i) {
        const EDataKind& kind = kDataKinds[i];
        EByteWriter w;
        w.PutU8(static_cast<uint8_t>(i));
        for (const std::string name : {"", "entry"}) {
            w.PutBE32(kind.maxVersion);
            w.PutBE32(kind.signature);
            w.PutBE32(0);
            w.PutBE32(static_cast<uint32_t>(name.size()));
            w.PutBytes(name.data(), name.size());
            w.PutBE32(3);
            w.PutBytes("abc", 3);
        }
        std::ofstream out(dir + "/kind-" + std::to_string(i), std::ios::binary);
        out.write(reinterpret_cast<const char*>(w.Bytes().data()), static_cast<std::streamsize>(w.Bytes().size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* dir = std::getenv("OV_FUZZ_SEEDS_DIR")) {
        WriteSeeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1u << 20) return 0;
    const EDataKind& kind = kDataKinds[data[0] % kKinds];
    EMemoryFile file(data + 1, static_cast<uint32_t>(size - 1));
    // One header object reads entries one after another until one is refused.
    EDataHeader header;
    for (int i = 0; i < 64 && file.GetBytesLeft() != 0; ++i) {
        const int32_t before = file.Tell();
        ReadOne(header, file, kind);
        if (file.Tell() == before) break;
    }
    return 0;
}
