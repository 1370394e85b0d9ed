// Loads arbitrary bytes as a 'FLSH' entry of a user-interface movie. Nothing
// may be read past the entry; a container may result only when its archive's
// header fits the payload; every file it holds must come back by its name,
// lie inside the payload and be a texture only when named so; every texture
// handed out must be a device texture; and when the resource goes, every
// block of the flashes heap and every device texture must go with it.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the flash, BIG and texture writers) into <dir> and stop; fuzz/corpus/
// holds it.
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/BigFile.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/Flash.h"
#include "tools/BigWriter.h"
#include "tools/FlashWriter.h"
#include "fuzz/FuzzGraphics.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Tgq(uint16_t x, uint16_t y)
{
    std::vector<uint8_t> file;
    FuzzCheck(BuildTgqFile(TgqFieldsOf(x, y), std::vector<uint8_t>(size_t(x) * y, 3), std::vector<uint8_t>(1024, 9),
                           x * 2, y * 2, file)
                  .Ok(),
              "tgq");
    return file;
}

void WriteSeed(const std::string& dir, const std::string& name, const BigHeaderFields& fields,
               const std::vector<BigMemberFile>& files)
{
    std::vector<uint8_t> archive;
    FuzzCheck(BuildBigArchive(fields, files, archive).Ok(), name.c_str());
    std::vector<uint8_t> entry;
    FuzzCheck(BuildFlashEntry(name, archive, entry).Ok(), name.c_str());
    WriteFuzzSeed(dir, name, entry);
}

void WriteSeeds(const std::string& dir)
{
    WriteSeed(dir, "menu", {},
              {{"menu.kel", {1, 2, 3, 4}},
               {"menu.const", {5}},
               {"frame.geo", GeometryFileBytes({6, 7})},
               {"button.tgq", Tgq(8, 4)}});
    BigHeaderFields sized;
    sized.kind = EBigKind::Sized;
    sized.sizedFourth = '3';
    sized.trailer = BigTrailerFields{'V', 102, 0};
    WriteSeed(dir, "sized-textures", sized, {{"a.TGQ", Tgq(4, 4)}, {"b.tgq", Tgq(8, 8)}, {"tgq", {1}}});
    BigHeaderFields shortKind;
    shortKind.kind = EBigKind::Short;
    WriteSeed(dir, "short", shortKind, {{"x", {1, 2}}, {"y", {}}});
}

void CheckContainer(const FlashBigFile& big, uint64_t payload)
{
    FuzzCheck(big.GetHeaderSize() <= payload, "a header past the payload");
    FuzzCheck(uint32_t(big.GetCount()) <= big.GetHeaderSize(), "more files than the header could list");
    for (int32_t i = 0; i < big.GetCount(); ++i) {
        int32_t at = i;
        const char* const name = BIG_locateentry(big.GetHeader(), big.GetHeaderSize(), nullptr, &at, nullptr, nullptr);
        if (!name) break;
        uint32_t size = 0;
        const uint8_t* const bytes = big.GetDataSection(name, &size);
        FuzzCheck(!bytes || size <= payload, "a file larger than the payload");
        int32_t width = 0;
        int32_t height = 0;
        if (ERTexture* const texture = big.GetTexture(name, width, height)) {
            FuzzCheck(big.IsTexture(i), "a texture not named so");
            FuzzCheck(bytes == nullptr, "a texture that is also a data section");
            FuzzCheck(texture->GetTexture() != nullptr, "a texture without a device texture");
            texture->DelRef();
        }
        if (big.GetGeometry(name)) FuzzCheck(bytes != nullptr, "geometry that is no data section");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    FuzzSetUpGraphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 18) return 0;
    const int32_t textures = _pGfx->GetTextureCount();
    const int64_t blocks = ContainerHeapBlocksInUse();
    {
        EMemoryFile file(data, uint32_t(size));
        auto* const flash = static_cast<ERFlash*>(_flashman.AllocateAndLoadResource(&file, uint32_t(size), 1));
        FuzzCheck(flash != nullptr, "no resource");
        FuzzCheck(file.Tell() >= 0 && size_t(file.Tell()) <= size, "read past the entry");
        if (const FlashBigFile* const big = flash->GetBigFile()) CheckContainer(*big, size);
        FlashBigFile* const taken = flash->GetFlashBigData();
        FuzzCheck(flash->GetBigFile() == nullptr, "a container kept after the hand-over");
        delete taken;
        flash->SafeDelete();
    }
    FuzzCheck(_pGfx->GetTextureCount() == textures, "a device texture outlived its container");
    FuzzCheck(ContainerHeapBlocksInUse() == blocks, "a block outlived its container");
    return 0;
}
