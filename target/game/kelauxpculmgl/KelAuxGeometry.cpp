// A level's geometry file registered in place and its bitmaps loaded into
// the texture slots. Every offset and count of the file is checked against
// its size once, here: a record that does not lie in the file is not
// taken, and the drawing code trusts what was resolved.
#include "target/game/kelauxpculmgl/KelAuxGeometry.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/EShaderDef.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/Flash.h"
#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"

#include <algorithm>
#include <cstring>

namespace {

using Geo = KelAuxGeoInfoLayout;
using Shape = KelAuxShapeLayout;
using Remap = KelAuxTexRemapLayout;
using Unit = KelAuxUnitLayout;

constexpr uint16_t kTextureRasterModes = 0x50;
// Handles carry the slot number in the pointer's own value, so slot 0 travels as a null pointer
// and "no texture" has to be -1 instead of null.
const void* const kNoTexture = reinterpret_cast<void*>(uintptr_t(intptr_t(kKelAuxNoSlot)));

// Whether a non-zero offset has bytes bytes of the file behind it.
bool LiesInGeo(uint32_t size, uint32_t offset, uint64_t bytes)
{
    // The sum is made in 64 bits, where a large stored offset or count cannot wrap round to a
    // small value. With size 100, offset 96 and 8 bytes the end is 104, so the range is refused.
    return offset != 0 && uint64_t(offset) + bytes <= size;
}

// How many records of stride bytes from offset lie in the file, up to count.
uint32_t RecordsInGeo(uint32_t size, uint32_t offset, uint32_t count, uint32_t stride)
{
    // An offset at or past the end has to leave here, because size - offset below is unsigned and
    // would wrap. A partial record at the tail is not counted: size 100, offset 44 and stride 12
    // leave 56 bytes, so a stated count of 10 becomes 4.
    if (offset == 0 || offset >= size) return 0;
    return std::min(count, (size - offset) / stride);
}

KelAuxLayerInfo* LevelOf(void* handle)
{
    auto* const level = static_cast<KelAuxLayerInfo*>(handle);
    // The range is tested before bInUse is read, so a handle from outside gLevelInfo is never
    // dereferenced.
    if (level < gLevelInfo || level >= gLevelInfo + kKelAuxLevelSlots || level->bInUse == 0) return nullptr;
    return level;
}

int32_t SlotOf(const void* handle)
{
    return int32_t(intptr_t(handle));
}

bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < kKelAuxTextureSlots;
}

KelAuxIDToChar& CharacterEntry(KelAuxLayerInfo& level, uint32_t id)
{
    // Growing the table can move its entries, so a returned reference holds only until the next
    // call that grows it. Callers refuse ids from kKelAuxCharacterIdLimit on first, which caps the
    // table at 65536 entries.
    if (id >= level.aIDToChar.size()) level.aIDToChar.resize(size_t(id) + 1);
    return level.aIDToChar[id];
}

bool ResolveUnit(const KelAuxLayerInfo& level, uint32_t offset, KelAuxResolvedUnit& unit)
{
    const uint8_t* const geo = level.pGEOData;
    if (!LiesInGeo(level.nGEOSize, offset, Unit::kStoredSize)) return false;
    unit.pUnit = geo + offset;
    unit.eType = StoredGet<Unit, Unit::eType>(unit.pUnit);
    const uint32_t prims = StoredGet<Unit, Unit::nPrims>(unit.pUnit);
    const uint32_t data = StoredGet<Unit, Unit::pData>(unit.pUnit);
    // A unit whose triangles do not all lie in the file is still kept, with nPrims 0 and pPrims
    // null. Only a unit record that itself falls outside the file makes the function return false.
    if (prims > 0 && LiesInGeo(level.nGEOSize, data, uint64_t(prims) * KelAuxTriangleLayout::kStoredSize)) {
        unit.pPrims = geo + data;
        unit.nPrims = prims;
    }
    // A stored slot would name another run's texture: binding gives the unit its slot.
    unit.nTextureID = kKelAuxNoSlot;
    return true;
}

void RegisterShapes(KelAuxLayerInfo& level)
{
    const uint8_t* const geo = level.pGEOData;
    const uint32_t at = StoredGet<Geo, Geo::aShapes>(geo);
    const uint32_t count = RecordsInGeo(level.nGEOSize, at, StoredGet<Geo, Geo::nShapeIDs>(geo), Shape::kStoredSize);
    // The character entries below store addresses of these elements, so the vector gets its full
    // size before the loop. A record skipped later leaves an empty element behind that no
    // character points to.
    level.shapes.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* const record = geo + at + i * Shape::kStoredSize;
        const uint32_t id = StoredGet<Shape, Shape::nID>(record);
        const uint32_t units = StoredGet<Shape, Shape::nUnits>(record);
        const uint32_t table = StoredGet<Shape, Shape::apUnits>(record);
        if (id >= kKelAuxCharacterIdLimit) continue;
        // A shape with no units passes whatever its table offset is, and is registered empty.
        if (units > 0 && !LiesInGeo(level.nGEOSize, table, uint64_t(units) * 4)) continue;
        KelAuxResolvedShape& shape = level.shapes[i];
        for (uint32_t u = 0; u < units; ++u) {
            KelAuxResolvedUnit unit;
            // Unit offsets that do not resolve are left out and the rest keep their file order, so
            // an index into shape.units need not equal the index in the stored table.
            if (ResolveUnit(level, LoadBE32(geo + table + 4 * u), unit)) shape.units.push_back(unit);
        }
        // When two records carry the same id, the later one replaces the earlier in the character
        // table.
        KelAuxIDToChar& entry = CharacterEntry(level, id);
        entry.eType = KelAuxCharacterType_Geometry;
        entry.pShape = &shape;
    }
}

