// ERFlash and FlashBigFile: one user-interface movie's files, read from a
// 'FLSH' entry of the flashes archive, which holds them as one BIG archive.
// The container keeps the archive's directory and every file's bytes in the
// flash manager's heap, except ".tgq" files, which it turns into texture
// resources at load. The movie runtime takes the container over
// (GetFlashBigData) and asks it for files by name: the movie image, its
// constants, geometry files and textures. The resource lives in the flash
// manager's heap, the container and its texture holders in MainHeap.
#pragma once

#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Resource.h"

#include <cstdint>

class EFile;
class ERTexture;

// A ".tgq" file's texture (unmanaged, id 0, one reference the container
// holds) and the width and height the file stores for the movie runtime.
struct FlashTexture {
    ERTexture* m_pTexture = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

class FlashBigFile {
public:
    FlashBigFile() = default;
    // Releases the container's own texture references and frees every file.
    ~FlashBigFile();
    FlashBigFile(const FlashBigFile&) = delete;
    FlashBigFile& operator=(const FlashBigFile&) = delete;

    // The archive of payload bytes at the file's position; entry offsets
    // count from there. False, keeping nothing, when the archive's header
    // runs past the payload or there is no memory for it. A file that cannot
    // be located, whose size is -1, that runs past the payload or cannot be
    // read or held is absent.
    bool LoadFiles(EFile& file, uint32_t payload);
    // The entry's name is at least 4 bytes and ends in ".tgq", in any case.
    bool IsTexture(int32_t index) const;
    // An ordinary file's bytes (and, when pSize is not null, their count);
    // null for a name not in the directory, an absent file or a texture.
    const uint8_t* GetDataSection(const char* name, uint32_t* pSize = nullptr) const;
    // The same, only for a file opening with the geometry text.
    const uint8_t* GetGeometry(const char* name, uint32_t* pSize = nullptr) const;
    // The texture of a ".tgq" file with one more reference for the caller,
    // and its stored width and height; null (width and height untouched)
    // for any other name.
    ERTexture* GetTexture(const char* name, int32_t& width, int32_t& height) const;
    // The holder of a ".tgq" file's texture made from the bytes entry index
    // holds, which it frees; null, keeping the bytes, when they are too short
    // for the definition, the texels and palette, or width and height, or
    // the texture cannot be made.
    FlashTexture* CreateTexture(int32_t index);

    int32_t GetCount() const { return m_count; }
    // The files present (ordinary and textures), and the textures among them.
    int32_t GetPresentCount() const;
    int32_t GetTextureCount() const;
    const uint8_t* GetHeader() const { return m_header; }
    uint32_t GetHeaderSize() const { return m_headerSize; }

private:
    struct File {
        const char* name;  // in m_header; null for an entry the directory does not reach
        uint8_t* bytes;
        uint32_t size;
        FlashTexture* texture;
    };

    // Names the directory once, so that no lookup walks it again.
    bool IndexNames();
    const File* Find(const char* name) const;
    void Clear();

    uint8_t* m_header = nullptr;
    uint32_t m_headerSize = 0;
    File* m_files = nullptr;
    int32_t m_count = 0;
    // The located entries' indices by name (ASCII letters folded), equal
    // names in directory order, so the first of them is the one found.
    int32_t* m_byName = nullptr;
    int32_t m_named = 0;
};

class ERFlash : public EResource, public TKindHeapObject<_flashman> {
    ESTORABLE_DECLARE(ERFlash)

public:
    ERFlash() = default;
    ~ERFlash() override { Deallocate(); }

    using EResource::Load;
    // Frees a previous container, then reads the entry of length bytes at
    // the file's position. A header other than 'FLSH' version 3 leaves the
    // resource empty; otherwise the recorded size is the header's and the
    // archive is read from the payload, which the entry bounds. False when
    // the resource stays empty.
    bool Load(EFile& file, uint32_t length);
    // Leaves the manager and hands the container over: the caller owns both.
    FlashBigFile* GetFlashBigData();
    // Destroys the container, if any.
    void Deallocate();

    const FlashBigFile* GetBigFile() const { return m_bigFileData; }

private:
    FlashBigFile* m_bigFileData = nullptr;
};
