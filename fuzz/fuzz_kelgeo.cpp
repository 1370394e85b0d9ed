// Reads arbitrary bytes, after the opening text, as a movie's ".geo" file in a level whose archive
// also holds textures 001 and 003, registers its shapes, loads and binds
// every bitmap its remaps and units name, and draws every shape with each
// mask operation. Every resolved unit and its triangles must lie in the
// file, no table may grow past the id limit, and when the level and its
// textures go, every device texture and shader must go with them.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (files made by
// the geometry writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/ByteOrder.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/Flash.h"
#include "fuzz/FuzzGraphics.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "target/game/kelauxpculmgl/KelAuxGeometry.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "tools/BigWriter.h"
#include "tools/FlashWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> KelGeoTgq()
{
    std::vector<uint8_t> file;
    FuzzCheck(
        BuildTgqFile(TgqFieldsOf(4, 4), std::vector<uint8_t>(16, 3), std::vector<uint8_t>(1024, 9), 8, 8, file).Ok(),
        "tgq");
    return file;
}

GeoWriterUnit KelGeoUnit(uint32_t type, uint32_t bitmap, uint32_t triangles)
{
    GeoWriterUnit unit;
    unit.eType = type;
    unit.nBitmapCharID = bitmap;
    for (uint32_t t = 0; t < triangles; ++t) unit.triangles.push_back({0, 0, 1, 0, 0, 1});
    return unit;
}

// A seed is a geometry file without its opening text, which every input gets.
void WriteGeoSeed(const std::string& dir, const std::string& name, const GeoWriterFile& geo)
{
    const std::vector<uint8_t> bytes = BuildGeoFile(geo);
    WriteFuzzSeed(dir, name, std::vector<uint8_t>(bytes.begin() + kGeometryTextBytes, bytes.end()));
}

void WriteSeeds(const std::string& dir)
{
    GeoWriterFile all;
    all.shapes = {{1, {KelGeoUnit(KelAuxUnitType_TriSolid, 0, 2), KelGeoUnit(KelAuxUnitType_TriTiled, 5, 2)}},
                  {2,
                   {KelGeoUnit(KelAuxUnitType_TriClipped, 1, 4), KelGeoUnit(KelAuxUnitType_TriLinear, 0, 1),
                    KelGeoUnit(KelAuxUnitType_TriRadial, 0, 1), KelGeoUnit(KelAuxUnitType_LineSolid, 0, 1)}}};
    all.remaps = {{5, 3}, {6, 3}};
    all.nTextureAssets = 4;
    WriteGeoSeed(dir, "units-and-remaps", all);
    GeoWriterFile plain;
    plain.shapes = {{7, {KelGeoUnit(KelAuxUnitType_TriSolid, 0, 1)}}, {7, {}}};
    WriteGeoSeed(dir, "repeated-id", plain);
    WriteGeoSeed(dir, "empty", {});
}

bool KelGeoInside(const uint8_t* p, uint64_t bytes, const uint8_t* geo, uint32_t size)
{
    return p >= geo && uint64_t(p - geo) + bytes <= size;
}

void CheckResolved(const KelAuxLayerInfo& level)
{
    FuzzCheck(level.aIDToChar.size() <= kKelAuxCharacterIdLimit, "the character table grew past the limit");
    for (const KelAuxResolvedShape& shape : level.shapes) {
        for (const KelAuxResolvedUnit& unit : shape.units) {
            FuzzCheck(KelGeoInside(unit.pUnit, KelAuxUnitLayout::kStoredSize, level.pGEOData, level.nGEOSize),
                      "a unit outside the file");
            FuzzCheck(unit.nPrims == 0 ||
                          KelGeoInside(unit.pPrims, uint64_t(unit.nPrims) * 24, level.pGEOData, level.nGEOSize),
                      "triangles outside the file");
        }
    }
    FuzzCheck(
        level.nRemaps == 0 || KelGeoInside(level.pRemaps, uint64_t(level.nRemaps) * 8, level.pGEOData, level.nGEOSize),
        "remaps outside the file");
}

// Loads and binds the bitmap a remap or a unit names.
void BindBitmap(KelAuxLayerInfo& level, uint32_t id)
{
    if (id > 64) return;
    void* const slot = loadTexture(&level, int(id));
    bindTexture(&level, int(id), slot);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    FuzzSetUpGraphics();
    KelAuxResetTextureSlots();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 16) return 0;
    const int32_t textures = _pGfx->GetTextureCount();
    const int32_t shaders = _pGfx->GetShaderCount();
    std::vector<uint8_t> archive;
    FuzzCheck(BuildBigArchive({},
                              {{"movie.geo", GeometryFileBytes(std::vector<uint8_t>(data, data + size))},
                               {"001.tgq", KelGeoTgq()},
                               {"003.tgq", KelGeoTgq()}},
                              archive)
                  .Ok(),
              "archive");
    std::vector<uint8_t> entry;
    FuzzCheck(BuildFlashEntry("movie", archive, entry).Ok(), "entry");
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    auto* const flash = static_cast<ERFlash*>(_flashman.AllocateAndLoadResource(&file, uint32_t(entry.size()), 1));
    FuzzCheck(flash != nullptr, "no resource");
    KelAuxLayerInfo& level = gLevelInfo[0];
    level.bInUse = 1;
    level.pBigData = flash->GetFlashBigData();
    flash->SafeDelete();
    _loadGeometry("movie", &level);
    CheckResolved(level);

    for (uint32_t i = 0; i < level.nRemaps && i < 16; ++i) BindBitmap(level, LoadBE32(level.pRemaps + 8 * i));
    for (const KelAuxResolvedShape& shape : level.shapes) {
        for (const KelAuxResolvedUnit& unit : shape.units) {
            BindBitmap(level, StoredGet<KelAuxUnitLayout, KelAuxUnitLayout::nBitmapCharID>(unit.pUnit));
        }
    }
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    KelAuxPCUlmGL_SetRC(rc);
    for (uint32_t id = 0; id < level.aIDToChar.size() && id < 64; ++id) {
        void* const shape = loadRenderingUnit(&level, int(id));
        for (KelMaskRenderOperation op :
             {KelMaskRenderOperation_Add, KelMaskRenderOperation_None, KelMaskRenderOperation_Subtract}) {
            drawRenderingUnit(shape, op);
        }
    }
    KelAuxPCUlmGL_SetRC(nullptr);
    _pGfx->Destroy(_pGfx->Close(rc));
    iUseStencil = 0;

    for (int32_t slot = 0; slot < kKelAuxTextureSlots; ++slot) {
        if (gTextureSlots[slot] != -1) freeTexture(reinterpret_cast<void*>(intptr_t(slot)));
    }
    KelAuxPCUlmGL_FreeAnimation(&level);
    FuzzCheck(_pGfx->GetTextureCount() == textures, "a device texture outlived its level");
    FuzzCheck(_pGfx->GetShaderCount() == shaders, "a device shader outlived its slot");
    return 0;
}
