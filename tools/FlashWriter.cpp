#include "tools/FlashWriter.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/ByteStream.h"
#include "common/engine/resource/FlashLayout.h"
#include "tools/DataHeaderWriter.h"

namespace {

constexpr uint16_t kTgqPaletteEntries = 256;
constexpr uint8_t kTgqPaletteEntryBits = 32;
constexpr uint8_t kTgqTexelBits = 8;
// A colour-index image over a 32-bit palette.
constexpr uint8_t kTgqImageFormat = 0;
constexpr uint8_t kTgqPaletteFormat = 1;

}  // namespace

TextureFields TgqFieldsOf(uint16_t xsize, uint16_t ysize)
{
    TextureFields f = TextureFieldsOf(xsize, ysize, kTgqTexelBits, kTgqImageFormat);
    f.paletteFormat = kTgqPaletteFormat;
    f.paletteSize = kTgqPaletteEntries;
    f.bitsPerPaletteEntry = kTgqPaletteEntryBits;
    return f;
}

WriteStatus BuildTgqFile(const TextureFields& fields, const std::vector<uint8_t>& texels,
                         const std::vector<uint8_t>& palette, uint32_t width, uint32_t height,
                         std::vector<uint8_t>& file)
{
    std::vector<uint8_t> payload;
    const WriteStatus status = BuildTexturePayload(fields, texels, palette, payload);
    if (!status.Ok()) return status;
    const uint64_t widthAt = TgqWidthAt(fields.xsize, fields.ysize);
    if (kTgqDefinitionAt + payload.size() > widthAt) {
        return WriteStatus::Failure("the texels and palette run past the width and height");
    }
    std::vector<uint8_t> out(size_t(widthAt) + 2 * kTgqSizeWordBytes, 0);
    std::copy(payload.begin(), payload.end(), out.begin() + kTgqDefinitionAt);
    using Head = TgqHeadLayout;
    StoredSet<Head, Head::unused>(out.data(), 0);
    StoredSet<Head, Head::flags>(out.data(), fields.flags);
    StoredSet<Head, Head::xsize>(out.data(), fields.xsize);
    StoredSet<Head, Head::ysize>(out.data(), fields.ysize);
    StoredSet<Head, Head::paletteSize>(out.data(), fields.paletteSize);
    StoredSet<Head, Head::mipMapLevels>(out.data(), fields.mipMapLevels);
    StoreLE32(out.data() + widthAt, width);
    StoreLE32(out.data() + widthAt + kTgqSizeWordBytes, height);
    file = std::move(out);
    return WriteStatus::Success();
}

std::vector<uint8_t> GeometryFileBytes(const std::vector<uint8_t>& body)
{
    EByteWriter out;
    out.PutBytes(kGeometryText, kGeometryTextBytes);
    out.PutBytes(body.data(), body.size());
    return out.Take();
}

WriteStatus BuildFlashEntry(const std::string& name, const std::vector<uint8_t>& archive, std::vector<uint8_t>& entry)
{
    return BuildDataEntry({kFlashVersion, kFlashSignature, 0, name}, archive, entry);
}
