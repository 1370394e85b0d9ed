// QuickResFile: the resource file of one row of the object database, the only
// kind the simulator opens. It holds no resources of its own: the data
// providers take its ResFile record and search its tables themselves, so the
// generic resource operations are empty and its one service is GetString
// over the record's 8-bit string sets. It is valid exactly while it has a
// record; the object folder's allocator makes, shares and closes them.
#pragma once

#include "target/game/simulator/qdata/iResFile.h"

#include <cstdint>

class QuickResFile : public iResFile {
public:
    static constexpr int32_t kClassID = 17;

    QuickResFile() = default;
    ~QuickResFile() override;

    iResFile* _dyncastimpl(int32_t id) override;
    int32_t Create(const char*) override { return kResErrNotSupported; }
    int32_t Delete(const char*) override { return kResErrNotSupported; }
    // Any name, the empty one too: the record decides what the file holds.
    int32_t Open(const char* name) override;
    using iResFile::Open;
    int32_t CloseForReopen() override { return 0; }
    int32_t Reopen() override { return 0; }
    int32_t Close() override { return 0; }
    int32_t Update() override { return 0; }
    bool Writable() override { return false; }
    // The record's row name in the object folder's database; empty before
    // the folder has one, or without a record.
    void GetFileName(StringBuffer& out) override;
    bool ValidFile() override { return !GetResFileData().IsNull(); }
    int16_t CountTypes() override { return 0; }
    int32_t GetIndType(int16_t) override { return 0; }
    int16_t Count(int32_t) override { return 0; }
    Memory::HandleNode* GetByID(int32_t, int16_t, Swizzler) override { return nullptr; }
    Memory::HandleNode* GetByName(int32_t, const StringBuffer&, Swizzler) override { return nullptr; }
    Memory::HandleNode* GetByIndex(int32_t, int16_t, Swizzler) override { return nullptr; }
    Memory::HandleNode* GetByIDAndLanguage(int32_t, int16_t, uint8_t, Swizzler) override { return nullptr; }
    void GetName(Memory::HandleNode*, StringBuffer& out) override;
    int32_t GetResType(Memory::HandleNode*) override { return 0; }
    void GetID(Memory::HandleNode*, int16_t& id) override { id = 0; }
    void GetIndex(Memory::HandleNode*, int16_t& index) override { index = 0; }
    uint8_t GetLanguage(Memory::HandleNode*) override { return 0; }
    void FindUniqueName(int32_t, StringBuffer& name) override;
    int16_t FindUniqueID(int32_t) override { return 0; }
    int32_t Detach(Memory::HandleNode*) override { return 0; }
    int32_t Load(Memory::HandleNode*) override { return 0; }
    bool IsLittleEndian(Memory::HandleNode*) override { return false; }
    int32_t SetID(Memory::HandleNode*, int16_t) override { return 0; }
    int32_t Add(Memory::HandleNode*, int32_t, int16_t, const StringBuffer&, bool) override { return 0; }
    int32_t AddWithLanguage(Memory::HandleNode*, int32_t, int16_t, const StringBuffer&, uint8_t, bool) override
    {
        return 0;
    }
    int32_t Write(Memory::HandleNode*) override { return 0; }
    int32_t Remove(Memory::HandleNode*) override { return 0; }
    int32_t SetInfo(Memory::HandleNode*, int16_t, const StringBuffer&, uint8_t) override { return 0; }

    // Text index (from 1) of the record's 8-bit string set setID, appended to
    // the emptied out; out stays empty when there is no record, no such set,
    // no such index or no text. The last error is not touched.
    void GetString(StringBuffer& out, int16_t setID, int32_t index);
};
