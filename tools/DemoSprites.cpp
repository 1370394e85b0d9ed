/*
 * Builds the texture, shader and model entries for what the demo draws over objects and people.
 * Each digit goes from its font pattern to texels, then to a texture and a shader that samples it,
 * while the plain colours are shaders without a texture. The gauge model is put together from box
 * strips and drawn with one white shader. Entries are appended as they are built, so a failure
 * returns at once and leaves the earlier ones in the caller's vector. The sprite-table row refers
 * to the balloon's shader by the hash of its name, so both must keep the same name.
 */
#include "tools/DemoSprites.h"

#include "common/base/core/ResourceId.h"
#include "target/game/animation/ESpriteRender.h"
#include "tools/DemoFontPage.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/SubModelWriter.h"
#include "tools/TextureWriter.h"

#include <array>
#include <string>

namespace {

using namespace demo_sprites;

// Holds the pattern's 7 rows plus the clear one, and its 5 columns plus one clear on the left and
// two on the right.
constexpr uint16_t kDigitSide = 8;

// The digit's pattern in white on its colour, a clear column on each side
// and a row below. A sprite puts the texture's first row at its bottom, so
// the rows are stored bottom first.
std::vector<uint8_t> DigitTexels(int digit)
{
    uint8_t pattern[7] = {};
    DemoFontPattern(char('0' + digit), pattern);
    std::vector<uint8_t> texels;
    for (int stored = 0; stored < kDigitSide; ++stored) {
        // Stored row 0 reads y = 7, the clear row below the digit, and stored row 7 reads y = 0,
        // the pattern's top.
        const int y = kDigitSide - 1 - stored;
        for (int x = 0; x < kDigitSide; ++x) {
            const int column = x - 1;
            // Bit 4 of a pattern row is its leftmost column. At x = 1 the column is 0 and bit 4 is
            // tested; at x = 5 it is column 4 and bit 0. The range checks come first, so
            // pattern[7] is never read and the shift stays within 0 to 4.
            const bool ink = y < 7 && column >= 0 && column < 5 && (pattern[y] >> (4 - column) & 1);
            for (int c = 0; c < 3; ++c) texels.push_back(ink ? 255 : kDigitColours[digit][c]);
            texels.push_back(255);
        }
    }
    return texels;
}

// The texels must be 8 x 8 at four bytes each, 256 in all, to match the 32-bit texture fields.
WriteStatus AddTexturedShader(const std::string& name, uint32_t id, const std::vector<uint8_t>& texels,
                              std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildTextureEntry(name, TextureFieldsOf(kDigitSide, kDigitSide, 32, 1), texels, {}, bytes);
        !s.Ok()) {
        return s;
    }
    // The bytes are copied here because the shader is built into the same vector next.
    entries.push_back({"textures", name, bytes, 0});
    ShaderFields shader;
    shader.passes.resize(1);
    // Ties the shader to the texture through the hash of their shared name, so renaming one means
    // renaming both.
    shader.passes[0].textureId = CalcResourceId(name.c_str());
    if (WriteStatus s = BuildShaderEntry(name, shader, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", name, std::move(bytes), id});
    return WriteStatus::Success();
}

// The pass gets no texture id, so the colour is carried by the diffuse value alone, scaled from
// 0..255 to 0..1: 250 becomes about 0.98.
WriteStatus AddFlatShader(const std::string& name, uint32_t id, const uint8_t (&colour)[3], int16_t sortOffset,
                          std::vector<ResourceEntry>& entries)
{
    ShaderFields shader;
    shader.passes.resize(1);
    shader.sortOffset = sortOffset;
    for (int c = 0; c < 3; ++c) shader.diffuse[c] = float(colour[c]) / 255.0f;
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildShaderEntry(name, shader, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", name, std::move(bytes), id});
    return WriteStatus::Success();
}

// A box hx by hy about the z axis from z0 to z1, its faces both ways round.
std::vector<SubModelStripFields> Band(float hx, float hy, float z0, float z1)
{
    std::vector<SubModelStripFields> strips = TwoSidedBoxStrips(hx, hy, z1 - z0);
    for (SubModelStripFields& strip : strips) {
        // The box comes with its base at height 0, so adding z0 moves it into place: the lower
        // band is 0.15 high and shifts to -0.15..0.
        for (std::array<float, 4>& p : strip.positions) p[2] += z0;
    }
    return strips;
}

// The strips are in model units before the scale: the fill runs from 0 to 1 and the bands bring
// the whole to -0.15..1.15. At scale 0.25 the fill is 0.25 high and the gauge 0.325.
ModelFields GaugeModel(uint32_t fillShader, uint32_t caseShader)
{
    SubModelFields fill;
    fill.shaders = {TexturedStrips(fillShader, TwoSidedBoxStrips(kFillHalf, kFillHalf, 1.0f))};
    std::vector<SubModelStripFields> bands = Band(kCaseHalf, kCaseHalf, -kCaseBand, 0.0f);
    for (SubModelStripFields& strip : Band(kCaseHalf, kCaseHalf, 1.0f, 1.0f + kCaseBand)) bands.push_back(strip);
    SubModelFields shell;
    shell.shaders = {TexturedStrips(caseShader, std::move(bands))};
    ModelFields model;
    // The order is the submodel numbering, fill 0 and case 1, so swapping them would stretch the
    // case with the progress.
    model.subModels = {fill, shell};
    model.scaler = kGaugeScale;
    SetModelBounds(model, {-kCaseHalf, -kCaseHalf, -kCaseBand, kCaseHalf, kCaseHalf, 1.0f + kCaseBand});
    return model;
}

}  // namespace

WriteStatus AddDemoSpriteEntries(std::vector<ResourceEntry>& entries)
{
    for (int d = 0; d < 10; ++d) {
        const std::string name = "sprite_digit_" + std::to_string(d);
        if (WriteStatus s = AddTexturedShader(name, gValueIndexShaders[d], DigitTexels(d), entries); !s.Ok()) return s;
    }
    if (WriteStatus s = AddFlatShader("sprite_default", ESpriteRender::kDefaultShaderId, kDefaultColour, 0, entries);
        !s.Ok()) {
        return s;
    }
    if (WriteStatus s = AddFlatShader("sprite_balloon", 0, kBalloonColour, kBalloonSortOffset, entries); !s.Ok())
        return s;
    // The gauge's colours come from its lights: both parts are white.
    const uint8_t white[3] = {255, 255, 255};
    if (WriteStatus s = AddFlatShader("skill_gauge", 0, white, 0, entries); !s.Ok()) return s;
    std::vector<uint8_t> bytes;
    // Fill and case share this one shader, found by its name's hash; the model has the same name
    // but goes to another archive under its own fixed id.
    const uint32_t gauge = CalcResourceId("skill_gauge");
    if (WriteStatus s = BuildModelEntry("skill_gauge", 69, GaugeModel(gauge, gauge), bytes); !s.Ok()) return s;
    entries.push_back({"models", "skill_gauge", std::move(bytes), ESpriteRender::kSkillMeterModelId});
    return WriteStatus::Success();
}

std::vector<SpriteIdEntry> DemoSpriteRows()
{
    return {{kBalloonSpriteId, CalcResourceId("sprite_balloon"),
             std::array<float, 5>{kBalloonHalf, kBalloonHalf, 0.0f, 0.0f, kBalloonLift}}};
}
