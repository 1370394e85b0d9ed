#include "tools/DemoPersonTextures.h"

#include "target/game/dov/VokBodyPartKinds.h"
#include "tools/DemoAppearanceTables.h"
#include "tools/TextureWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

using Rgba = std::array<uint8_t, 4>;

// The side of a quadrant at the game's size.
constexpr uint16_t kGameQuadrant = 128;
// The clothing lists whose sets name the texture of a set they call bare.
constexpr uint32_t kHairList = 2;
constexpr uint16_t kIconSide = 16;
// The list of the torso, whose texture the sleeves are cut from too.
constexpr uint32_t kTorsoList = 4;
constexpr uint32_t kTattooTextureSide = 32;

WriteStatus AddSolid(const std::string& name, uint16_t w, uint16_t h, const Rgba& colour,
                     std::vector<ResourceEntry>& entries)
{
    // The device layer's 8-bit index format with a 32-bit palette; one
    // colour in every entry, so the palette's order does not matter.
    TextureFields fields = TextureFieldsOf(w, h, 8, 138);
    fields.paletteFormat = 2;
    fields.paletteSize = 256;
    fields.bitsPerPaletteEntry = 32;
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), colour.begin(), colour.end());
    std::vector<uint8_t> entry;
    if (WriteStatus s = BuildTextureEntry(name, fields, std::vector<uint8_t>(size_t(w) * h, 0), palette, entry);
        !s.Ok())
        return s;
    entries.push_back({"textures", name, std::move(entry), 0});
    return WriteStatus::Success();
}

// At the game's size under name + "_GAME", and at twice it under name.
WriteStatus AddBothSizes(const std::string& name, uint16_t w, uint16_t h, const Rgba& colour,
                         std::vector<ResourceEntry>& entries)
{
    if (WriteStatus s = AddSolid(name + "_GAME", w, h, colour, entries); !s.Ok()) return s;
    return AddSolid(name, uint16_t(w * 2), uint16_t(h * 2), colour, entries);
}

Rgba Scaled(const Rgba& c, float f)
{
    return {uint8_t(float(c[0]) * f), uint8_t(float(c[1]) * f), uint8_t(float(c[2]) * f), c[3]};
}

Rgba SkinColour(const std::string& colour)
{
    if (colour == "light") return {235, 200, 170, 255};
    if (colour == "tan") return {210, 165, 120, 255};
    if (colour == "olive") return {180, 145, 100, 255};
    if (colour == "brown") return {140, 95, 60, 255};
    return {90, 60, 40, 255};
}

// A set's colour by its list and texture variation; a man's trousers are
// blue and a woman's pink, so that the sexes tell apart.
Rgba ClothingColour(uint32_t list, const std::string& variation, bool male)
{
    const bool red = variation == "red";
    switch (list) {
        case kHairList:
            return variation == "plain" ? Rgba{90, 60, 30, 255} : red ? Rgba{150, 60, 30, 255} : Rgba{30, 30, 35, 255};
        case kTorsoList:
            return red ? Rgba{200, 40, 40, 255} : Rgba{40, 70, 190, 255};
        case 5:  // lower body
            if (male) return red ? Rgba{60, 80, 170, 255} : Rgba{40, 50, 90, 255};
            return red ? Rgba{200, 80, 120, 255} : Rgba{120, 40, 90, 255};
        case 6:  // shoes
            return red ? Rgba{120, 30, 20, 255} : Rgba{20, 20, 30, 255};
        case 7:  // hat
            return red ? Rgba{180, 50, 50, 255} : Rgba{40, 40, 160, 255};
        default:
            return {220, 180, 150, 255};
    }
}

// The texture and mask names a body part of the list makes for a set (its
// first model code and style, undamaged).
std::string ClothingName(const std::string& typeCode, const AppearanceBodyPartType& type,
                         const AppearanceClothingSet& set, bool styleInName, const std::string* variation)
{
    std::string name = typeCode + "_" + type.models[0].modelCode + "_" + set.setName;
    const std::string& style = type.models[0].styles[0].styleCode;
    if (styleInName && !style.empty()) name += "_" + style;
    if (variation != nullptr) name += "_" + (variation->empty() ? std::string("n") : *variation);
    return name + "_1";
}

