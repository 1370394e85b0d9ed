/*
 * Loads a movie's BIG archive into memory and serves its files by name. ERFlash checks the entry's
 * header and has a FlashBigFile read the directory, then each located file into a block of its
 * own; texture files are turned into texture resources and their bytes dropped. Last, the names
 * are sorted into an index that every lookup searches. File names point into the kept directory,
 * so m_header has to live as long as the file table and the index.
 */
#include "common/engine/resource/Flash.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/EDataHeader.h"
#include "common/base/core/EFile.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/resource/BigFile.h"
#include "common/engine/resource/BigLayout.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/FlashLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

ESTORABLE_DEFINE(ERFlash)
ESTORABLE_REGISTER_AT_STARTUP(ERFlash, 0, EResource)

namespace {

constexpr uint32_t kFlashBlockAlignment = 8;

// Comparing Seek's result with the target catches a refused seek, since EEntryFile then returns
// the old position. A count of 0 succeeds.
bool ReadFlashAt(EFile& file, int64_t at, uint8_t* to, uint32_t count)
{
    if (at < 0 || at > std::numeric_limits<int32_t>::max()) return false;
    if (file.Seek(int32_t(at), EFile::ST_SET) != at) return false;
    return file.Read(to, count) == count;
}

// The ".tgq" definition: the little-endian fields straight from their
// bytes, the others as a 'TXFL' entry stores them.
ETextureDef TgqDefinition(const uint8_t* bytes)
{
    using Head = TgqHeadLayout;
    // This has to come first: it fills the whole definition in the 'TXFL' form, and the five
    // little-endian fields are then overwritten with their proper values.
    ETextureDef def = ReadTextureDefinition(bytes + kTgqDefinitionAt);
    def.flags = StoredGet<Head, Head::flags>(bytes);
    def.xsize = StoredGet<Head, Head::xsize>(bytes);
    def.ysize = StoredGet<Head, Head::ysize>(bytes);
    def.paletteSize = StoredGet<Head, Head::paletteSize>(bytes);
    def.mipMapLevels = StoredGet<Head, Head::mipMapLevels>(bytes);
    return def;
}

}  // namespace

FlashBigFile::~FlashBigFile() { Clear(); }

// Also runs on a half-built container when LoadFiles fails, and leaves every member as in a new
// one. Only the container's own texture reference is dropped, so a texture handed out by
// GetTexture lives on with its caller's reference.
void FlashBigFile::Clear()
{
    for (int32_t i = 0; i < m_count && m_files; ++i) {
        File& f = m_files[i];
        if (f.texture) {
            if (f.texture->m_pTexture) f.texture->m_pTexture->DelRef();
            *f.texture = FlashTexture{};
            delete f.texture;
        }
        _flashman.Free(f.bytes);
        f = File{};
    }
    _flashman.Free(m_files);
    _flashman.Free(m_header);
    _flashman.Free(m_byName);
    m_files = nullptr;
    m_header = nullptr;
    m_byName = nullptr;
    m_named = 0;
    m_headerSize = 0;
    m_count = 0;
}

