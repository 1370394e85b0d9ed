/*
 * Turns filled-in shader structs into big-endian bytes for the archive. The entry builders check
 * the version first, build the block in a local vector, then wrap it in a data header through
 * BuildEntry. The block builders refuse counts that don't fit before they write, collect
 * everything in an EByteWriter and assign the output only at the end, so a refused block leaves
 * the caller's vector as it was. Single and multi-state shaders share the signature and differ in
 * the header's reserved value.
 */
#include "tools/ShaderWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/engine/resource/ShaderLayout.h"
#include "tools/DataHeaderWriter.h"

namespace {

using Head = ShaderBlockHeadLayout;
using Pass = ShaderPassLayout;
using MultiHead = MultiShaderHeadLayout;

// Both the pass count and the state count are stored in one byte. The builders compare against
// this before casting, since 256 would otherwise be stored as 0.
constexpr size_t kLargestShaderCount = 255;

// The pass count is taken from the vector itself, so the head can't disagree with the records that
// follow. The cast to a byte relies on BuildShaderBlock having checked the size first.
TStoredRecord<Head> BlockHead(const ShaderFields& f)
{
    TStoredRecord<Head> head;
    head.Set<Head::nRenderPasses>(uint8_t(f.passes.size()));
    head.Set<Head::sortOffset>(f.sortOffset);
    head.Set<Head::shaderFlags>(f.shaderFlags);
    head.Set<Head::geometryModes>(f.geometryModes);
    head.Set<Head::diffuseR>(f.diffuse[0]);
    head.Set<Head::diffuseG>(f.diffuse[1]);
    head.Set<Head::diffuseB>(f.diffuse[2]);
    head.Set<Head::diffuseA>(f.diffuse[3]);
    head.Set<Head::ambientR>(f.ambient[0]);
    head.Set<Head::ambientG>(f.ambient[1]);
    head.Set<Head::ambientB>(f.ambient[2]);
    head.Set<Head::ambientA>(f.ambient[3]);
    return head;
}

TStoredRecord<Pass> PassRecord(const ShaderPassFields& p)
{
    TStoredRecord<Pass> pass;
    pass.Set<Pass::textureId>(p.textureId);
    pass.Set<Pass::rasterModes>(p.rasterModes);
    pass.Set<Pass::passFlags>(p.passFlags);
    pass.Set<Pass::alphaTestThreshold>(p.alphaTestThreshold);
    pass.Set<Pass::mipmapShift>(p.mipmapShift);
    pass.Set<Pass::blendSettings>(p.blendSettings);
    pass.Set<Pass::blendFix>(p.blendFix);
    pass.Set<Pass::combine>(p.combine);
    pass.Set<Pass::textureGen>(p.textureGen);
    pass.Set<Pass::projection>(p.projection);
    pass.Set<Pass::textureCount>(p.textureCount);
    pass.Set<Pass::framesPerTexture>(p.framesPerTexture);
    pass.Set<Pass::sequenceCount>(p.sequenceCount);
    pass.Set<Pass::scrollSpeedX>(p.scrollSpeed[0]);
    pass.Set<Pass::scrollSpeedY>(p.scrollSpeed[1]);
    pass.Set<Pass::uvScaleX>(p.uvScale[0]);
    pass.Set<Pass::uvScaleY>(p.uvScale[1]);
    pass.Set<Pass::uvOffsetX>(p.uvOffset[0]);
    pass.Set<Pass::uvOffsetY>(p.uvOffset[1]);
    return pass;
}

// Decides whether the block ends in a texture list, and if so that the list matches what pass 0
// announces. The list has no count of its own in the block, so a mismatch would shift or cut the
// bytes that follow the passes.
WriteStatus CheckTextureList(const ShaderFields& f)
{
    // All three conditions must hold. The test for an empty pass vector has to come before
    // passes[0] is read, here and in the checks below, which are reached only when this is true.
    const bool listed = (f.shaderFlags & kShaderMultiTextureFlag) != 0 && !f.passes.empty() &&
                        f.passes[0].textureCount > 0;
    if (!listed) {
        // With the flag clear, no passes or a textureCount of 0, both vectors must be empty,
        // because BuildShaderBlock writes whatever they hold.
        if (f.textureIds.empty() && f.sequence.empty()) return WriteStatus::Success();
        return WriteStatus::Failure("texture ids or a sequence for a shader without pass 0's texture list");
    }
    if (f.textureIds.size() != f.passes[0].textureCount) {
        return WriteStatus::Failure("pass 0 counts " + std::to_string(f.passes[0].textureCount) +
                                    " textures, the list holds " + std::to_string(f.textureIds.size()));
    }
    // A sequenceCount of 0 is accepted with an empty sequence, but a sequence can't be stored
    // without at least one texture. Counts in later passes are not compared with anything.
    if (f.sequence.size() != f.passes[0].sequenceCount) {
        return WriteStatus::Failure("pass 0 counts a sequence of " + std::to_string(f.passes[0].sequenceCount) +
                                    ", the list holds " + std::to_string(f.sequence.size()));
    }
    return WriteStatus::Success();
}

WriteStatus CheckVersion(uint32_t version)
{
    if (version >= kShaderOldestVersion && version <= kShaderNewestVersion) return WriteStatus::Success();
    return WriteStatus::Failure("shader version " + std::to_string(version) + " is not read");
}

WriteStatus BuildEntry(const std::string& name, uint32_t version, uint32_t reserved, const std::vector<uint8_t>& block,
                       std::vector<uint8_t>& entry)
{
    DataHeaderFields header;
    header.version = version;
    header.signature = kShaderSignature;
    header.reserved = reserved;
    header.name = name;
    return BuildDataEntry(header, block, entry);
}

}  // namespace