void RegisterRemaps(KelAuxLayerInfo& level)
{
    const uint8_t* const geo = level.pGEOData;
    const int32_t stated = StoredGet<Geo, Geo::nRemappedTextures>(geo);
    const uint32_t at = StoredGet<Geo, Geo::remappedTextures>(geo);
    level.nRemaps = stated > 0 ? RecordsInGeo(level.nGEOSize, at, uint32_t(stated), Remap::kStoredSize) : 0;
    level.pRemaps = level.nRemaps > 0 ? geo + at : nullptr;
    const uint32_t assets = StoredGet<Geo, Geo::textureAssets>(geo);
    // The file states no count for this table, so its limit is the number of whole entries between
    // its offset and the end of the file, at most kKelAuxCharacterIdLimit.
    const uint32_t inFile = RecordsInGeo(level.nGEOSize, assets, kKelAuxCharacterIdLimit, kKelAuxTextureAssetBytes);
    uint32_t used = 0;
    for (uint32_t i = 0; i < level.nRemaps; ++i) {
        const uint32_t shared = StoredGet<Remap, Remap::nNewID>(level.pRemaps + i * Remap::kStoredSize);
        // The table ends up just long enough for the highest shared id that lies in the file: with
        // 10 entries there and remaps to 3, 7 and 12, used becomes 8 and id 12 gets no entry.
        if (shared < inFile) used = std::max(used, shared + 1);
    }
    // Nothing is loaded yet whatever the file holds: slots are this run's.
    level.textureAssets.assign(used, kKelAuxNoSlot);
}

int32_t TakeTextureSlot()
{
    for (int32_t slot = 0; slot < kKelAuxTextureSlots; ++slot) {
        // -1 marks a free slot. The slot is claimed at once, so a caller whose load then fails
        // must set it back to -1.
        if (gTextureSlots[slot] == -1) {
            gTextureSlots[slot] = 1;
            return slot;
        }
    }
    return kKelAuxNoSlot;
}

