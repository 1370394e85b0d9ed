// The save image's file side: the default neighbourhood a new game starts
// from, brought into the cache as a native version-11 image (a version-10
// file gains its 28th house on the way), and whole image files read from the
// disc or written to the development host.
#include "target/game/simulator/core/NghResFile.h"

#include "common/base/core/EFile.h"
#include "common/base/core/EFileSystem.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/core/EApp.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstring>

namespace {

using Header = NghResFileSectionHeader;

constexpr uint32_t kThumbSectionMaxSize = 32768;
constexpr int32_t kFileCannotBeWritten = -42;
constexpr int32_t kSectionCannotBePacked = -50;

EFile* OpenFile(const char* path, const char* mode, EFile::DeviceType device)
{
    // Starts as null so that a Create which sets nothing reads as a failed open; callers test for
    // null.
    EFile* file = nullptr;
    UlmFileSys().Create(file, path, mode, device, EFile::AM_UNSPECIFIED, 0);
    return file;
}

// Closes the file on every way out.
class FileScope {
public:
    explicit FileScope(EFile* file) : m_file(file) {}
    ~FileScope() { Close(); }
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

    EFile* Get() const { return m_file; }
    void Close()
    {
        if (m_file) EFileSystem::Destroy(m_file);
        // Clearing the pointer lets a caller close early, as CopyDefaultNghToCache does, without
        // the destructor destroying the file a second time.
        m_file = nullptr;
    }

private:
    EFile* m_file;
};

// The resource loader's data reads are a seek and a read of the same file;
// done here on the calling thread, as every background job of the host is.
bool ReadAt(EFile* file, uint8_t* buffer, uint32_t offset, uint32_t size)
{
    // Seek takes a signed offset, so one above INT32_MAX would turn negative and is refused first.
    // A seek that ends anywhere else, or a read that comes up short, counts as failure.
    if (offset > uint32_t(INT32_MAX) || file->Seek(int32_t(offset), EFile::ST_SET) != int32_t(offset)) return false;
    return file->Read(buffer, size) == size;
}

bool WriteAt(EFile* file, const uint8_t* buffer, uint32_t offset, uint32_t size)
{
    if (offset > uint32_t(INT32_MAX) || file->Seek(int32_t(offset), EFile::ST_SET) != int32_t(offset)) return false;
    return file->Write(buffer, size) == size;
}

// The host section's header, read without moving the file's position.
bool ReadHostHeader(EFile* file, uint8_t (&header)[Header::kStoredSize])
{
    const int32_t kept = file->Tell();
    // The version is not known yet, so the header is looked for where the version 11 layout puts
    // it. Telling the versions apart relies on both layouts placing the host section at the same
    // offset.
    const bool read = ReadAt(file, header, NghLayoutV11().GetSectionOffset(NghLayout::kHostSection), sizeof header);
    file->Seek(kept, EFile::ST_SET);
    return read;
}

// A file of the content tools is little-endian, an export of this class
// native: the version word tells them apart.
bool ReadsNative(EFile* file)
{
    uint8_t header[Header::kStoredSize] = {};
    if (!ReadHostHeader(file, header)) return false;
    auto known = [](uint32_t version) { return version == 10 || version == 11; };
    // A 32-bit 11 read in the wrong byte order comes out as 0x0B000000, so a version is known in
    // one order at most. The file is taken as native only when that order alone gives 10 or 11; an
    // unreadable header or an unknown version gives false.
    return !known(Header::Load(header, Header::m_uVersion, false)) &&
           known(Header::Load(header, Header::m_uVersion, true));
}

class SaveGameScope {
public:
    // Pairs the begin and end calls, so that an early return from a load or a conversion cannot
    // leave the save state open.
    SaveGameScope() { EGlobal::BeginSaveGame(); }
    ~SaveGameScope() { EGlobal::EndSaveGame(); }
    SaveGameScope(const SaveGameScope&) = delete;
    SaveGameScope& operator=(const SaveGameScope&) = delete;
};

class BufferScope {
public:
    // The allocation can fail, so users test Get() for null before they touch the bytes.
    explicit BufferScope(uint32_t size) : m_bytes(SaveImageAlloc(size)), m_size(size) {}
    ~BufferScope() { SaveImageFree(m_bytes); }
    BufferScope(const BufferScope&) = delete;
    BufferScope& operator=(const BufferScope&) = delete;

