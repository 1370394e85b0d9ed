/*
 * Holds one object type's definition, either as a view of bytes owned elsewhere or as a heap
 * record of its own, and moves it to and from a namespace's resource file. Each way of taking a
 * definition runs Reset first, so a failed load leaves nothing held. Reset does not touch the name
 * or the resource id, which keep their last values.
 */
#include "target/game/simulator/objectdata/ObjectDataObjDefinition.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstring>

namespace {

constexpr const char* kBorrowedName = "??????????????????";
constexpr const char* kOwnedName = "????";

}  // namespace

bool ObjectDataObjDefinition::GetResourceName(StringBuffer* out) const
{
    if (out) out->copy(m_resourceName.c_str());
    return m_resourceName.length() != 0;
}

bool ObjectDataObjDefinition::LoadFromQDataByID(uint32_t namespaceID, int16_t id)
{
    // The console borrowed through a null definition and answered true when the
    // file, its record or the definition was missing.
    Reset();
    const iResFile* const file = GetNamespaceFile(namespaceID);
    if (!file || file->GetResFileData().IsNull()) return false;
    const ObjDefinition definition = FindResIndirect(file->GetResFileData().objDefinition(), id);
    if (definition.IsNull()) return false;
    *this = definition;
    return true;
}

bool ObjectDataObjDefinition::LoadFromIFFByID(uint32_t namespaceID, int16_t id)
{
    Reset();
    iResFile* const file = GetNamespaceFile(namespaceID);
    if (!file) return false;
    Memory::HandleNode* const h = file->GetByID(kResType, id, nullptr);
    // The view reads fields at fixed offsets, so a shorter block would be read past its end.
    if (!h || Memory::HGetSize(h) < ObjDefinitionLayout::kStoredSize) return false;
    mpData = ObjDefinition(static_cast<const uint8_t*>(Memory::HLock(h)));
    StackString<64> name;
    file->GetName(h, name);
    m_resourceName = name.c_str();
    file->GetID(h, mResID);
    Memory::HUnlock(h);
    return true;
}

bool ObjectDataObjDefinition::SaveToIFFFile(uint32_t namespaceID, int16_t id, StringBuffer& name)
{
    iResFile* const file = GetNamespaceFile(namespaceID);
    if (!file || mpData.IsNull()) return false;
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(ObjDefinitionLayout::kStoredSize));
    if (!h) return false;
    std::memcpy(Memory::HLock(h), mpData.Bytes(), ObjDefinitionLayout::kStoredSize);
    if (file->Add(h, kResType, id, name, false) != 0) {
        // The file did not take the handle: it is still ours to free.
        Memory::HFree(h);
        return false;
    }
    file->Write(h);
    file->Update();
    Memory::HUnlock(h);
    return true;
}

// Reset runs before the new view is stored, so definition must not point into the record this
// holder owns.
ObjectDataObjDefinition& ObjectDataObjDefinition::operator=(const ObjDefinition& definition)
{
    Reset();
    mpData = definition;
    m_resourceName = kBorrowedName;
    mResID = definition.resID();
    return *this;
}

void ObjectDataObjDefinition::SetOwnDefinition(ObjDefinitionRecord* definition)
{
    Reset();
    if (!definition) return;
    m_pOwnedData = definition;
    mbOwnData = true;
    mpData = ObjDefinition(definition->Bytes());
    m_resourceName = kOwnedName;
    mResID = mpData.resID();
}

ResData ObjectDataObjDefinition::GetResData() const
{
    if (!mpData) return ResData();
    const ResData own = mpData.pResData();
    // An owned copy still carries the original's pointer value, which may resolve only against the
    // block the original lay in; a borrowed definition gets just the first try.
    if (own || !mbOwnData) return own;
    return ResData(m_sourceBlock.Resolve(mpData.Get<ObjDefinitionLayout::pResData>(), ResDataLayout::kStoredSize));
}

void ObjectDataObjDefinition::Reset()
{
    // After Detach the flag is false, so the record is let go without being deleted and whoever
    // took it over must free it.
    if (mbOwnData) delete m_pOwnedData;
    m_pOwnedData = nullptr;
    mbOwnData = false;
    mpData = ObjDefinition();
    m_sourceBlock = ELoadedBlock();
}