// number printed with at least three digits, then ".tgq".
void TextureEntryName(uint32_t number, char (&name)[16])
{
    // Digits are gathered lowest first, padded with zeros and then copied in reverse: 7 gives
    // "007.tgq" and 1234 gives "1234.tgq". The longest 32-bit number has ten digits, which with
    // ".tgq" and the terminator takes 15 of the 16 bytes.
    char digits[12];
    int32_t n = 0;
    do {
        digits[n++] = char('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (n < 3) digits[n++] = '0';
    int32_t at = 0;
    while (n > 0) name[at++] = digits[--n];
    std::strcpy(name + at, ".tgq");
}

EShader* CreateSlotShader(ERTexture* texture)
{
    EShaderDef def;
    if (!_pGfx || def.rp.GetSize() < 1) return nullptr;
    def.rp[0].pTexture = texture->GetTexture();
    def.rp[0].rasterModes = kTextureRasterModes;
    def.rp[0].combine = 0;
    def.sortOffset = 0;
    def.geometryModes = 0;
    return _pGfx->CreateShader(def);
}

}  // namespace

void KelAuxResetTextureSlots()
{
    for (int32_t slot = 0; slot < kKelAuxTextureSlots; ++slot) {
        pWXH[slot] = KelAuxSize{};
        // TakeTextureSlot accepts only -1 as free; a slot left at 0 would count as taken.
        gTextureSlots[slot] = -1;
        gpTextures[slot] = nullptr;
    }
}

void _loadGeometry(const char* base, KelAuxLayerInfo* level)
{
    if (!level || !level->pBigData || !base) return;
    char name[272];
    // The 5 covers ".geo" and the terminator, so a base name of up to 267 characters fits.
    if (std::strlen(base) + 5 > sizeof name) return;
    std::strcpy(name, base);
    std::strcat(name, ".geo");
    uint32_t size = 0;
    const uint8_t* const geo = level->pBigData->GetGeometry(name, &size);
    // Both register functions read header fields without a check of their own, so the whole header
    // must be present before they run.
    if (!geo || size < Geo::kStoredSize) return;
    level->pGEOData = geo;
    level->nGEOSize = size;
    RegisterShapes(*level);
    RegisterRemaps(*level);
}

void* loadRenderingUnit(void* handle, int characterId)
{
    const KelAuxLayerInfo* const level = LevelOf(handle);
    if (!level || characterId < 0 || size_t(characterId) >= level->aIDToChar.size()) return nullptr;
    const KelAuxIDToChar& entry = level->aIDToChar[size_t(characterId)];
    // A bitmap's slot number handed back as a shape would be drawn as one.
    if (entry.eType != KelAuxCharacterType_Geometry) return nullptr;
    return const_cast<KelAuxResolvedShape*>(entry.pShape);
}

// Nothing to release: the shape belongs to its level's shapes vector and goes when the level is
// cleared.
void freeRenderingUnit(void*) {}

void* loadTexture(void* handle, int characterId)
{
    KelAuxLayerInfo* const level = LevelOf(handle);
    if (!level || characterId < 0 || uint32_t(characterId) >= kKelAuxCharacterIdLimit) {
        return const_cast<void*>(kNoTexture);
    }
    uint32_t number = uint32_t(characterId);
    int32_t* shared = nullptr;
    // Only the first remap for the bitmap is followed, and its new id is not looked up again. If
    // bitmaps 12 and 15 both map to 3, the first loads "003.tgq" and notes its slot in
    // textureAssets[3], and the second is handed that same slot.
    for (uint32_t i = 0; i < level->nRemaps; ++i) {
        const uint8_t* const remap = level->pRemaps + i * Remap::kStoredSize;
        if (StoredGet<Remap, Remap::nOrigID>(remap) != number) continue;
        number = StoredGet<Remap, Remap::nNewID>(remap);
        if (number >= kKelAuxCharacterIdLimit) return const_cast<void*>(kNoTexture);
        // A shared id beyond the table leaves shared null: the texture still loads under the new
        // number, but its slot is not noted for other bitmaps.
        if (number < level->textureAssets.size()) shared = &level->textureAssets[number];
        if (shared && *shared != kKelAuxNoSlot) return reinterpret_cast<void*>(intptr_t(*shared));
        break;
    }
    const int32_t slot = TakeTextureSlot();
    if (slot == kKelAuxNoSlot) {
        ULMDbgTrace("KelAux: every texture slot is taken, bitmap %d gets none\n", characterId);
        return const_cast<void*>(kNoTexture);
    }
    char name[16];
    TextureEntryName(number, name);
    int32_t width = 0, height = 0;
    ERTexture* const texture = level->pBigData ? level->pBigData->GetTexture(name, width, height) : nullptr;
    if (!texture) {
        ULMDbgTrace("KelAux: no texture %s for bitmap %d\n", name, characterId);
        // The slot was claimed before the lookup, so a failed load has to give it back.
        gTextureSlots[slot] = -1;
        return const_cast<void*>(kNoTexture);
    }
    gpTextures[slot] = texture;
    pWXH[slot] = KelAuxSize{float(width), float(height)};
    gpShaders[slot] = CreateSlotShader(texture);
    // Noted only after success, so a failed load leaves -1 here and the next request tries again.
    if (shared) *shared = slot;
    return reinterpret_cast<void*>(intptr_t(slot));
}

void freeTexture(void* handle)
{
    const int32_t slot = SlotOf(handle);
    if (!IsSlot(slot)) return;
    // The shader was built on this texture, so it goes before the slot's texture reference is
    // dropped.
    if (gpShaders[slot] && _pGfx) _pGfx->Destroy(gpShaders[slot]);
    gpShaders[slot] = nullptr;
    if (gpTextures[slot]) gpTextures[slot]->DelRef();
    gpTextures[slot] = nullptr;
    pWXH[slot] = KelAuxSize{};
    gTextureSlots[slot] = -1;
}

void bindTexture(void* handle, int characterId, void* slotHandle)
{
    KelAuxLayerInfo* const level = LevelOf(handle);
    if (!level || characterId < 0 || uint32_t(characterId) >= kKelAuxCharacterIdLimit) return;
    const int32_t slot = SlotOf(slotHandle);
    // Any growth of the character table happens here, before the loop below takes references into
    // it. An entry that held geometry becomes a texture, and loadRenderingUnit then returns null
    // for that id.
    KelAuxIDToChar& entry = CharacterEntry(*level, uint32_t(characterId));
    entry.eType = KelAuxCharacterType_Texture;
    entry.nSlot = slot;
    for (KelAuxResolvedShape& shape : level->shapes) {
        for (KelAuxResolvedUnit& unit : shape.units) {
            if (unit.eType != KelAuxUnitType_TriTiled && unit.eType != KelAuxUnitType_TriClipped) continue;
            const uint32_t bitmap = StoredGet<Unit, Unit::nBitmapCharID>(unit.pUnit);
            if (bitmap >= level->aIDToChar.size()) continue;
            const KelAuxIDToChar& owner = level->aIDToChar[bitmap];
            // Units are matched through their bitmap's entry, not by characterId alone, so units
            // of other bitmaps already bound to the same slot are set as well. Only shapes
            // registered by now are reached, so _loadGeometry must have run first.
            if (owner.eType == KelAuxCharacterType_Texture && owner.nSlot == slot) unit.nTextureID = slot;
        }
    }
}
