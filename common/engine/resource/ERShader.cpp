/*
 * Turns a stored shader block into a device shader and keeps the textures it draws with reference
 * counted. Loading releases the previous contents, reads and checks the block, fills a shader
 * definition pass by pass, references its textures and then has the graphics device build a shader
 * from the result. A shader either holds one device shader of its own or, when multi-state, shows
 * that of a current state shader. Texture pointers are paired with resource ids, where 0 means no
 * texture to fetch, so references can be dropped and later taken again by id.
 */
#include "common/engine/resource/ERShader.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EDataHeader.h"
#include "common/base/core/EFile.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/ShaderLayout.h"

#include <cstring>

ESTORABLE_DEFINE(ERShader)
ESTORABLE_REGISTER_AT_STARTUP(ERShader, 2, EResource)

namespace {

using Head = ShaderBlockHeadLayout;
using Pass = ShaderPassLayout;

constexpr uint32_t kListAlignment = 8;
constexpr uint32_t kFlagsScrolling = 0x80000000u;
constexpr uint32_t kFlagsGeneratedCoordinates = 0x08000000u;
// Bits 9 to 13 name one surface property; versions before 25 numbered them
// one lower (0x2000 wrapping to 0x200).
constexpr uint32_t kOldSurfaceBits[] = {0x200, 0x400, 0x800, 0x1000, 0x2000};
constexpr uint32_t kNewSurfaceBits[] = {0x400, 0x800, 0x1000, 0x4000, 0x200};
// Covers bits 9 to 14, which takes in the five converted values above and the 0x2000 default.
constexpr uint32_t kSurfaceBits = 0x7E00;
constexpr uint32_t kDefaultSurfaceBit = 0x2000;
// A pass that does not blend adds the source to nothing.
constexpr uint8_t kUnblendedSettings = 0x2A;
constexpr uint8_t kAlphaBlendSettings = 0x68;
constexpr uint8_t kLargestAlphaBlendFix = 127;
constexpr uint8_t kSecondPassTexGenDropped = 3;

// Returns zeroed memory from the shader heap. Null comes back both for a count of 0 and for a
// refused allocation, so a caller whose count may be 0 has to test the count as well before
// treating null as a failure.
template <class T>
T* AllocList(uint32_t count)
{
    if (count == 0) return nullptr;
    auto* const list = static_cast<T*>(_shaderman.Alloc(uint32_t(sizeof(T)) * count, kListAlignment));
    // Callers skip slots whose id is 0, so those slots have to read as null from the start.
    if (list) std::memset(list, 0, sizeof(T) * count);
    return list;
}

// Renumbers the surface bit of older flags in place, then makes sure that flags of either age
// carry some surface bit. For example, an old 0x1000 becomes 0x4000, and an old 0x2000 becomes
// 0x200.
void ConvertSurfaceFlags(uint32_t version, uint32_t& flags)
{
    if (version < kShaderCurrentFlagsVersion) {
        bool converted = false;
        // Stops at the first match because a new value can equal a later old one. Without the
        // stop, 0x200 would turn into 0x400, then 0x800, then 0x1000 and end as 0x4000.
        for (size_t i = 0; i < std::size(kOldSurfaceBits) && !converted; ++i) {
            if ((flags & kOldSurfaceBits[i]) == 0) continue;
            flags = (flags & ~kOldSurfaceBits[i]) | kNewSurfaceBits[i];
            converted = true;
        }
        if (!converted) flags |= kDefaultSurfaceBit;
    }
    if ((flags & kSurfaceBits) == 0) flags |= kDefaultSurfaceBit;
}

// Copies the plain values of one stored pass. The texture id is left out because the definition
// holds device pointers, which ReferenceTextures fills in once the ids have been collected.
EShaderRenderPassDef ReadPass(const uint8_t* p)
{
    EShaderRenderPassDef pass;
    pass.rasterModes = StoredGet<Pass, Pass::rasterModes>(p);
    pass.passFlags = StoredGet<Pass, Pass::passFlags>(p);
    pass.alphaTestThreshold = StoredGet<Pass, Pass::alphaTestThreshold>(p);
    pass.mipmapShift = StoredGet<Pass, Pass::mipmapShift>(p);
    pass.blendSettings = StoredGet<Pass, Pass::blendSettings>(p);
    pass.blendFix = StoredGet<Pass, Pass::blendFix>(p);
    pass.combine = StoredGet<Pass, Pass::combine>(p);
    pass.textureGen = StoredGet<Pass, Pass::textureGen>(p);
    pass.projection = StoredGet<Pass, Pass::projection>(p);
    pass.textureCount = StoredGet<Pass, Pass::textureCount>(p);
    pass.framesPerTexture = StoredGet<Pass, Pass::framesPerTexture>(p);
    pass.sequenceCount = StoredGet<Pass, Pass::sequenceCount>(p);
    pass.vScrollSpeed = EVec2(StoredGet<Pass, Pass::scrollSpeedX>(p), StoredGet<Pass, Pass::scrollSpeedY>(p));
    pass.vUVScale = EVec2(StoredGet<Pass, Pass::uvScaleX>(p), StoredGet<Pass, Pass::uvScaleY>(p));
    pass.vUVOffset = EVec2(StoredGet<Pass, Pass::uvOffsetX>(p), StoredGet<Pass, Pass::uvOffsetY>(p));
    return pass;
}

ETexture* DeviceTexture(const ERTexture* texture) { return texture ? texture->GetTexture() : nullptr; }

}  // namespace

