#include "target/game/simulator/objectdata/ObjectDataObjDefinition.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"
#include "target/game/simulator/utility/StringBuffer.h"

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

void ObjectDataObjDefinition::Reset()
{
    if (mbOwnData) delete m_pOwnedData;
    m_pOwnedData = nullptr;
    mbOwnData = false;
    mpData = ObjDefinition();
}
