// Reads arbitrary bytes as a type's saved portrait: the 'thmb' blob a
// neighbourhood keeps for a player-made person (the save stream's header,
// then 1,024 texel indices and 256 four-byte palette entries), cut short or
// grown as a damaged save would leave it.
//
// A blob that loads gives the type a 32 x 32 8-bit portrait holding the
// stored texels and colours, each alpha as stored or, when none is above
// 128, widened to 2a - 1; one that does not leaves the type without a
// portrait. Nothing is read outside the blob, and every device texture
// goes with the portrait.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (portraits the
// loader itself saves) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/TextureUtils.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Quickdata.h"
#include "fuzz/FuzzGraphics.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/ReconBuilder.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/ThumbnailLoader.h"
#include "target/game/simulator/qdata/Memory.h"
#include "tools/ObjectDataImageWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using DL = ObjDefinitionLayout;

constexpr int32_t kPersonGUID = 0x22;
constexpr int32_t kVersion = 130;

// One person type, whose portrait each input replaces.
ObjSelector& Person()
{
    static ObjSelector* const person = [] {
        ObjectDataImage image;
        image.files.emplace_back().name = "a";
        ObjDefinitionRecord row;
        row.Set<DL::resID>(128);
        row.Set<DL::guid>(kPersonGUID);
        row.Set<DL::type>(2);
        image.files[0].definitions = {row};
        Bytes entry;
        if (!BuildObjectDataImage(image, entry).Ok()) FuzzFail("the object-data image was not built");
        auto* const quickdata = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        if (!quickdata->Load(file, 0, uint32_t(entry.size()))) FuzzFail("the object-data image did not load");
        auto* const folder = new ObjectFolder;
        if (!folder->LoadDatabase(quickdata)) FuzzFail("the folder did not load");
        Globs::pObjectFolder = folder;
        _shaderman.Init("shaders");
        ObjSelector* const sel = folder->GetSelectorByGUID(kPersonGUID);
        if (!sel) FuzzFail("the person type is missing");
        return sel;
    }();
    return *person;
}

struct Portrait {
    std::array<uint8_t, ThumbnailLoader::kTexelBytes> texels{};
    std::array<uint8_t, ThumbnailLoader::kPaletteBytes> palette{};
};

// The blob the loader saves of a portrait holding p.
Bytes Saved(const Portrait& p)
{
    ObjSelector& person = Person();
    ETexture* const texture = TextureUtils::CreateTexture8("seed", ThumbnailLoader::kSize, ThumbnailLoader::kSize, nullptr);
    if (!texture || !ThumbnailLoader::WriteTexture(texture, p.texels.data(), p.palette.data())) {
        FuzzFail("the seed's portrait was not made");
    }
    person.SetThumbnail(texture);
    ThumbnailLoader writer(&person);
    Memory::HandleNode* const blob = ReconSaveObject(&writer, ThumbnailLoader::kResType, kVersion);
    if (!blob) FuzzFail("the seed's portrait was not saved");
    const auto* const bytes = static_cast<const uint8_t*>(Memory::HLock(blob));
    const Bytes saved(bytes, bytes + Memory::HGetSize(blob));
    Memory::HFree(blob);
    person.DestroyThumbnail();
    return saved;
}

void WriteSeeds(const std::string& dir)
{
    FuzzSetUpGraphics();
    Portrait p;
    for (size_t i = 0; i < p.texels.size(); ++i) p.texels[i] = uint8_t(i * 7 + i / 32);
    for (size_t i = 0; i < p.palette.size(); ++i) p.palette[i] = uint8_t(i * 3 + 1);
    WriteFuzzSeed(dir, "full-alpha", Saved(p));
    for (size_t e = 0; e < size_t(ThumbnailLoader::kPaletteEntries); ++e) p.palette[4 * e + 3] = uint8_t(e / 2);
    WriteFuzzSeed(dir, "half-range-alpha", Saved(p));
}

// What the loaded portrait must hold: the stored bytes after the header,
// alphas widened when none is above 128.
Portrait Expected(const uint8_t* stored)
{
    Portrait p;
    std::memcpy(p.texels.data(), stored, p.texels.size());
    std::memcpy(p.palette.data(), stored + p.texels.size(), p.palette.size());
    bool halfRange = true;
    for (size_t e = 0; e < size_t(ThumbnailLoader::kPaletteEntries); ++e) halfRange &= p.palette[4 * e + 3] <= 128;
    if (!halfRange) return p;
    for (size_t e = 0; e < size_t(ThumbnailLoader::kPaletteEntries); ++e) {
        const int32_t a = p.palette[4 * e + 3];
        p.palette[4 * e + 3] = uint8_t(a == 0 ? 0 : 2 * a - 1);
    }
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    FuzzSetUpGraphics();
    Person();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 16) return 0;
    ObjSelector& person = Person();
    const int32_t textures = _pGfx->GetTextureCount();
    // The blob lives in its own block, so a read past its end is seen.
    Memory::HandleNode* const blob = Memory::HAlloc_nodbg(int32_t(size));
    FuzzCheck(blob != nullptr || size == 0, "no block for the blob");
    if (size) std::memcpy(Memory::HLock(blob), data, size);
    ThumbnailLoader reader(&person);
    ReconLoadObject(&reader, blob, ThumbnailLoader::kResType);
    Memory::HFree(blob);

    ETexture* const texture = person.GetThumbnailTexture();
    constexpr size_t kStored = ThumbnailLoader::kTexelBytes + ThumbnailLoader::kPaletteBytes;
    if (texture) {
        FuzzCheck(ThumbnailLoader::HasThumbnailLayout(texture), "the portrait has another layout");
        FuzzCheck(size >= ReconBuilder::kHeaderSize + kStored, "a portrait came from a blob too short for one");
        Portrait loaded;
        FuzzCheck(ThumbnailLoader::ReadTexture(texture, loaded.texels.data(), loaded.palette.data()), "the portrait reads back");
        const Portrait expected = Expected(data + ReconBuilder::kHeaderSize);
        FuzzCheck(loaded.texels == expected.texels, "the portrait's texels are not the stored ones");
        FuzzCheck(loaded.palette == expected.palette, "the portrait's palette is not the stored one");
    }
    person.DestroyThumbnail();
    FuzzCheck(_pGfx->GetTextureCount() == textures, "a device texture outlived the portrait");
    return 0;
}