// The entry's data block as read. A block that is not there, or that does
// not hold what it claims, reads as a header mismatch: version 0, no block.
struct ERShader::Block {
    uint32_t version = 0;
    uint32_t reserved = 0xFFFFFFFFu;
    uint32_t size = 0;
    uint8_t* bytes = nullptr;

    bool IsMultiState() const { return reserved == kMultiShaderReserved; }
    // Blocks that fail this test have a pass count of 0, which keeps the accessors below from
    // reading pass data out of them.
    bool IsLaidOut() const { return !IsMultiState() && version >= kShaderFirstLaidOutVersion; }
    uint32_t PassCount() const { return IsLaidOut() ? StoredGet<Head, Head::nRenderPasses>(bytes) : 0; }
    // The end of the first i passes is also the start of pass i. Asking for pass PassCount()
    // therefore gives the first byte after the passes, which TextureListAt relies on.
    const uint8_t* PassAt(uint32_t i) const { return bytes + ShaderPassesEnd(i); }
    uint32_t TextureIdOfPass(uint32_t i) const
    {
        // Past the stored passes the id is 0. That happens when the definition has default passes
        // and the block supplied none.
        return i < PassCount() ? StoredGet<Pass, Pass::textureId>(PassAt(i)) : 0;
    }
    // Pass 0's texture ids and sequence follow the passes of a multi-texture shader.
    bool HasTextureList() const
    {
        // The order of the tests matters: a pass count of 0 stops the flags and pass 0 from being
        // read out of a block that has no layout.
        return PassCount() > 0 && (StoredGet<Head, Head::shaderFlags>(bytes) & kShaderMultiTextureFlag) != 0 &&
               StoredGet<Pass, Pass::textureCount>(PassAt(0)) > 0;
    }
    // Reads pass 0, so it may be called only when the block has at least one pass.
    uint32_t TextureListCount() const { return StoredGet<Pass, Pass::textureCount>(PassAt(0)); }
    uint32_t SequenceCount() const { return StoredGet<Pass, Pass::sequenceCount>(PassAt(0)); }
    const uint8_t* TextureListAt() const { return PassAt(PassCount()); }
    const uint8_t* SequenceAt() const { return TextureListAt() + kShaderTextureIdSize * TextureListCount(); }

    // Whether everything the block's layout claims lies inside it.
    bool Fits() const
    {
        // Each count is read only after the part that contains it is known to lie inside the
        // block, so the size tests have to stay ahead of the reads.
        if (IsMultiState()) {
            return size >= MultiShaderHeadLayout::kStoredSize &&
                   MultiShaderBlockSize(StoredGet<MultiShaderHeadLayout, MultiShaderHeadLayout::stateCount>(bytes)) <=
                       size;
        }
        // A block without a known layout makes no claims to check, and its bytes are not
        // interpreted later either.
        if (!IsLaidOut()) return true;
        if (size < Head::kStoredSize) return false;
        // Kept in 64 bits so that adding the list sizes cannot wrap round and pass the comparison
        // with a small number.
        uint64_t end = ShaderPassesEnd(PassCount());
        if (end > size) return false;
        if (HasTextureList()) end += uint64_t(kShaderTextureIdSize) * TextureListCount() + SequenceCount();
        return end <= size;
    }
};

ERShader::~ERShader()
{
    // Releases textures and the device shader first. The state lists need a call of their own
    // because Deallocate, which also runs at the start of each load, does not make it.
    Deallocate();
    FreeStateLists();
}

// Treats the rest of the file as the entry, so the length limit in DoLoad is whatever is left to
// read.
void ERShader::Load(EFile& file) { LoadEntry(file, file.GetBytesLeft()); }

void ERShader::Refresh(EFile* file)
{
    if (file) Load(*file);
}

