/*
 * Answers tree lookups from one of two records: the one Load finds in the namespace's file, or the
 * one BuildFromOldEntries allocates. Both getters go through Entry, which prefers the file's
 * record. A caller is expected to try Load first and build the fallback when it returns -98, as
 * ObjSelector::GetFnTable does.
 */
#include "target/game/simulator/objectdata/ObjFnTableQuickData.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"

#include <new>

ObjFnTable* ObjFnTable::CreateInstance()
{
    return ObjFnTableQuickData::CreateInstance();
}

ObjFnTable* ObjFnTableQuickData::CreateInstance()
{
    return new (std::nothrow) ObjFnTableQuickData;
}

ObjFnTableQuickData::~ObjFnTableQuickData()
{
    delete m_pRTFunction;
}

bool ObjFnTableQuickData::LoadFromDataID(const ObjectDataID& id)
{
    return Load(id.GetNamespaceID(), int16_t(id.GetResourceID())) == 0;
}

void ObjFnTableQuickData::BuildFromOldEntries(const ObjDefinition&)
{
    if (!m_pRTFunction) m_pRTFunction = new (std::nothrow) TStoredRecord<ObjFnDataLayout>;
    // Without memory there is simply no record, and Entry then answers 0.
    if (!m_pRTFunction) return;
    *m_pRTFunction = TStoredRecord<ObjFnDataLayout>();
    m_pRTFunction->SetAt<ObjFnDataLayout::fTreeID>(kOEP_init, kGlobalInitTree);
    m_pRTFunction->SetAt<ObjFnDataLayout::fTreeID>(kOEP_main, kGlobalMainTree);
}

template <auto F>
int16_t ObjFnTableQuickData::Entry(ObjEntryPoint ep) const
{
    // The range test comes first because ep indexes the record's array directly. On a built table
    // kOEP_main gives 391 and kOEP_cook gives 0.
    if (ep < 0 || ep >= kOEP_numEntryPoints) return 0;
    if (!m_pFunction.IsNull()) return m_pFunction.GetAt<F>(uint32_t(ep));
    if (m_pRTFunction) return m_pRTFunction->GetAt<F>(uint32_t(ep));
    return 0;
}

int16_t ObjFnTableQuickData::GetTreeID(ObjEntryPoint ep) const
{
    return Entry<ObjFnDataLayout::fTreeID>(ep);
}

int16_t ObjFnTableQuickData::GetCheckTreeID(ObjEntryPoint ep) const
{
    return Entry<ObjFnDataLayout::fCheckTreeID>(ep);
}

int32_t ObjFnTableQuickData::Load(uint32_t namespaceID, int16_t id)
{
    const int32_t result = Load(GetNamespaceFile(namespaceID), id);
    // A failed load leaves the earlier data id in place.
    if (result == 0) mDataID = ObjectDataID(namespaceID, uint16_t(id));
    return result;
}

int32_t ObjFnTableQuickData::Load(const iResFile* resFile, int16_t id)
{
    // Cleared before the tests, so a failed load cannot leave the previous file's record
    // answering.
    m_pFunction = ObjFnData();
    if (!resFile || resFile->GetResFileData().IsNull()) return kResErrNoSuchResource;
    m_pFunction = FindRes(resFile->GetResFileData().OBJf(), id);
    return m_pFunction.IsNull() ? kResErrNoSuchResource : 0;
}
