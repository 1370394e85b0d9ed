#include "target/game/simulator/core/NghResFile.h"

#include "target/game/simulator/utility/StringBuffer.h"

#include <new>

NghResFile::~NghResFile()
{
    while (Node* const node = fFirst) {
        fFirst = node->pNext;
        Memory::HFree(node->handle);
        delete node;
    }
}

NghResFile::Node** NghResFile::Find(int32_t type, int16_t id)
{
    Node** link = &fFirst;
    while (*link && !((*link)->type == type && (*link)->resIndex == id)) link = &(*link)->pNext;
    return link;
}

int32_t NghResFile::Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer&, bool)
{
    if (fInjected[kOpAdd] != 0) return Fail(fInjected[kOpAdd]);
    Node** const link = Find(type, id);
    Node* const node = *link;
    if (Memory::HGetSize(h) == 0) {
        Memory::HFree(h);
        if (node) {
            *link = node->pNext;
            Memory::HFree(node->handle);
            delete node;
        }
        return Succeed();
    }
    if (node) {
        if (node->handle != h) Memory::HFree(node->handle);
        node->handle = h;
        return Succeed();
    }
    Node* const added = new (std::nothrow) Node{nullptr, h, type, id};
    if (!added) return Fail(kResErrShortWrite);
    *link = added;
    return Succeed();
}

int32_t NghResFile::Write(Memory::HandleNode*)
{
    if (fInjected[kOpWrite] != 0) return Fail(fInjected[kOpWrite]);
    return Succeed();
}

int32_t NghResFile::Remove(Memory::HandleNode* h)
{
    if (fInjected[kOpRemove] != 0) return Fail(fInjected[kOpRemove]);
    for (Node** link = &fFirst; *link; link = &(*link)->pNext) {
        Node* const node = *link;
        if (node->handle != h) continue;
        *link = node->pNext;
        Memory::HFree(node->handle);
        delete node;
        return Succeed();
    }
    return Fail(kResErrNoSuchName);
}

Memory::HandleNode* NghResFile::GetByID(int32_t type, int16_t id, Swizzler)
{
    if (fInjected[kOpGetByID] != 0) {
        Fail(fInjected[kOpGetByID]);
        return nullptr;
    }
    Succeed();
    Node* const node = *Find(type, id);
    return node ? node->handle : nullptr;
}

int32_t NghResFile::Create(const char*) { return Unsupported(); }
int32_t NghResFile::Delete(const char*) { return Unsupported(); }
int32_t NghResFile::Open(const char*) { return Unsupported(); }
int32_t NghResFile::CloseForReopen() { return Unsupported(); }
int32_t NghResFile::Reopen() { return Unsupported(); }
int32_t NghResFile::Close() { return Unsupported(); }
int32_t NghResFile::Update() { return Unsupported(); }

bool NghResFile::Writable()
{
    Unsupported();
    return false;
}

void NghResFile::GetFileName(StringBuffer& out)
{
    Unsupported();
    out.erase();
}

bool NghResFile::ValidFile()
{
    Unsupported();
    return false;
}

int16_t NghResFile::CountTypes()
{
    Unsupported();
    return 0;
}

int32_t NghResFile::GetIndType(int16_t)
{
    Unsupported();
    return 0;
}

int16_t NghResFile::Count(int32_t)
{
    Unsupported();
    return 0;
}

Memory::HandleNode* NghResFile::GetByName(int32_t, const StringBuffer&, Swizzler)
{
    Unsupported();
    return nullptr;
}

Memory::HandleNode* NghResFile::GetByIndex(int32_t, int16_t, Swizzler)
{
    Unsupported();
    return nullptr;
}

void NghResFile::GetName(Memory::HandleNode*, StringBuffer& out)
{
    Unsupported();
    out.erase();
}

int32_t NghResFile::GetResType(Memory::HandleNode*)
{
    Unsupported();
    return 0;
}

void NghResFile::GetID(Memory::HandleNode*, int16_t& id)
{
    Unsupported();
    id = 0;
}

void NghResFile::GetIndex(Memory::HandleNode*, int16_t& index)
{
    Unsupported();
    index = 0;
}

void NghResFile::FindUniqueName(int32_t, StringBuffer&) { Unsupported(); }

int16_t NghResFile::FindUniqueID(int32_t)
{
    Unsupported();
    return 0;
}

int32_t NghResFile::Detach(Memory::HandleNode*) { return Unsupported(); }
int32_t NghResFile::Load(Memory::HandleNode*) { return Unsupported(); }

bool NghResFile::IsLittleEndian(Memory::HandleNode*)
{
    Unsupported();
    return false;
}

int32_t NghResFile::SetID(Memory::HandleNode*, int16_t) { return Unsupported(); }
int32_t NghResFile::SetInfo(Memory::HandleNode*, int16_t, const StringBuffer&, uint8_t) { return Unsupported(); }