// Replaces the contents with an entry of at most length bytes. The device shader is created last,
// because the definition must already hold its passes and device textures by then.
void ERShader::LoadEntry(EFile& file, uint32_t length)
{
    Deallocate();
    EShaderDef def;
    DoLoad(file, length, def);
    // A second pass with textureGen 3 cuts the shader down to its first pass: a count of 2 becomes
    // 1. The pass array keeps its size, so the texture lists still match it index for index.
    if (def.nRenderPasses > 1 && def.rp.GetSize() > 1 && def.rp[1].textureGen == kSecondPassTexGenDropped) {
        def.nRenderPasses = 1;
    }
    // A multi-state shader draws through its current state shader, so it gets no device shader
    // here.
    if (IsMultiShader() || !_pGfx) return;
    m_pShader = _pGfx->CreateShader(def);
    // On success the lists stay with the device shader until DestroyShader frees them. When
    // creation fails nothing else owns them, so they are freed here.
    if (!m_pShader && def.rp.GetSize() > 0) {
        _shaderman.Free(def.rp[0].ppTextureList);
        _shaderman.Free(def.rp[0].sequenceIdxList);
    }
}

void ERShader::DoLoad(EFile& file, uint32_t length, EShaderDef& def)
{
    // Taken before the header is read, so that the header's own length counts towards the entry.
    const int32_t start = file.Tell();
    EDataHeader header;
    Block block;
    if (header.Read(file, kShaderSignature, kShaderOldestVersion, kShaderNewestVersion)) {
        const uint64_t headerBytes = uint64_t(int64_t{file.Tell()} - start);
        const uint32_t size = header.GetSize();
        // Header and data together must fit the entry. With a length of 100 and 20 bytes of
        // header, a size of 80 is accepted and 81 is refused.
        if (headerBytes + size <= length) {
            // Asks for at least one byte so that a null pointer means a failed allocation even
            // when the block is empty.
            block.bytes = static_cast<uint8_t*>(ContainerMainAlloc(size > 0 ? size : 1));
            // The version and size are set only after a complete read. A short read leaves version
            // 0, which is handled like a header mismatch.
            if (block.bytes && file.Read(block.bytes, size) == size) {
                block.version = header.GetVersion();
                block.reserved = header.GetReserved();
                block.size = size;
            }
        }
    }
    if (!block.Fits()) {
        // The pointer outlives the reset because the buffer still has to be freed at the end.
        uint8_t* const bytes = block.bytes;
        block = Block{};
        block.bytes = bytes;
    }
    SetResSize(block.version != 0 ? block.size : 0);
    _shaderVersion = block.version;
    // A rejected block takes the single-shader path too and leaves the definition with its default
    // passes.
    if (block.IsMultiState()) DoLoadMultiShader(block.bytes, def);
    else DoLoadSingleShader(block, def);
    ContainerMainFree(block.bytes);
}

// Builds the definition in a fixed order: flags and ids first, then blending, texture lists and
// scrolling, then texture references. The blend factor is doubled last, since the clamp before it
// works on the stored scale.
void ERShader::DoLoadSingleShader(const Block& block, EShaderDef& def)
{
    // Cleared only now because Deallocate, which ran before the read, needs the old kind to decide
    // whether the cycled lists are its own to free.
    m_shaderFlags &= ~kMultiShader;
    if (block.IsLaidOut()) ReadPasses(block, def);
    ConvertSurfaceFlags(block.version, def.shaderFlags);
    // Counted from the definition, not the block, so default passes get list slots as well.
    const int32_t passes = def.rp.GetSize();
    m_rtextureList.SetSize(passes, 0);
    m_rtextureIdList.SetSize(passes, 0);
    // ReferenceTextures writes only the slots that have an id, so the others must already be null.
    for (int32_t i = 0; i < m_rtextureList.GetSize(); ++i) m_rtextureList[i] = nullptr;
    for (int32_t i = 0; i < m_rtextureIdList.GetSize(); ++i) m_rtextureIdList[i] = block.TextureIdOfPass(uint32_t(i));
    for (int32_t i = 0; i < passes; ++i) {
        EShaderRenderPassDef& pass = def.rp[i];
        if ((pass.rasterModes & EShaderRenderPassDef::kRasterBlend) == 0) pass.blendSettings = kUnblendedSettings;
        else if (pass.blendSettings == kAlphaBlendSettings && pass.blendFix > kLargestAlphaBlendFix) {
            // Clamped to 127 so that the doubling at the end gives 254. A stored 200 thus becomes
            // 254 under these settings, while under other blend settings it becomes 255.
            pass.blendFix = kLargestAlphaBlendFix;
        }
    }
    // If the lists cannot be allocated, the ids of the passes stay in place and the shader falls
    // back to one texture per pass.
    if (block.HasTextureList() && ReadMultiTextureLists(block, def)) {
        // The ids are the cycled textures'; no pass has one of its own.
        for (int32_t i = 0; i < m_rtextureIdList.GetSize(); ++i) m_rtextureIdList[i] = 0;
    }
    bool generates = false;
    for (int32_t i = 0; i < passes; ++i) {
        EShaderRenderPassDef& pass = def.rp[i];
        // Speed on either axis is enough. The scrolling forms of textureGen 0 and 1 are 5 and 6;
        // other values stay as they are.
        if (pass.vScrollSpeed.x != 0.0f || pass.vScrollSpeed.y != 0.0f) {
            def.shaderFlags |= kFlagsScrolling;
            pass.passFlags |= EShaderRenderPassDef::kPassScrolls;
            if (pass.textureGen == 0) pass.textureGen = 5;
            else if (pass.textureGen == 1) pass.textureGen = 6;
        }
        // Tested after the scrolling change so that a 0 or 1 just turned into 5 or 6 counts. A
        // single such pass sets the flag for the whole shader.
        if (pass.textureGen >= 4 && pass.textureGen <= 6) generates = true;
    }
    if (generates) def.shaderFlags |= kFlagsGeneratedCoordinates;
    ReferenceTextures(def);
    for (int32_t i = 0; i < passes; ++i) {
        EShaderRenderPassDef& pass = def.rp[i];
        // Doubles the stored factor and saturates to stay within a byte: 64 becomes 128, 127
        // becomes 254, and anything from 128 up becomes 255.
        pass.blendFix = pass.blendFix > 127 ? 255 : uint8_t(pass.blendFix * 2);
    }
}