bool FlashBigFile::LoadFiles(EFile& file, uint32_t payload)
{
    Clear();
    // Taken before the probe moves the position, because entry offsets count from the archive's
    // first byte.
    const int64_t base = file.Tell();
    uint8_t probe[kBigProbeSize] = {};
    const uint32_t probed = std::min(payload, kBigProbeSize);
    if (file.Read(probe, probed) != probed) return false;
    const uint32_t headerSize = uint32_t(BIG_sizeofheader(probe, probed));
    if (headerSize > payload) return false;
    // An archive shorter than the probe keeps the probe's bytes all the same.
    const uint32_t held = std::max(headerSize, probed);
    m_header = static_cast<uint8_t*>(_flashman.Alloc(std::max<uint32_t>(held, 1), kFlashBlockAlignment));
    if (!m_header) return false;
    std::memcpy(m_header, probe, probed);
    // The probe's bytes are already copied, so only the rest of the header is read.
    if (held > probed && file.Read(m_header + probed, held - probed) != held - probed) {
        Clear();
        return false;
    }
    m_headerSize = headerSize;
    // Every entry takes at least its name's zero byte, so no more than the
    // header's bytes can be located whatever count it claims.
    const uint32_t count = std::min<uint32_t>(uint32_t(BIG_count(m_header, m_headerSize)), m_headerSize);
    if (count == 0) return true;
    // The size of the file table is computed in 32 bits below, so a count that would wrap it is
    // refused.
    if (uint64_t(count) * sizeof(File) > std::numeric_limits<uint32_t>::max()) {
        Clear();
        return false;
    }
    m_files = static_cast<File*>(_flashman.Alloc(count * uint32_t(sizeof(File)), kFlashBlockAlignment));
    auto* const entries = static_cast<BigLocatedEntry*>(
        _flashman.Alloc(count * uint32_t(sizeof(BigLocatedEntry)), kFlashBlockAlignment));
    if (!m_files || !entries) {
        _flashman.Free(entries);
        Clear();
        return false;
    }
    // The block is raw memory. It must be blanked before m_count is set, or Clear would free
    // garbage pointers after a failure.
    std::fill(m_files, m_files + count, File{});
    m_count = int32_t(count);
    // One walk of the directory for every entry: a lookup per index walked it
    // from the start each time, minutes of the loader thread for a large one.
    const uint32_t located = BIG_listentries(m_header, m_headerSize, entries, count);
    // All names are set before any file is read, so an entry that turns out absent still has its
    // name, and the named entries form an unbroken run from index 0.
    for (uint32_t i = 0; i < located; ++i) m_files[i].name = entries[i].name;
    for (uint32_t i = 0; i < located; ++i) {
        const BigLocatedEntry& e = entries[i];
        // Summed in 64 bits: offset 0xFFFFFFFF with size 2 gives 0x100000001 and is refused, where
        // 32 bits would wrap to 1 and pass.
        if (e.size == -1 || uint64_t(uint32_t(e.offset)) + uint32_t(e.size) > payload) continue;
        File& f = m_files[i];
        // At least one byte is asked for, so an empty file has a non-null pointer and counts as
        // present with size 0.
        f.bytes = static_cast<uint8_t*>(_flashman.Alloc(std::max<uint32_t>(uint32_t(e.size), 1), kFlashBlockAlignment));
        if (!f.bytes) continue;
        f.size = uint32_t(e.size);
        const bool read = ReadFlashAt(file, base + uint32_t(e.offset), f.bytes, f.size);
        // A texture file that cannot be converted is dropped as well, so its raw bytes are never
        // served as ordinary data.
        if (!read || (IsTexture(int32_t(i)) && !CreateTexture(int32_t(i)))) {
            _flashman.Free(f.bytes);
            f = File{f.name, nullptr, 0, nullptr};
        }
    }
    _flashman.Free(entries);
    if (!IndexNames()) {
        Clear();
        return false;
    }
    return true;
}

bool FlashBigFile::IndexNames()
{
    int32_t named = 0;
    while (named < m_count && m_files[named].name) ++named;
    if (named == 0) return true;
    m_byName = static_cast<int32_t*>(_flashman.Alloc(uint32_t(named) * uint32_t(sizeof(int32_t)), kFlashBlockAlignment));
    if (!m_byName) return false;
    for (int32_t i = 0; i < named; ++i) m_byName[i] = i;
    // std::sort does not keep the order of equal elements, so the index breaks ties. With "A.bin"
    // at 2 and "a.BIN" at 5, 2 sorts first and Find returns it.
    std::sort(m_byName, m_byName + named, [this](int32_t a, int32_t b) {
        const int order = AsciiCompareNoCase(m_files[a].name, m_files[b].name);
        return order != 0 ? order < 0 : a < b;
    });
    m_named = named;
    return true;
}

int32_t FlashBigFile::GetPresentCount() const
{
    return int32_t(std::count_if(m_files, m_files + m_count, [](const File& f) { return f.bytes || f.texture; }));
}

int32_t FlashBigFile::GetTextureCount() const
{
    return int32_t(std::count_if(m_files, m_files + m_count, [](const File& f) { return f.texture != nullptr; }));
}

// For "a.TGQ", 5 characters long, the comparison starts at character 1 and matches without regard
// to case.
bool FlashBigFile::IsTexture(int32_t index) const
{
    if (index < 0 || index >= m_count || !m_files[index].name) return false;
    const char* const name = m_files[index].name;
    const size_t length = std::strlen(name);
    const size_t extension = sizeof kTgqExtension - 1;
    return length >= extension && AsciiCompareNoCase(name + length - extension, kTgqExtension) == 0;
}