WriteStatus BuildShaderBlock(const ShaderFields& fields, std::vector<uint8_t>& block)
{
    if (fields.passes.size() > kLargestShaderCount) return WriteStatus::Failure("more than 255 shader passes");
    if (WriteStatus s = CheckTextureList(fields); !s.Ok()) return s;
    EByteWriter out;
    const TStoredRecord<Head> head = BlockHead(fields);
    out.PutBytes(head.Bytes(), head.Size());
    for (const ShaderPassFields& p : fields.passes) {
        const TStoredRecord<Pass> pass = PassRecord(p);
        out.PutBytes(pass.Bytes(), pass.Size());
    }
    // Both writes add nothing when the vectors are empty, so no second test of the flag is needed.
    // With 3 ids and a sequence of 4, the tail is 3 * 4 + 4 = 16 bytes.
    for (const uint32_t id : fields.textureIds) out.PutBE32(id);
    out.PutBytes(fields.sequence.data(), fields.sequence.size());
    block = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildMultiShaderBlock(const MultiShaderFields& fields, std::vector<uint8_t>& block)
{
    if (fields.states.size() > kLargestShaderCount) return WriteStatus::Failure("more than 255 shader states");
    EByteWriter out;
    TStoredRecord<MultiHead> head;
    head.Set<MultiHead::type>(fields.type);
    head.Set<MultiHead::blendInDuration>(fields.blendInDuration);
    head.Set<MultiHead::stateCount>(uint8_t(fields.states.size()));
    out.PutBytes(head.Bytes(), head.Size());
    // The states are stored as two parallel arrays, not as pairs, hence two loops over the same
    // vector. States (1, id 10) and (2, id 11) give the bytes 1, 2 and then the ids 10 and 11 in
    // four bytes each; merging the loops would change the layout.
    for (const MultiShaderState& s : fields.states) out.PutU8(s.state);
    for (const MultiShaderState& s : fields.states) out.PutBE32(s.shaderId);
    block = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildShaderEntry(const std::string& name, const ShaderFields& fields, std::vector<uint8_t>& entry)
{
    if (WriteStatus s = CheckVersion(fields.version); !s.Ok()) return s;
    std::vector<uint8_t> block;
    if (WriteStatus s = BuildShaderBlock(fields, block); !s.Ok()) return s;
    return BuildEntry(name, fields.version, 0, block, entry);
}

WriteStatus BuildMultiShaderEntry(const std::string& name, const MultiShaderFields& fields,
                                  std::vector<uint8_t>& entry)
{
    if (WriteStatus s = CheckVersion(fields.version); !s.Ok()) return s;
    std::vector<uint8_t> block;
    if (WriteStatus s = BuildMultiShaderBlock(fields, block); !s.Ok()) return s;
    // The nonzero reserved value is what marks the block as multi-state; BuildShaderEntry passes 0
    // here.
    return BuildEntry(name, fields.version, kMultiShaderReserved, block, entry);
}