WriteStatus AddSex(const AppearanceTablesData& tables, const AppearanceParts& parts, const std::string& typeCode,
                   std::vector<ResourceEntry>& entries)
{
    const AppearanceTypeInfoTable& info = *tables.typeInfo;
    for (uint32_t q = 0; q < 4; ++q) {
        for (const AppearanceSkin& skin : parts.skin) {
            for (uint32_t d = 0; d < info.skinNumDegradationStates; ++d) {
                const Rgba colour = Scaled(SkinColour(skin.setName), 1.0f - 0.12f * float(d));
                if (WriteStatus s = AddBothSizes(DemoSkinTextureName(typeCode, skin.setName.c_str(), q, d),
                                                 kGameQuadrant, kGameQuadrant, colour, entries);
                    !s.Ok())
                    return s;
            }
        }
    }
    for (uint32_t list = 0; list < parts.bodyparts.size(); ++list) {
        const VokBodyPartIdentity& identity = kVokBodyPartIdentities[list];
        const auto w = uint16_t(identity.x1 - identity.x0);
        const auto h = uint16_t(identity.y1 - identity.y0);
        const AppearanceBodyPartType& type = info.bodyPartTypeInfo[list];
        for (uint32_t n = 0; n < parts.bodyparts[list].size(); ++n) {
            const AppearanceClothingSet& set = parts.bodyparts[list][n];
            const bool model = std::any_of(set.models.begin(), set.models.end(), [](uint32_t id) { return id != 0; });
            // The bare set is the skin, except for the hair, which has a colour of its own.
            const bool bare = n == type.nudeClothingSetIndex[0] && list != kHairList;
            if (!model || bare) continue;
            for (const std::string& variation : set.textureVariations) {
                const std::string name = ClothingName(typeCode, type, set, identity.styleCodeInTextureName, &variation);
                const Rgba colour = ClothingColour(list, variation, typeCode == info.typeCode[0]);
                if (WriteStatus s = AddBothSizes(name, w, h, colour, entries); !s.Ok())
                    return s;
                // The clothing grid's picture of the set in that colour: its
                // name always holds the style.
                const std::string icon = ClothingName(typeCode, type, set, true, &variation) + "_ICON";
                if (WriteStatus s = AddSolid(icon, kIconSide, kIconSide, colour, entries); !s.Ok()) return s;
            }
            if (list == kHairList) continue;
            // The reflection mask: the clothing's alpha stays the skin's.
            const std::string mask = ClothingName(typeCode, type, set, identity.styleCodeInTextureName, nullptr);
            const Rgba opaque{255, 255, 255, 255};
            if (WriteStatus s = AddSolid(mask + "_RFL_GAME", w, h, opaque, entries); !s.Ok()) return s;
            if (WriteStatus s = AddSolid(mask + "_RFL", uint16_t(w * 2), uint16_t(h * 2), opaque, entries); !s.Ok())
                return s;
        }
    }
    for (uint32_t location = 0; location < parts.tattoos.size(); ++location) {
        for (uint32_t t = 1; t < parts.tattoos[location].size(); ++t) {
            const std::string name = DemoTattooTextureName(typeCode, parts.tattoos[location][t].setName, location);
            if (WriteStatus s =
                    AddBothSizes(name, kTattooTextureSide / 2, kTattooTextureSide / 2, {120, 20, 60, 255}, entries);
                !s.Ok())
                return s;
        }
    }
    return WriteStatus::Success();
}

}  // namespace

WriteStatus AddDemoPersonTextures(std::vector<ResourceEntry>& entries)
{
    const AppearanceTablesData tables = DemoAppearanceTables();
    if (WriteStatus s = AddSex(tables, *tables.male, tables.typeInfo->typeCode[0], entries); !s.Ok()) return s;
    return AddSex(tables, *tables.female, tables.typeInfo->typeCode[1], entries);
}
