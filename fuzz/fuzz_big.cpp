// Reads arbitrary bytes as a BIG archive's header and directory, given their
// exact length. Every entry found by index must lie, with its name's zero
// byte, inside the bytes and the directory; finding it again by its name
// must give the first entry of that name (folded), with the same offset and
// size when it is the same entry; nothing is found past the last entry, and
// the trailer's version has three digits.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (archives of the
// three kinds made by the BIG writer) into <dir> and stop; fuzz/corpus/
// holds it.
#include "common/base/core/CharClass.h"
#include "common/engine/resource/BigFile.h"
#include "tools/BigWriter.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void WriteSeed(const std::string& dir, const std::string& name, const BigHeaderFields& fields)
{
    std::vector<uint8_t> archive;
    const std::vector<BigMemberFile> files = {{"menu.kel", {1, 2, 3}}, {"Button.TGQ", {4}}, {"b", {}}, {"bb", {5, 6}}};
    FuzzCheck(BuildBigArchive(fields, files, archive).Ok(), name.c_str());
    WriteFuzzSeed(dir, name, archive);
}

void WriteSeeds(const std::string& dir)
{
    WriteSeed(dir, "fixed", {});
    BigHeaderFields trailer;
    trailer.trailer = BigTrailerFields{'V', 102, 0x12345678};
    WriteSeed(dir, "fixed-trailer", trailer);
    BigHeaderFields shortKind;
    shortKind.kind = EBigKind::Short;
    WriteSeed(dir, "short", shortKind);
    for (const uint8_t fourth : {uint8_t('3'), uint8_t('6')}) {
        BigHeaderFields sized;
        sized.kind = EBigKind::Sized;
        sized.sizedFourth = fourth;
        sized.trailer = BigTrailerFields{'a', 7, 1};
        WriteSeed(dir, std::string("sized-") + char(fourth), sized);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 16) return 0;
    const auto length = uint32_t(size);
    const int32_t headerSize = BIG_sizeofheader(data, length);
    int32_t version = -1;
    uint32_t value = 0;
    const int32_t trailer = BIG_debuginfo(data, length, &version, &value);
    FuzzCheck(trailer == 0 || (trailer == 8 && version >= 0 && version <= 999), "a trailer out of form");
    const uint64_t directoryEnd = uint64_t(uint32_t(headerSize)) - uint32_t(trailer);

    const auto* const first = reinterpret_cast<const char*>(data);
    int32_t index = 0;
    for (;; ++index) {
        int32_t at = index;
        int32_t offset = -1;
        int32_t entrySize = -1;
        const char* const name = BIG_locateentry(data, length, nullptr, &at, &offset, &entrySize);
        FuzzCheck(at == index, "a lookup by index changed the index");
        if (!name) {
            FuzzCheck(offset == 0 && entrySize == 0, "a missing entry with an offset or size");
            break;
        }
        FuzzCheck(name > first && name < first + size, "a name outside the bytes");
        const size_t nameAt = size_t(name - first);
        const void* const nul = std::memchr(name, 0, size - nameAt);
        FuzzCheck(nul != nullptr, "a name without its zero byte");
        FuzzCheck(uint64_t(static_cast<const char*>(nul) - first) < directoryEnd, "a name past the directory");

        int32_t found = -1;
        int32_t again = -1;
        int32_t againSize = -1;
        const char* const byName = BIG_locateentryz(data, length, name, &found, &again, &againSize);
        FuzzCheck(byName != nullptr && AsciiCompareNoCase(byName, name) == 0, "an entry not found by its name");
        FuzzCheck(found >= 0 && found <= index, "a later entry found by name");
        if (byName == name) FuzzCheck(found == index && again == offset && againSize == entrySize, "another entry");
    }
    // A name from the input's last bytes, whatever they hold.
    const std::string tail(first + size / 2, first + size);
    int32_t unchanged = 12345;
    if (!BIG_locateentryz(data, length, tail.c_str(), &unchanged, nullptr, nullptr)) {
        FuzzCheck(unchanged == 12345, "a failed lookup changed the index");
    }
    return 0;
}