void ERShader::ReadPasses(const Block& block, EShaderDef& def)
{
    const uint32_t passes = block.PassCount();
    def.rp.SetSize(int32_t(passes), 0);
    // If the array cannot be sized, the head fields keep their defaults and the caller carries on
    // with the passes the array does have.
    if (def.rp.GetSize() != int32_t(passes)) return;
    def.nRenderPasses = uint8_t(passes);
    def.sortOffset = StoredGet<Head, Head::sortOffset>(block.bytes);
    def.shaderFlags = StoredGet<Head, Head::shaderFlags>(block.bytes);
    def.geometryModes = StoredGet<Head, Head::geometryModes>(block.bytes);
    def.mat.vDiffuseColor =
        EVec4(StoredGet<Head, Head::diffuseR>(block.bytes), StoredGet<Head, Head::diffuseG>(block.bytes),
              StoredGet<Head, Head::diffuseB>(block.bytes), StoredGet<Head, Head::diffuseA>(block.bytes));
    def.mat.vAmbientColor =
        EVec4(StoredGet<Head, Head::ambientR>(block.bytes), StoredGet<Head, Head::ambientG>(block.bytes),
              StoredGet<Head, Head::ambientB>(block.bytes), StoredGet<Head, Head::ambientA>(block.bytes));
    for (uint32_t i = 0; i < passes; ++i) def.rp[int32_t(i)] = ReadPass(block.PassAt(i));
}

// Pass 0's cycled texture ids and its sequence, each list in the shader
// heap; false, with none, when the heap refuses.
bool ERShader::ReadMultiTextureLists(const Block& block, EShaderDef& def)
{
    // The device texture and sequence lists go into pass 0 and end up with the device shader. The
    // resource pointers and ids stay in this object.
    EShaderRenderPassDef& pass = def.rp[0];
    const uint32_t count = block.TextureListCount();
    pass.ppTextureList = AllocList<ETexture*>(count);
    m_prtextureList = AllocList<ERTexture*>(count);
    m_multiTextureIdList = AllocList<uint32_t>(count);
    const uint32_t sequence = block.SequenceCount();
    pass.sequenceIdxList = AllocList<uint8_t>(sequence);
    // The caller has checked that the texture count is above 0, so a null texture or id list means
    // failure. The sequence may be empty, and its list is then null by design.
    if (!pass.ppTextureList || !m_prtextureList || !m_multiTextureIdList || (sequence != 0 && !pass.sequenceIdxList)) {
        _shaderman.Free(pass.ppTextureList);
        _shaderman.Free(pass.sequenceIdxList);
        pass.ppTextureList = nullptr;
        pass.sequenceIdxList = nullptr;
        // Goes to 0 together with the list, so that nothing indexes a sequence that is not there.
        pass.sequenceCount = 0;
        FreeMultiTextureLists();
        return false;
    }
    // Set only once the lists exist, because the loops elsewhere trust this count without checking
    // the pointers.
    m_multiTextureCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        // The ids are stored big-endian and are converted here whatever the host's byte order.
        m_multiTextureIdList[i] = LoadBE32(block.TextureListAt() + kShaderTextureIdSize * i);
    }
    if (sequence != 0) std::memcpy(pass.sequenceIdxList, block.SequenceAt(), sequence);
    return true;
}