// The search must compare names exactly as the sort in IndexNames does. lower_bound stops at the
// first name not less than the one sought, which may be a different one, hence the equality test
// after it.
const FlashBigFile::File* FlashBigFile::Find(const char* name) const
{
    if (!name) return nullptr;
    const int32_t* const first = std::lower_bound(m_byName, m_byName + m_named, name, [this](int32_t i, const char* n) {
        return AsciiCompareNoCase(m_files[i].name, n) < 0;
    });
    if (first == m_byName + m_named || AsciiCompareNoCase(m_files[*first].name, name) != 0) return nullptr;
    return &m_files[*first];
}

// The bytes stay the container's and are valid until it is cleared or destroyed. *pSize is left
// alone when null is returned.
const uint8_t* FlashBigFile::GetDataSection(const char* name, uint32_t* pSize) const
{
    const File* const f = Find(name);
    if (!f || !f->bytes) return nullptr;
    if (pSize) *pSize = f->size;
    return f->bytes;
}

const uint8_t* FlashBigFile::GetGeometry(const char* name, uint32_t* pSize) const
{
    uint32_t size = 0;
    const uint8_t* const bytes = GetDataSection(name, &size);
    // The size is tested first so that memcmp never reads past a file shorter than the 24-byte
    // opening.
    if (!bytes || size < kGeometryTextBytes || std::memcmp(bytes, kGeometryText, kGeometryTextBytes) != 0) {
        return nullptr;
    }
    if (pSize) *pSize = size;
    return bytes;
}

ERTexture* FlashBigFile::GetTexture(const char* name, int32_t& width, int32_t& height) const
{
    const File* const f = Find(name);
    if (!f || !f->texture || !f->texture->m_pTexture) return nullptr;
    f->texture->m_pTexture->AddRef();
    width = f->texture->m_width;
    height = f->texture->m_height;
    return f->texture->m_pTexture;
}

FlashTexture* FlashBigFile::CreateTexture(int32_t index)
{
    if (index < 0 || index >= m_count) return nullptr;
    File& f = m_files[index];
    if (!f.bytes || f.texture || f.size < TgqHeadLayout::kStoredSize) return nullptr;
    const ETextureDef def = TgqDefinition(f.bytes);
    const uint64_t widthAt = TgqWidthAt(def.xsize, def.ysize);
    // Both size words must fit as well: a 64 by 32 texture has them at 36 + 2048 + 1024 = 3108 and
    // needs 3116 bytes.
    if (widthAt + 2 * kTgqSizeWordBytes > f.size) return nullptr;
    auto* const texture = new (std::nothrow) ERTexture;
    if (!texture) return nullptr;
    if (!texture->Load(def, f.bytes + TgqHeadLayout::kStoredSize, f.size - TgqHeadLayout::kStoredSize)) {
        texture->DelRef();
        return nullptr;
    }
    auto* const holder = new (std::nothrow)
        FlashTexture{texture, int32_t(LoadLE32(f.bytes + widthAt)), int32_t(LoadLE32(f.bytes + widthAt + kTgqSizeWordBytes))};
    if (!holder) {
        texture->DelRef();
        return nullptr;
    }
    // The bytes can go only now, after the texture is loaded and width and height are read from
    // them. The entry then holds a texture and no bytes.
    _flashman.Free(f.bytes);
    f = File{f.name, nullptr, 0, holder};
    return holder;
}

bool ERFlash::Load(EFile& file, uint32_t length)
{
    Deallocate();
    EEntryFile entry(file, length);
    EDataHeader header;
    if (!header.Read(entry, kFlashSignature, kFlashVersion, kFlashVersion)) return false;
    SetResSize(header.GetSize());
    auto* const big = new (std::nothrow) FlashBigFile;
    if (!big) return false;
    // The payload is the smaller of the header's size and what the entry has left, so an
    // overstated size cannot reach into the next entry.
    if (!big->LoadFiles(entry, std::min(header.GetSize(), entry.GetBytesLeft()))) {
        delete big;
        return false;
    }
    m_bigFileData = big;
    return true;
}

FlashBigFile* ERFlash::GetFlashBigData()
{
    Detach();
    FlashBigFile* const big = m_bigFileData;
    // Cleared so that the destructor's Deallocate does not delete the container the caller now
    // owns.
    m_bigFileData = nullptr;
    return big;
}

void ERFlash::Deallocate()
{
    delete m_bigFileData;
    m_bigFileData = nullptr;
}