    uint8_t* Get() const { return m_bytes; }
    void Zero() const { std::memset(m_bytes, 0, m_size); }

private:
    uint8_t* m_bytes;
    uint32_t m_size;
};

uint32_t Largest(std::initializer_list<uint32_t> sizes)
{
    uint32_t largest = 0;
    for (const uint32_t size : sizes) largest = size > largest ? size : largest;
    return largest;
}

}  // namespace

bool NghResFile::GetDefaultNghPath(const char* name, char (&path)[kPathCapacity])
{
    // Cleared first, so that a refused name leaves an empty path and not leftover bytes.
    path[0] = '\0';
    const char* const root = _pApp ? _pApp->GetRootDirectory() : "";
    const size_t rootLength = std::strlen(root);
    const size_t nameLength = name ? std::strlen(name) : 0;
    // One byte is kept for the terminator: root and name may come to 1023 characters together, and
    // 1024 is refused.
    if (rootLength + nameLength >= kPathCapacity) return false;
    std::memcpy(path, root, rootLength);
    if (nameLength > 0) std::memcpy(path + rootLength, name, nameLength);
    path[rootLength + nameLength] = '\0';
    return true;
}

uint32_t NghResFile::ReadNghVersion(EFile* file)
{
    uint8_t header[Header::kStoredSize] = {};
    if (!file || !ReadHostHeader(file, header)) return 0;
    // Reads little-endian only. A native export therefore gives neither 10 nor 11, and
    // CopyDefaultNghToCache turns it away.
    return Header::Load(header, Header::m_uVersion, false);
}

EMC_OpStatus NghResFile::CopyDefaultNghToCache(const char* name)
{
    char path[kPathCapacity];
    if (!GetDefaultNghPath(name, path)) return EMC_FAILURE;
    FileScope file(OpenFile(path, "rb", EFile::DT_UNSPECIFIED));
    if (!file.Get()) return EMC_FAILURE;
    const uint32_t version = ReadNghVersion(file.Get());
    // The version picks the layout that the file's length is checked against. An unreadable header
    // gives version 0 and so no layout.
    const NghLayout* const layout = version == 11 ? &NghLayoutV11() : version == 10 ? &NghLayoutV10() : nullptr;
    // A file cut short would leave the cache half old, half new, with the
    // walk stopping quietly at its end: it is refused before anything moves.
    if (!layout || file.Get()->GetLength() < layout->GetTotalSize()) return EMC_FAILURE;
    const EMC_OpStatus status =
        version == 11 ? CopyDefaultNghToCache_Version11(file.Get()) : ConvertDefaultNghToVersion11(file.Get());
    file.Close();
    // The source is switched only after a complete copy, because from then on unread sections are
    // taken from the cache.
    if (status == EMC_SUCCESS) SetSourceToCache();
    return status;
}