// Takes one reference per nonzero id and puts the matching device texture in the definition. For a
// shader with cycled textures the pass ids are 0 by now, so the second loop has nothing to fetch.
void ERShader::ReferenceTextures(EShaderDef& def)
{
    for (uint32_t i = 0; i < m_multiTextureCount; ++i) {
        if (m_multiTextureIdList[i] == 0) continue;
        m_prtextureList[i] = _textureman.AddRef(m_multiTextureIdList[i]);
        def.rp[0].ppTextureList[i] = DeviceTexture(m_prtextureList[i]);
    }
    for (int32_t i = 0; i < m_rtextureIdList.GetSize(); ++i) {
        if (m_rtextureIdList[i] == 0) continue;
        m_rtextureList[i] = _textureman.AddRef(m_rtextureIdList[i]);
        def.rp[i].pTexture = DeviceTexture(m_rtextureList[i]);
    }
}

// Textures are released first, while the lists that name them still exist. Freeing the lists
// earlier would lose the pointers whose references have to be given back.
void ERShader::Deallocate()
{
    DelRefSubResources();
    DestroyShader();
    ForgetMultiTextureLists();
    m_timeSinceLastUpdate = 0.0f;
    delete m_pInterpParams;
    m_pInterpParams = nullptr;
}

void ERShader::DestroyShader()
{
    if (!m_pShader) return;
    EShaderDef& def = m_pShader->GetShaderDef();
    if (def.rp.GetSize() > 0) {
        // These lists came from the shader heap, so they go back there and are nulled before the
        // device gets to destroy the shader.
        _shaderman.Free(def.rp[0].sequenceIdxList);
        _shaderman.Free(def.rp[0].ppTextureList);
        def.rp[0].sequenceIdxList = nullptr;
        def.rp[0].ppTextureList = nullptr;
    }
    if (_pGfx) {
        // The device may still need the shader for pending work, in which case it is flushed
        // before the shader goes.
        if (_pGfx->NeedFlushToDestroy(m_pShader)) _pGfx->Flush();
        _pGfx->Destroy(m_pShader);
    }
    m_pShader = nullptr;
}

void ERShader::FreeMultiTextureLists()
{
    _shaderman.Free(m_prtextureList);
    _shaderman.Free(m_multiTextureIdList);
    m_prtextureList = nullptr;
    m_multiTextureIdList = nullptr;
    m_multiTextureCount = 0;
}

// A multi-state shader shows its state shader's cycled textures through
// that shader's own lists: they are never its to free.
void ERShader::ForgetMultiTextureLists()
{
    if (!IsMultiShader()) return FreeMultiTextureLists();
    m_prtextureList = nullptr;
    m_multiTextureIdList = nullptr;
    m_multiTextureCount = 0;
}

// Prefers the shader's own device shader, then that of the current state. Null is a normal result,
// for instance for a multi-state shader with no current state, and callers must test for it.
EShader* ERShader::GetShader() const
{
    if (m_pShader) return m_pShader;
    return m_pCurrentShader ? m_pCurrentShader->m_pShader : nullptr;
}

void ERShader::Select(ERC* rc, uint32_t overrideColorId)
{
    if (EShader* const shader = GetShader()) shader->Select(rc, overrideColorId);
}

void ERShader::SelectForShadowMask(ERC* rc)
{
    if (EShader* const shader = GetShader()) shader->SelectForShadowMask(rc);
}

bool ERShader::IsMultiTextureShader() const
{
    const EShader* const shader = GetShader();
    // A multi-state shader answers false even when its state shader cycles textures. Texture
    // changes are passed on to the state shader, which makes this test for itself.
    return !IsMultiShader() && shader && (shader->GetShaderDef().shaderFlags & kShaderMultiTextureFlag) != 0;
}

ERTexture* ERShader::GetMultiTexture(uint32_t i) const
{
    return i < m_multiTextureCount ? m_prtextureList[i] : nullptr;
}

void ERShader::DetachClone() { Detach(); }

// Gives back the references but keeps the ids, so that AddRefSubResources or
// TryIncrementSubResources can fetch the same textures again.
void ERShader::DelRefSubResources()
{
    RemoveFromUpdateList();
    DeallocateIncomingShader();
    if (IsMultiShader()) {
        if (m_pCurrentShader) m_pCurrentShader->DelRef();
        m_pCurrentShader = nullptr;
        m_curStateIdx = 0;
        m_currentGraphicsState = 0;
        // These entries mirror the state shader's textures and carry no references of their own,
        // so they are cleared without a DelRef.
        for (int32_t i = 0; i < m_rtextureList.GetSize(); ++i) m_rtextureList[i] = nullptr;
        for (int32_t i = 0; i < m_rtextureIdList.GetSize(); ++i) m_rtextureIdList[i] = 0;
        ForgetMultiTextureLists();
        return;
    }
    // A managed shader keeps what it was handed without an id.
    const auto releases = [this](ERTexture* texture, uint32_t id) {
        return texture && texture->GetNumRefs() > 0 && (!IsManaged() || id != 0);
    };
    for (int32_t i = 0; i < m_rtextureList.GetSize(); ++i) {
        ERTexture*& texture = m_rtextureList[i];
        if (!releases(texture, m_rtextureIdList[i])) continue;
        // The id is noted before the release, since the texture may be gone afterwards.
        m_rtextureIdList[i] = texture->GetResId();
        texture->DelRef();
        texture = nullptr;
    }
    for (uint32_t i = 0; i < m_multiTextureCount; ++i) {
        ERTexture*& texture = m_prtextureList[i];
        if (!releases(texture, m_multiTextureIdList[i])) continue;
        m_multiTextureIdList[i] = texture->GetResId();
        texture->DelRef();
        texture = nullptr;
    }
}

