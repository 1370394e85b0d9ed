// NghResFile: the neighbourhood save image, the resource file into which
// lots, the neighbourhood and families are saved. Until the image itself
// exists this is its least stand-in: an in-memory list of resources in the
// order added, keyed by type and id, owning their handles. It answers Add,
// Write, Remove and GetByID; every other operation fails with -95. Tests can
// make any of the four fail with a code of their choosing.
#pragma once

#include "target/game/simulator/qdata/iResFile.h"

#include <cstdint>

class NghResFile : public iResFile {
public:
    enum Operation : int32_t { kOpAdd, kOpWrite, kOpRemove, kOpGetByID, kOpCount };

    NghResFile() = default;
    // Frees every handle the file holds.
    ~NghResFile() override;

    // From now on the operation fails with code and changes nothing; 0 lets
    // it work again.
    void InjectError(Operation op, int32_t code) { fInjected[op] = code; }

    // Takes the handle. An id the type already has gets the new handle (the
    // old one freed), or loses its resource when the new handle is empty; an
    // empty handle for a new id is freed and nothing is added.
    int32_t Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name, bool littleEndian) override;
    // The bytes are the file's from Add on: nothing to do.
    int32_t Write(Memory::HandleNode* h) override;
    // Takes the resource out and frees its handle; -99 for a handle the file
    // does not hold.
    int32_t Remove(Memory::HandleNode* h) override;
    // The handle stays the file's. A missing resource is null with no error,
    // as the save image reports it. The swizzler is not called.
    Memory::HandleNode* GetByID(int32_t type, int16_t id, Swizzler swizzle) override;

    int32_t Create(const char* name) override;
    int32_t Delete(const char* name) override;
    int32_t Open(const char* name) override;
    int32_t CloseForReopen() override;
    int32_t Reopen() override;
    int32_t Close() override;
    int32_t Update() override;
    bool Writable() override;
    void GetFileName(StringBuffer& out) override;
    bool ValidFile() override;
    int16_t CountTypes() override;
    int32_t GetIndType(int16_t index) override;
    int16_t Count(int32_t type) override;
    Memory::HandleNode* GetByName(int32_t type, const StringBuffer& name, Swizzler swizzle) override;
    Memory::HandleNode* GetByIndex(int32_t type, int16_t index, Swizzler swizzle) override;
    void GetName(Memory::HandleNode* h, StringBuffer& out) override;
    int32_t GetResType(Memory::HandleNode* h) override;
    void GetID(Memory::HandleNode* h, int16_t& id) override;
    void GetIndex(Memory::HandleNode* h, int16_t& index) override;
    void FindUniqueName(int32_t type, StringBuffer& name) override;
    int16_t FindUniqueID(int32_t type) override;
    int32_t Detach(Memory::HandleNode* h) override;
    int32_t Load(Memory::HandleNode* h) override;
    bool IsLittleEndian(Memory::HandleNode* h) override;
    int32_t SetID(Memory::HandleNode* h, int16_t id) override;
    int32_t SetInfo(Memory::HandleNode* h, int16_t id, const StringBuffer& name, uint8_t language) override;

private:
    struct Node {
        Node* pNext;
        Memory::HandleNode* handle;
        int32_t type;
        int16_t resIndex;
    };

    // The link that points at the node of (type, id), or at the list's end.
    Node** Find(int32_t type, int16_t id);
    int32_t Unsupported() { return Fail(kResErrNotSupported); }
    int32_t Succeed()
    {
        SetError(0);
        return 0;
    }

    Node* fFirst = nullptr;
    int32_t fInjected[kOpCount] = {};
};