// Takes each packed sub-section through the lists: it is unpacked from the file's byte order,
// packed again natively into the same buffer and cached at the offset it had in the file. Both
// sides use one layout, so nothing moves.
EMC_OpStatus NghResFile::CopyDefaultNghToCache_Version11(EFile* file)
{
    if (!file) return EMC_FAILURE;
    // Has to come before the reference to the layout and before the cache is fetched, since a
    // change of layout destroys the cache and sets it up anew.
    SetLayout(&NghLayoutV11());
    SaveGameScope saving;
    const NghLayout& layout = *m_pLayout;
    const uint32_t fileLength = file->GetLength();
    BufferScope buffer(layout.GetSectionMaxSize());
    if (!buffer.Get()) return EMC_FAILURE;
    // Entries left over from an earlier neighbourhood would otherwise be packed together with
    // those from the file.
    FlushSection(kRoleHost);
    FlushSection(kRoleBoth);
    FlushSection(kRoleThumbs);
    FlushAllHouseContents();
    MemoryCardCache& cache = *GetMemoryCardCache();

    EMC_OpStatus status = EMC_SUCCESS;
    // The iterator reports size 0 once it has passed the last sub-section.
    for (NghSubSectionIterator it(layout); it.GetCurrSubSectionSize() != 0 && it.GetCurrOffset() < fileLength;
         it.Next()) {
        const uint32_t size = it.GetCurrSubSectionSize();
        const uint32_t offset = it.GetCurrOffset();
        const uint32_t index = it.GetCurrSubSection();
        if (!ReadAt(file, buffer.Get(), offset, size)) return EMC_FAILURE;
        auto cacheNative = [&] {
            return cache.CacheNghSection(layout, buffer.Get(), offset, size, true) ? EMC_SUCCESS : EMC_FAILURE;
        };
        switch (it.GetCurrSection()) {
            case NghLayout::kConfigSection:
            case NghLayout::kValiditySection:
                // These two sections have no resource lists, so their bytes go to the cache as
                // read, without being unpacked or repacked.
                status = cache.CacheNghSection(layout, buffer.Get(), offset, size, false) ? EMC_SUCCESS : EMC_FAILURE;
                break;
            case NghLayout::kHostSection:
                status = ReadHostSection(buffer.Get(), false);
                if (status == EMC_SUCCESS) status = WriteHostSection(buffer.Get());
                if (status == EMC_SUCCESS) status = cacheNative();
                break;
            case NghLayout::kBothSection:
                status = ReadBothSection(buffer.Get(), false);
                if (status == EMC_SUCCESS) status = WriteBothSection(buffer.Get());
                if (status == EMC_SUCCESS) status = cacheNative();
                break;
            case NghLayout::kThumbSection: {
                uint32_t dataSize = 0;
                uint32_t packedSize = 0;
                // Thumbnails go one slot at a time. The two sizes are required outputs of the
                // write and are not used here.
                status = ReadThumbSubSection(buffer.Get(), index, false);
                if (status == EMC_SUCCESS) status = WriteThumbSubSection(buffer.Get(), index, dataSize, packedSize);
                if (status == EMC_SUCCESS) status = cacheNative();
                break;
            }
            case NghLayout::kHouseSection:
                // The iterator counts from 0 and houses from 1, so index 27 is house 28.
                status = LoadHouseContents(index + 1, buffer.Get(), false);
                if (status == EMC_SUCCESS) status = SaveHouseContents(index + 1, buffer.Get());
                // Runs after a failure too, so the contents of at most one house are in memory
                // during the walk.
                FlushHouseContents(index + 1);
                if (status == EMC_SUCCESS) status = cacheNative();
                break;
            default:
                break;
        }
        // The breaks inside the switch leave only the switch; this one ends the walk at the first
        // sub-section that fails.
        if (status != EMC_SUCCESS) break;
    }
    return status;
}