// Takes back what DelRefSubResources released and points the device shader at the textures again,
// as their device objects may have changed. A texture that cannot be fetched leaves a null slot,
// and the loop goes on.
void ERShader::AddRefSubResources()
{
    if (IsMultiShader()) {
        if (m_multisi.shaderCount > 0) SetCurrentShaderForState(m_multisi.shaderStateIdxList[ChooseFirstState()]);
        AddToUpdateList();
        return;
    }
    for (uint32_t i = 0; i < m_multiTextureCount; ++i) {
        if (m_multiTextureIdList[i] == 0) continue;
        m_prtextureList[i] = _textureman.AddRef(m_multiTextureIdList[i]);
        if (m_pShader) m_pShader->SetMultiTexture(DeviceTexture(m_prtextureList[i]), int(i));
    }
    // When textures are cycled the pass ids are not used, so the per-pass loop is skipped.
    if (m_multiTextureCount > 0) return;
    for (int32_t i = 0; i < m_rtextureIdList.GetSize(); ++i) {
        const uint32_t id = m_rtextureIdList[i];
        if (id == 0) continue;
        m_rtextureList[i] = _textureman.AddRef(id);
        if (m_pShader) m_pShader->SetTexture(DeviceTexture(m_rtextureList[i]), i);
        if (!m_rtextureList[i]) ULMDbgTrace("Could not AddRef texture with id %d for pass %d!\n", int(id), int(i));
    }
}

// Like AddRefSubResources, but all or nothing: it returns false as soon as one resource is
// unavailable and holds none of the references it took on the way.
bool ERShader::TryIncrementSubResources()
{
    if (IsMultiShader()) {
        if (m_multisi.shaderCount > 0) {
            const uint8_t state = m_multisi.shaderStateIdxList[ChooseFirstState()];
            EResource* loaded = nullptr;
            if (!_shaderman.TryIncrementResource(GetMultiShaderStateID(state), loaded)) return false;
            SetCurrentShaderForState(state);
            // The reference taken above holds the state shader while it is made current, and is
            // handed back once that is done.
            _shaderman.DelRef(loaded, ENABLE_CACHING);
        }
        AddToUpdateList();
        return true;
    }
    const bool cycled = m_multiTextureCount > 0;
    // Picks the cycled or the per-pass lists once, so that a single loop and a single rollback
    // serve both kinds.
    ERTexture** const textures = cycled ? m_prtextureList : static_cast<ERTexture**>(m_rtextureList);
    const uint32_t* const ids = cycled ? m_multiTextureIdList : static_cast<const uint32_t*>(m_rtextureIdList);
    const uint32_t count = cycled ? m_multiTextureCount : uint32_t(m_rtextureIdList.GetSize());
    for (uint32_t i = 0; i < count; ++i) {
        if (ids[i] == 0) continue;
        EResource* taken = nullptr;
        if (_textureman.TryIncrementResource(ids[i], taken)) {
            textures[i] = static_cast<ERTexture*>(taken);
            continue;
        }
        // Undoes the slots already filled, from the last to the first. If index 2 fails, the
        // textures at 1 and 0 are released.
        for (uint32_t j = i; j-- > 0;) {
            if (ids[j] == 0 || !textures[j]) continue;
            textures[j]->DelRef();
            textures[j] = nullptr;
        }
        return false;
    }
    // Runs only after every texture has been obtained, so a failed attempt leaves the device
    // shader untouched.
    for (uint32_t i = 0; i < count && m_pShader; ++i) {
        if (ids[i] == 0) continue;
        if (cycled) m_pShader->SetMultiTexture(DeviceTexture(textures[i]), int(i));
        else m_pShader->SetTexture(DeviceTexture(textures[i]), int(i));
    }
    return true;
}

// Puts a texture on one pass and takes a new reference for it, so the caller keeps its own. A
// multi-state shader passes the call on and then refreshes its copy of the state shader's
// textures.
void ERShader::ReplaceTexture(ERTexture* texture, int pass)
{
    if (IsMultiShader()) {
        if (!m_pCurrentShader) return;
        m_pCurrentShader->ReplaceTexture(texture, pass);
        CopyCurrentShaderTextures();
        return;
    }
    if (IsMultiTextureShader() || pass < 0 || pass >= m_rtextureList.GetSize()) return;
    // The new reference first: the texture may be the one the pass holds.
    if (texture) texture->AddRef();
    ERTexture*& held = m_rtextureList[pass];
    // An id of 0 marks a texture that was handed over without one; its reference is not released
    // here.
    if (held && m_rtextureIdList[pass] != 0) held->DelRef();
    held = texture;
    m_rtextureIdList[pass] = texture ? texture->GetResId() : 0;
    if (m_pShader) m_pShader->SetTexture(DeviceTexture(texture), pass);
}

