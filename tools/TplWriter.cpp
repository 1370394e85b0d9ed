/*
 * Checks a single texture's size, format and texel count, then writes a big-endian header followed
 * by the texels. All checks come before the first write, so a refused texture leaves file as it
 * was.
 */
#include "tools/TplWriter.h"

#include "platform/tpl/TPL.h"

#include <string>

namespace {

void TplPut32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

}  // namespace

WriteStatus BuildTpl(uint16_t width, uint16_t height, uint32_t format, const std::vector<uint8_t>& texels,
                     std::vector<uint8_t>& file)
{
    if (width == 0 || height == 0 || width > TPL_MAX_SIZE || height > TPL_MAX_SIZE) {
        return WriteStatus::Failure("a palette texture is 1 to " + std::to_string(TPL_MAX_SIZE) + " texels a side");
    }
    const uint32_t expected = GXGetTexBufferSize(width, height, format, GX_FALSE, 0);
    // A computed size of 0 is refused along with the colour-index formats.
    if (expected == 0 || format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2) {
        return WriteStatus::Failure("format " + std::to_string(format) + " is no direct texture format");
    }
    if (texels.size() != expected) {
        return WriteStatus::Failure("the texture needs " + std::to_string(expected) + " bytes of texels, not " +
                                    std::to_string(texels.size()));
    }
    file.assign(TPL_HEADER_SIZE, 0);
    TplPut32(file, 0, TPL_MAGIC);
    TplPut32(file, 4, 1);
    // Height is in the upper half in neither case: width takes the upper 16 bits, so 64 x 32 is
    // stored as 0x00400020.
    TplPut32(file, 8, uint32_t(width) << 16 | height);
    TplPut32(file, 12, format);
    // The texels' offset, equal to the header's size because they are appended directly behind it.
    TplPut32(file, 16, TPL_HEADER_SIZE);
    TplPut32(file, 20, expected);
    file.insert(file.end(), texels.begin(), texels.end());
    return WriteStatus::Success();
}
