/*
 * Turns a list of picture ids and colours into resource entries, first one texture per colour name
 * and then one shader per id that draws its colour's texture. Both passes skip what entries
 * already holds, so several calls can add to the same list.
 */
#include "tools/DemoPictures.h"

#include "common/base/core/ResourceId.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"

#include <algorithm>
#include <string>

namespace {

bool DemoPictureEntered(const std::vector<ResourceEntry>& entries, const char* kind, const std::string& name,
                        uint32_t id)
{
    // An id of 0 matches by name, which the texture pass uses; a shader is matched by its id, so
    // one colour can serve several shaders.
    return std::any_of(entries.begin(), entries.end(), [&](const ResourceEntry& e) {
        return e.kind == kind && (id != 0 ? ResourceEntryId(e) == id : e.name == name);
    });
}

}  // namespace

WriteStatus AddDemoPictures(const std::vector<DemoPicture>& pictures, std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    for (const DemoPicture& p : pictures) {
        if (DemoPictureEntered(entries, "textures", p.colour.name, 0)) continue;
        if (WriteStatus s = BuildColourTextureEntry(p.colour.name, p.colour.rgba.data(), bytes); !s.Ok()) return s;
        entries.push_back({"textures", p.colour.name, bytes, 0});
    }
    for (const DemoPicture& p : pictures) {
        if (DemoPictureEntered(entries, "shaders", p.colour.name, p.id)) continue;
        ShaderFields f;
        f.passes.resize(1);
        f.passes[0].textureId = CalcResourceId(p.colour.name);
        if (WriteStatus s = BuildShaderEntry(p.colour.name, f, bytes); !s.Ok()) return s;
        entries.push_back({"shaders", p.colour.name, bytes, p.id});
    }
    return WriteStatus::Success();
}