// Walks the file by the version 10 layout and stores each section where the version 11 layout
// wants it. The host, both and thumbnail sections are then read back from the cache. Houses are
// repacked one by one, and the house that version 10 lacks is filled from the last one it has.
EMC_OpStatus NghResFile::ConvertDefaultNghToVersion11(EFile* file)
{
    if (!file) return EMC_FAILURE;
    // Clears the conversion flag and puts the source back on every way out.
    class ConversionScope {
    public:
        // Set before the first section is read and kept until the function returns, so every read
        // and write of the conversion runs under the flag.
        explicit ConversionScope(NghResFile& image) : m_image(image) { m_image.m_bConvertingFromV10ToV11 = true; }
        ~ConversionScope() { m_image.m_bConvertingFromV10ToV11 = false; }
        ConversionScope(const ConversionScope&) = delete;
        ConversionScope& operator=(const ConversionScope&) = delete;

    private:
        NghResFile& m_image;
    };
    class CacheSourceScope {
    public:
        explicit CacheSourceScope(NghResFile& image) : m_image(image), m_type(image.m_nSourceType)
        {
            // The old path, type and byte order have to be saved before SetSourceToCache, which
            // overwrites all three.
            std::memcpy(m_path, image.m_sSourceFilePath, kPathCapacity);
            m_native = image.m_bSourceFileNative;
            m_image.SetSourceToCache();
        }
        ~CacheSourceScope()
        {
            // Restored field by field because SetSourceFile would force the type to 1 and the byte
            // order flag to false.
            std::memcpy(m_image.m_sSourceFilePath, m_path, kPathCapacity);
            m_image.m_nSourceType = m_type;
            m_image.m_bSourceFileNative = m_native;
        }
        CacheSourceScope(const CacheSourceScope&) = delete;
        CacheSourceScope& operator=(const CacheSourceScope&) = delete;

    private:
        NghResFile& m_image;
        int32_t m_type;
        bool m_native = false;
        char m_path[kPathCapacity];
    };

    ConversionScope converting(*this);
    SetLayout(&NghLayoutV11());
    SaveGameScope saving;
    EMC_OpStatus status = EMC_SUCCESS;
    {
        const NghLayout& from = NghLayoutV10();
        const NghLayout& to = *m_pLayout;
        const uint32_t fileLength = file->GetLength();
        // This size, taken from the new layout, is also used to step through the thumbnails of the
        // old file, so both layouts have to give a thumbnail sub-section the same size.
        const uint32_t thumbSize = to.GetSubSectionSize(NghLayout::kThumbSection);
        const uint32_t houseSize = to.GetSubSectionSize(NghLayout::kHouseSection);
        // One buffer serves both layouts and also has to hold the whole thumbnail section, which
        // is handled in one piece below.
        BufferScope buffer(Largest({from.GetSectionMaxSize(), to.GetSectionMaxSize(), kThumbSectionMaxSize}));
        if (!buffer.Get()) return EMC_FAILURE;
        MemoryCardCache& cache = *GetMemoryCardCache();

        for (NghSubSectionIterator it(from);
             status == EMC_SUCCESS && it.GetCurrSubSectionSize() != 0 && it.GetCurrOffset() < fileLength; it.Next()) {
            const uint32_t size = it.GetCurrSubSectionSize();
            const uint32_t offset = it.GetCurrOffset();
            const uint32_t index = it.GetCurrSubSection();
            const uint32_t section = it.GetCurrSection();
            // The pass for slot 0 handles the whole thumbnail section, so the later slots are
            // skipped. The loop header still moves the iterator on after a continue.
            if (section == NghLayout::kThumbSection && index > 0) continue;
            if (!ReadAt(file, buffer.Get(), offset, size)) {
                status = EMC_FAILURE;
                break;
            }
            cache.SetSourceIsFile();
            auto cacheAt = [&](uint32_t at, uint32_t length, uint8_t* bytes) {
                return cache.CacheNghSection(to, bytes, at, length, true) ? EMC_SUCCESS : EMC_FAILURE;
            };
            // Each section is packed again in the new layout, cached, and read
            // back from the cache, so the lists hold what the cache holds.
            auto repack = [&](int32_t role, uint32_t target, EMC_OpStatus (NghResFile::*read)(uint8_t*, bool),
                              EMC_OpStatus (NghResFile::*write)(uint8_t*)) {
                FlushSection(role);
                EMC_OpStatus step = (this->*read)(buffer.Get(), false);
                if (step == EMC_SUCCESS) step = (this->*write)(buffer.Get());
                // The lists are emptied between packing and reading back, so what they hold
                // afterwards comes from the cache alone.
                FlushSection(role);
                if (step == EMC_SUCCESS) step = cacheAt(to.GetSectionOffset(target), size, buffer.Get());
                if (step != EMC_SUCCESS) return step;
                CacheSourceScope fromCache(*this);
                // The read finishes before fromCache is destroyed, so the cache is the source for
                // exactly this read and the earlier source is back when the lambda returns.
                return (this->*read)(nullptr, true);
            };
            switch (section) {
                case NghLayout::kConfigSection:
                case NghLayout::kValiditySection:
                    // The old offset is passed along with the new layout, so these two sections
                    // have to lie at the same place in both.
                    status = cache.CacheNghSection(to, buffer.Get(), offset, size, false) ? EMC_SUCCESS : EMC_FAILURE;
                    break;
                case NghLayout::kHostSection:
                    status = repack(kRoleHost, NghLayout::kHostSection, &NghResFile::ReadHostSection,
                                    &NghResFile::WriteHostSection);
                    break;
                case NghLayout::kBothSection:
                    status = repack(kRoleBoth, NghLayout::kBothSection, &NghResFile::ReadBothSection,
                                    &NghResFile::WriteBothSection);
                    break;
                case NghLayout::kThumbSection: {
                    FlushSection(kRoleThumbs);
                    const uint32_t slots = from.GetNumThumbnails();
                    // Slot 0 is already in the buffer from the read above, so the loop starts at 1
                    // and puts each further slot at its own multiple of thumbSize. With six slots
                    // that is five more reads.
                    for (uint32_t slot = 1; status == EMC_SUCCESS && slot < slots; ++slot) {
                        if (!ReadAt(file, buffer.Get() + slot * thumbSize, offset + slot * thumbSize, thumbSize)) {
                            status = EMC_FAILURE;
                        }
                    }
                    if (status == EMC_SUCCESS) status = ReadThumbSection(buffer.Get(), false);
                    if (status == EMC_SUCCESS) status = WriteThumbSection(buffer.Get());
                    FlushSection(kRoleThumbs);
                    const uint32_t first = to.GetSectionOffset(NghLayout::kThumbSection);
                    for (uint32_t slot = 0; status == EMC_SUCCESS && slot < to.GetNumThumbnails(); ++slot) {
                        // The section was packed in one piece but is cached slot by slot, each at
                        // its own sub-section offset.
                        status = cacheAt(first + slot * thumbSize, thumbSize, buffer.Get() + slot * thumbSize);
                    }
                    if (status == EMC_SUCCESS) {
                        CacheSourceScope fromCache(*this);
                        status = ReadThumbSection(nullptr, true);
                    }
                    break;
                }
                case NghLayout::kHouseSection: {
                    const uint32_t house = index + 1;
                    FlushHouseContents(house);
                    status = LoadHouseContents(house, buffer.Get(), false);
                    if (status == EMC_SUCCESS) status = SaveHouseContents(house, buffer.Get());
                    FlushHouseContents(house);
                    const uint32_t first = to.GetSectionOffset(NghLayout::kHouseSection);
                    if (status == EMC_SUCCESS) status = cacheAt(first + index * houseSize, houseSize, buffer.Get());
                    // The new last house starts as a copy of the old last one.
                    if (status == EMC_SUCCESS && house == from.GetNumHouses()) {
                        // The variable extra counts from 0, so starting it at the 1-based number
                        // of the old last house lands on the next one: after house 27 it is 27,
                        // the index of house 28. The buffer still holds the packed house 27 at
                        // this point.
                        for (uint32_t extra = house; status == EMC_SUCCESS && extra < to.GetNumHouses(); ++extra) {
                            status = cacheAt(first + extra * houseSize, houseSize, buffer.Get());
                        }
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }

    {
        // The house to copy has to come from the cache, where it now lies in the new layout, and
        // not from the version 10 file.
        CacheSourceScope fromCache(*this);
        const uint32_t last = m_pLayout->GetNumHouses();
        FlushHouseData(last);
        FlushHouseContents(last);
        // CopyHouse goes over all six lists of the house, including SIMI and HOUS, which belong
        // with the host section, and then stores both the house and the host section again.
        CopyHouse(last, this, NghLayoutV10().GetNumHouses());
    }
    return status;
}

// Copies by handing the source's own handles to the destination and leaving duplicates in the
// source's nodes. The source house is loaded before the destination is emptied, so a failed load
// costs the destination nothing.
EMC_OpStatus NghResFile::CopyHouse(uint32_t destination, NghResFile* source, uint32_t sourceHouse)
{
    if (!source || destination < 1 || destination > m_pLayout->GetNumHouses()) return EMC_FAILURE;
    if (sourceHouse < 1 || sourceHouse > source->m_pLayout->GetNumHouses() || sourceHouse > kMaxHouses) {
        return EMC_FAILURE;
    }
    // The destination's lists are freed before the copy, which would destroy the source if the two
    // were the same house.
    if (source == this && destination == sourceHouse) return EMC_FAILURE;
    if (source != this) {
        const char* name = source->GetSourceFilePath();
        for (const char* c = name; *c; ++c) {
            // LoadFromFile puts the root directory in front again, so only the part after the last
            // slash of either kind is kept: data/town.bin gives town.bin.
            if (*c == '/' || *c == '\\') name = c + 1;
        }
        // LoadFromFile rewrites the path the name points into.
        char kept[kPathCapacity];
        std::strncpy(kept, name, kPathCapacity - 1);
        kept[kPathCapacity - 1] = '\0';
        if (source->LoadFromFile(kept) != 0) return EMC_FAILURE;
    }
    const EMC_OpStatus loaded = source->LoadHouseContents(sourceHouse, nullptr, true);
    if (loaded != EMC_SUCCESS) return loaded;

    // Add replaces only entries with the same id, so any other entry of the old house would
    // survive without this.
    FlushHouseData(destination);
    {
        const uint32_t keep = GetCurrentHouse();
        // Add finds house lists through the current house, so the destination has to be current
        // during the copy.
        SetCurrentHouse(destination);
        char none[1] = {};
        bool added = true;
        for (uint32_t l = 0; added && l < kHouseTypes; ++l) {
            for (NghResFileWriteInfo* node = source->m_ppHouseWriteInfo[sourceHouse - 1].list[l]; added && node;
                 node = node->pNext) {
                // The duplicate is made first because Add takes over or frees the handle it is
                // given, after which the source node needs another one to own.
                Memory::HandleNode* const copy = Memory::HDuplicate(node->handle);
                if (!copy) {
                    added = false;
                    break;
                }
                const int32_t type = int32_t(GetHouseTypeCode(l));
                if (Add(node->handle, type, int16_t(node->resIndex), StringBuffer(none, sizeof none), true) != 0) {
                    // When Add fails, the original handle still belongs to the source node, so
                    // only the duplicate is freed.
                    Memory::HFree(copy);
                    added = false;
                    break;
                }
                node->handle = copy;
            }
        }
        // Put back before the result is looked at, so a failed copy does not change the current
        // house. If there was none, keep is 0 and there is none again.
        SetCurrentHouse(keep);
        if (!added) return EMC_FAILURE;
    }
    EMC_OpStatus status = SaveHouseContents(destination, nullptr);
    // The house's SIMI and HOUS entries are grouped with the host section, so saving the house
    // contents alone would not store them.
    if (status == EMC_SUCCESS) status = WriteHostSection(nullptr);
    return status;
}

// Reads the host, both and thumbnail sections at once and leaves the houses unloaded. The path is
// kept as the source, so a house can be fetched from the same file later.
int32_t NghResFile::LoadFromFile(const char* name)
{
    char path[kPathCapacity];
    if (!GetDefaultNghPath(name, path)) return -1;
    FileScope file(OpenFile(path, "rb", EFile::DT_UNSPECIFIED));
    if (!file.Get()) return -1;
    SaveGameScope saving;
    SetSourceFile(path);
    const bool native = ReadsNative(file.Get());
    // Has to follow SetSourceFile, which resets the flag to false.
    m_bSourceFileNative = native;

    struct Step {
        int32_t role;
        uint32_t section;
        EMC_OpStatus (NghResFile::*read)(uint8_t*, bool);
    };
    const Step steps[] = {{kRoleHost, NghLayout::kHostSection, &NghResFile::ReadHostSection},
                          {kRoleBoth, NghLayout::kBothSection, &NghResFile::ReadBothSection},
                          {kRoleThumbs, NghLayout::kThumbSection, &NghResFile::ReadThumbSection}};
    for (const Step& step : steps) {
        FlushSection(step.role);
        // This is the size of the whole section, so the thumbnail step reads all its slots in one
        // go.
        const uint32_t size = m_pLayout->GetSectionTotalSize(step.section);
        BufferScope buffer(size);
        const bool read =
            buffer.Get() && ReadAt(file.Get(), buffer.Get(), m_pLayout->GetSectionOffset(step.section), size);
        if (!read || (this->*step.read)(buffer.Get(), native) != EMC_SUCCESS) {
            // A failure part of the way clears the source path, while sections read before it stay
            // in the lists.
            SetSourceFile("");
            return -1;
        }
    }
    // House contents still in memory belong to the image held before this load and must not be
    // mixed with the new one.
    FlushAllHouseContents();
    return 0;
}

int32_t NghResFile::PackImage(uint8_t* out)
{
    const NghLayout& layout = *m_pLayout;
    // Whatever no step below writes comes out as zero, so the image never carries stray memory
    // into a file. The caller has to supply the layout's full total size.
    std::memset(out, 0, layout.GetTotalSize());
    struct Step {
        uint32_t section;
        EMC_OpStatus (NghResFile::*write)(uint8_t*);
    };
    const Step steps[] = {{NghLayout::kHostSection, &NghResFile::WriteHostSection},
                          {NghLayout::kBothSection, &NghResFile::WriteBothSection},
                          {NghLayout::kThumbSection, &NghResFile::WriteThumbSection}};
    for (const Step& step : steps) {
        if ((this->*step.write)(out + layout.GetSectionOffset(step.section)) != EMC_SUCCESS) {
            return kSectionCannotBePacked;
        }
    }
    const uint32_t houseSize = layout.GetSubSectionSize(NghLayout::kHouseSection);
    const uint32_t current = GetCurrentHouse();
    for (uint32_t house = 1; house <= layout.GetNumHouses(); ++house) {
        if (LoadHouseContents(house, nullptr, true) != EMC_SUCCESS) return kSectionCannotBePacked;
        // House 1 lies at the start of the house section and house 3 two sub-sections further on.
        uint8_t* const at = out + layout.GetSectionOffset(NghLayout::kHouseSection) + (house - 1) * houseSize;
        const EMC_OpStatus saved = SaveHouseContents(house, at);
        // Houses loaded just for packing are dropped again, even when packing failed, so they do
        // not pile up in memory; the current house keeps its contents for the running game.
        if (house != current) FlushHouseContents(house);
        if (saved != EMC_SUCCESS) return kSectionCannotBePacked;
    }
    return 0;
}

int32_t NghResFile::SaveToHostFiles(const char* const* names, uint32_t count)
{
    const uint32_t size = m_pLayout->GetTotalSize();
    BufferScope image(size);
    if (!image.Get()) return kSectionCannotBePacked;
    // Packing is finished before the first file is opened, so an image that cannot be packed
    // leaves every named file untouched.
    if (const int32_t packed = PackImage(image.Get()); packed != 0) return packed;
    for (uint32_t n = 0; n < count; ++n) {
        char path[kPathCapacity];
        if (!GetDefaultNghPath(names[n], path)) return kFileCannotBeWritten;
        // One open and one write: the host names the file only once every
        // byte is in, and a write that falls short keeps the old file.
        FileScope file(OpenFile(path, "w", EFile::DT_HOST));
        if (!file.Get() || !WriteAt(file.Get(), image.Get(), 0, size)) return kFileCannotBeWritten;
    }
    return 0;
}