// Differs from ReplaceTexture in ownership: no reference is added, so the caller's own passes to
// this shader, and the texture held before is released whatever its id.
void ERShader::SwapTexture(ERTexture* texture, int pass)
{
    if (IsMultiShader()) {
        if (!m_pCurrentShader) return;
        m_pCurrentShader->SwapTexture(texture, pass);
        CopyCurrentShaderTextures();
        return;
    }
    if (IsMultiTextureShader() || pass < 0 || pass >= m_rtextureList.GetSize()) return;
    ERTexture*& held = m_rtextureList[pass];
    if (held) held->DelRef();
    held = texture;
    m_rtextureIdList[pass] = texture ? texture->GetResId() : 0;
    if (m_pShader) m_pShader->SetTexture(DeviceTexture(texture), pass);
}

// Makes this a shader around one given device texture, starting from a default definition. The
// texture is wrapped in a new resource so that the usual reference and id handling applies to it.
void ERShader::CreateEShaderForTexture(ETexture* texture)
{
    if (m_rtextureList.GetSize() > 0) {
        if (m_rtextureList[0]) m_rtextureList[0]->DelRef();
        m_rtextureList[0] = nullptr;
        m_rtextureIdList[0] = 0;
    }
    // Managed shaders are detached first, because the contents will no longer be those of the
    // stored resource.
    if (IsManaged()) Detach();
    // A shader it had already would be lost otherwise.
    DestroyShader();
    EShaderDef def;
    def.shaderFlags = 3;
    def.geometryModes = 0;
    if (def.rp.GetSize() > 0) {
        EShaderRenderPassDef& pass = def.rp[0];
        pass.pTexture = texture;
        pass.blendSettings = 0x44;
        pass.passFlags = 0;
        pass.rasterModes |= EShaderRenderPassDef::kRasterBlend;
    }
    m_pShader = _pGfx ? _pGfx->CreateShader(def) : nullptr;
    if (m_rtextureList.GetSize() == 0) {
        m_rtextureList.SetSize(1, 0);
        m_rtextureIdList.SetSize(1, 0);
        if (m_rtextureList.GetSize() == 0 || m_rtextureIdList.GetSize() == 0) return;
    }
    // Shared by all shaders and started at 1, because an id of 0 would read as no texture in the
    // loops that use the ids.
    static uint32_t s_nextTextureId = 1;
    auto* const wrapped = new ERTexture;
    m_rtextureList[0] = wrapped;
    m_rtextureIdList[0] = 0;
    if (!wrapped) return;
    wrapped->SetResId(s_nextTextureId++);
    if (texture) {
        // A 64 by 64 image at 8 bits with 256 palette entries of 32 bits gives 4096 + 1024 = 5120
        // bytes. At 4 bits the division yields 0, so only the palette counts.
        const ETextureDef& t = texture->GetTextureDef();
        // Bits turned into bytes before the sizes multiply them, as the console did.
        const uint64_t size = uint64_t(t.xsize) * t.ysize * (t.bitsPerImagePixel / 8) +
                              uint64_t(t.paletteSize) * (t.bitsPerPaletteEntry / 8);
        wrapped->SetResSize(uint32_t(size));
    }
    wrapped->Attach(texture);
    m_rtextureIdList[0] = wrapped->GetResId();
}

// Makes an independent shader under a new id that shares the textures or the current state shader
// by reference. Null is returned if a state change or blend is under way, if the id is 0 or in
// use, or if an allocation fails.
ERShader* ERShader::Clone(uint32_t newResId)
{
    if (GetNumRefs() <= 0 || (m_shaderFlags & (kStateChangePending | kBlending)) != 0) return nullptr;
    if (newResId == 0 || newResId == GetResId() || _shaderman.IsLoaded(newResId)) return nullptr;
    ERShader* const clone = StorableCast<ERShader>(CreateCopy());
    if (!clone) return nullptr;
    clone->SetResId(newResId);
    clone->SetResSize(GetResSize());
    clone->m_multisi.type = m_multisi.type;
    clone->m_multisi.blendInDuration = m_multisi.blendInDuration;
    clone->m_currentGraphicsState = m_currentGraphicsState;
    // Carries the multi-state mark over, so the clone's own cleanup already follows the right path
    // if a later step fails.
    clone->m_shaderFlags = m_shaderFlags;
    clone->m_curStateIdx = m_curStateIdx;
    clone->m_lastStateIdx = m_lastStateIdx;
    clone->m_hours = m_hours;
    clone->m_minutes = m_minutes;
    if (IsMultiShader()) {
        const uint8_t count = m_multisi.shaderCount;
        // The clone frees its state lists itself, so it needs copies and cannot share these.
        clone->m_multisi.shaderStateIdxList = AllocList<uint8_t>(count);
        clone->m_multisi.shaderIdList = AllocList<uint32_t>(count);
        if (count > 0 && (!clone->m_multisi.shaderStateIdxList || !clone->m_multisi.shaderIdList)) {
            clone->SafeDelete();
            return nullptr;
        }
        clone->m_multisi.shaderCount = count;
        for (uint8_t i = 0; i < count; ++i) {
            clone->m_multisi.shaderStateIdxList[i] = m_multisi.shaderStateIdxList[i];
            clone->m_multisi.shaderIdList[i] = m_multisi.shaderIdList[i];
        }
        if (m_pCurrentShader) {
            // This is the clone's own reference to the shared state shader, given back by its
            // DelRefSubResources.
            m_pCurrentShader->AddRef();
            clone->ChangeCurrentShader(m_pCurrentShader);
        }
        clone->AddToUpdateList();
        return clone;
    }
    const EShader* const shader = GetShader();
    clone->m_pShader = shader ? const_cast<EShader*>(shader)->Clone() : nullptr;
    if (clone->m_pShader && clone->m_pShader->GetShaderDef().rp.GetSize() > 0) {
        // The copy's pass 0 must not free the source's lists.
        clone->m_pShader->GetShaderDef().rp[0].ppTextureList = nullptr;
        // Done ahead of the steps that can fail, since deleting the clone runs DestroyShader,
        // which frees whatever lists pass 0 holds.
        clone->m_pShader->GetShaderDef().rp[0].sequenceIdxList = nullptr;
    }
    if (m_multiTextureCount > 0) {
        if (!CloneMultiTextureLists(*clone)) {
            clone->SafeDelete();
            return nullptr;
        }
        return clone;
    }
    const int32_t passes = m_rtextureList.GetSize();
    clone->m_rtextureList.SetSize(passes, 0);
    clone->m_rtextureIdList.SetSize(passes, 0);
    if (clone->m_rtextureList.GetSize() != passes || clone->m_rtextureIdList.GetSize() != passes) {
        clone->SafeDelete();
        return nullptr;
    }
    for (int32_t i = 0; i < passes; ++i) {
        ERTexture* const texture = m_rtextureList[i];
        // Each pass of the clone needs a reference of its own, because both shaders release their
        // textures separately.
        if (texture) texture->AddRef();
        clone->m_rtextureList[i] = texture;
        clone->m_rtextureIdList[i] = m_rtextureIdList[i];
        if (clone->m_pShader) clone->m_pShader->SetTexture(DeviceTexture(texture), i);
    }
    return clone;
}

// Own copies of the cycled lists, each texture referenced again, and a pass
// 0 texture list and sequence of its own in the clone's device shader.
bool ERShader::CloneMultiTextureLists(ERShader& clone) const
{
    const uint32_t count = m_multiTextureCount;
    clone.m_prtextureList = AllocList<ERTexture*>(count);
    clone.m_multiTextureIdList = AllocList<uint32_t>(count);
    if (!clone.m_prtextureList || !clone.m_multiTextureIdList) return false;
    // Set before the references are taken, so that if a later allocation fails the clone's cleanup
    // finds them and gives them back.
    clone.m_multiTextureCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        clone.m_multiTextureIdList[i] = m_multiTextureIdList[i];
        clone.m_prtextureList[i] = m_prtextureList[i];
        if (m_prtextureList[i]) m_prtextureList[i]->AddRef();
    }
    // Without a device shader there is no pass 0 to equip, and the copied ids and pointers are all
    // the clone needs.
    if (!clone.m_pShader || clone.m_pShader->GetShaderDef().rp.GetSize() == 0) return true;
    EShaderRenderPassDef& pass = clone.m_pShader->GetShaderDef().rp[0];
    const EShaderRenderPassDef& source = GetShader()->GetShaderDef().rp[0];
    pass.ppTextureList = AllocList<ETexture*>(count);
    pass.sequenceIdxList = AllocList<uint8_t>(source.sequenceCount);
    // An empty sequence has no list, so null counts as a failure only when the source has entries.
    // On false, Clone deletes the half-built copy.
    if (!pass.ppTextureList || (source.sequenceCount != 0 && !pass.sequenceIdxList)) return false;
    for (uint32_t i = 0; i < count; ++i) pass.ppTextureList[i] = DeviceTexture(clone.m_prtextureList[i]);
    if (source.sequenceIdxList && source.sequenceCount != 0) {
        std::memcpy(pass.sequenceIdxList, source.sequenceIdxList, source.sequenceCount);
    }
    return true;
}
