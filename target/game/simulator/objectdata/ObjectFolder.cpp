#include "target/game/simulator/objectdata/ObjectFolder.h"

#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/core/ReconBuilder.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <new>

ObjectFolder* Globs::pObjectFolder = nullptr;
uint32_t ObjectFolder::fGlobalFileID = ObjectFolder::kNoNamespace;

ObjectFolder* GetObjectFolder()
{
    return Globs::pObjectFolder;
}

iResFile* GetNamespaceFile(uint32_t namespaceID)
{
    ObjectFolder* const folder = GetObjectFolder();
    return folder ? folder->GetFileByID(namespaceID) : nullptr;
}

uint32_t GetNamespaceTreeSetID(uint32_t namespaceID)
{
    const iResFile* const file = GetNamespaceFile(namespaceID);
    const ResFile row = file ? file->GetResFileData() : ResFile();
    return row.IsNull() ? 0 : row.treeSetId();
}

bool ObjectFolder::LoadDatabase(ERQuickdata* pObjectData)
{
    Destroy();
    ERQTable<ResFile> files;
    if (!pObjectData || !pObjectData->GetTable("ResFile", &files)) return false;
    m_pObjectData = pObjectData;

    ERQTable<GlobalResFile> globals;
    GlobalResFile global;
    if (pObjectData->GetTable("GlobalResFile", &globals) && ERQuickdata::GetRow(globals, "global", &global)) {
        const ResFile row = global.pResFile();
        fGlobalFileID = GetNamespaceOf(row);
        if (fGlobalFileID != kNoNamespace) {
            fGlobalFile.SetResFileData(row);
            fGlobalFile.Open("", iResFile::kJustOpen);
        }
    }
    for (uint32_t i = 0; i < files.GetNumRows(); ++i) {
        const ResFile row = files.GetRow(i);
        const char* fileName = pObjectData->GetRowName(row);
        if (!fileName) fileName = "?";
        fQuickFileList.Get(row);
        const auto defs = row.objDefinition();
        for (uint32_t d = 0; d < defs.size(); ++d) {
            const ObjDefinition def(defs[d]);
            if (!def) continue;
            const char* defName = pObjectData->GetRowName(def);
            AddSelector(def, defName ? defName : fileName, fileName, row, def.resID());
        }
    }
    for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) AddNewGuid((*it)->GetGUID());
    return true;
}

int32_t ObjectFolder::AddSelector(ObjDefinition def, const char* name, const char* module, ResFile file,
                                  int16_t defID)
{
    if (!def || (fSkipDisabled && def.Get<ObjDefinitionLayout::disabled>() != 0)) return 0;
    ObjSelector* const sel = new (std::nothrow) ObjSelector;
    if (!sel) return 0;
    sel->GetDefinitionHolder() = def;
    sel->SetIndex(int32_t(fSelectors.size()));
    sel->SetFolder(this);
    sel->SetResFileData(file);
    sel->SetNamespaceID(GetNamespaceOf(file));
    if (!file.IsNull() && !file.semiGlobFile().IsNull()) sel->SetSemiNamespaceID(GetNamespaceOf(file.semiGlobFile()));
    sel->SetName(name ? name : "?");
    sel->SetModuleName(module ? module : "");
    sel->SetDefID(defID);
    sel->SetLocation(0);
    const int16_t numAttr = def.Get<ObjDefinitionLayout::numTypeAttributes>();
    if (numAttr > 0) {
        ObjectTypeAttrBlock* const block = new (std::nothrow) ObjectTypeAttrBlock(def.guid(), numAttr);
        if (block) fTypeAttrBlocks.push_back(block);
    }
    fSelectors.addNode(sel);
    return 1;
}

void ObjectFolder::RemoveSelector(ObjSelector* sel)
{
    if (!sel || fSelectors.findItem(sel->GetGUID()) != sel) return;
    GlobalDispatch(kCmdObjectTypeRemoved, sel->GetGUID());
    GlobalDispatch(kCmdObjectTypesChanged, 0);
    fSelectors.removeNode(sel);
    delete sel;
}

ObjSelector* ObjectFolder::GetNextSelector(const ObjSelector* sel) const
{
    if (!sel) return *fSelectors.begin();
    auto it = fSelectors.find(sel->GetGUID());
    while (it != fSelectors.end() && *it != sel) ++it;
    if (it == fSelectors.end()) return nullptr;
    ++it;
    return *it;
}

namespace {

using L = ObjDefinitionLayout;

// Whether other is a tile of the same multi-tile type as sel.
bool SameMultiTile(const ObjSelector* sel, const ObjSelector* other)
{
    const ObjDefinition a = sel->GetDefinition();
    const ObjDefinition b = other->GetDefinition();
    return a && b && other->GetNamespaceID() == sel->GetNamespaceID() &&
           b.Get<L::masterID>() == a.Get<L::masterID>();
}

}  // namespace

ObjSelector* ObjectFolder::GetMasterSelector(ObjSelector* sel) const
{
    if (!sel || !sel->GetDefinition() || ObjSelector::IsSingleTile(sel->GetDefinition())) return sel;
    for (ObjSelector* p = GetNextSelector(nullptr); p; p = GetNextSelector(p))
        if (SameMultiTile(sel, p) && ObjSelector::IsMasterObject(p->GetDefinition())) return p;
    return sel;
}

ObjSelector* ObjectFolder::GetLeadSelector(ObjSelector* sel) const
{
    if (!sel || !sel->GetDefinition() || ObjSelector::IsSingleTile(sel->GetDefinition())) return nullptr;
    for (ObjSelector* p = GetNextSelector(nullptr); p; p = GetNextSelector(p))
        if (SameMultiTile(sel, p) && p->GetDefinition().Get<L::leadObject>() != 0) return p;
    return GetSubTileSelector(sel, 0, 0, 0);
}

ObjSelector* ObjectFolder::GetNthSubSelector(ObjSelector* sel, int32_t n) const
{
    if (!sel || !sel->GetDefinition() || ObjSelector::IsSingleTile(sel->GetDefinition()) || n < 0) return nullptr;
    for (ObjSelector* p = GetNextSelector(nullptr); p; p = GetNextSelector(p)) {
        if (!SameMultiTile(sel, p) || ObjSelector::IsMasterObject(p->GetDefinition())) continue;
        if (n-- == 0) return p;
    }
    return nullptr;
}

ObjSelector* ObjectFolder::GetSubTileSelector(ObjSelector* sel, int32_t x, int32_t y, int32_t level) const
{
    if (!sel || x < 0 || y < 0 || !sel->GetDefinition() || ObjSelector::IsSingleTile(sel->GetDefinition()))
        return nullptr;
    const int16_t subIndex = ObjSelector::GetSubIndex(x, y);
    for (ObjSelector* p = GetNextSelector(nullptr); p; p = GetNextSelector(p)) {
        if (!SameMultiTile(sel, p)) continue;
        const ObjDefinition def = p->GetDefinition();
        if (def.Get<L::subIndex>() == subIndex && def.Get<L::levelOffset>() == level) return p;
    }
    return nullptr;
}

int16_t ObjectFolder::GetGuid16FromGuid(int32_t guid)
{
    return static_cast<int16_t>(guid % 61578);
}

bool ObjectFolder::GuidAlreadyExists(int32_t guid)
{
    return GetSelectorByGUID(guid) != nullptr || m_guid16Map.Find(GetGuid16FromGuid(guid));
}

void ObjectFolder::AddNewGuid(int32_t guid)
{
    m_guid16Map.SetValue(GetGuid16FromGuid(guid), guid);
}

bool ObjectFolder::GetGuidFromGuid16(int16_t id, int32_t* guid) const
{
    return bool(m_guid16Map.Find(id, guid));
}

void ObjectFolder::Destroy()
{
    while (ObjSelector* const sel = *fSelectors.begin()) {
        fSelectors.removeNode(sel);
        delete sel;
    }
    fSelectors.clear();
    m_guid16Map.RemoveAll();
    fSaveTypes.clear();
    fDeadPeopleGuids.clear();
    for (ObjectTypeAttrBlock* block : fTypeAttrBlocks) delete block;
    fTypeAttrBlocks.clear();
    m_namespaceSels.DeleteAll();
    m_namespacesToResFiles.RemoveAll();
    fQuickFileList.ReleaseAll();
    fGlobalFile.SetResFileData(ResFile());
    fGlobalFileID = kNoNamespace;
    m_pObjectData = nullptr;
    GlobalDispatch(kCmdObjectTypesChanged, 0);
}

void ObjectFolder::SetNamespaceFile(uint32_t id, iResFile* file)
{
    if (file) {
        m_namespacesToResFiles.SetValue(id, file);
    } else {
        m_namespacesToResFiles.Remove(id);
    }
}

iResFile* ObjectFolder::GetFileByID(uint32_t id)
{
    if (iResFile* registered = nullptr; m_namespacesToResFiles.Find(id, &registered)) return registered;
    if (id == kNoNamespace) return nullptr;
    if (id == fGlobalFileID) return &fGlobalFile;
    ERQTable<ResFile> files;
    if (!m_pObjectData || !m_pObjectData->GetTable("ResFile", &files) || id >= files.GetNumRows()) return nullptr;
    return fQuickFileList.Find(files.GetRow(id));
}

NamespaceSelector* ObjectFolder::GetNamespaceSelector(uint32_t id)
{
    if (id == kNoNamespace) return nullptr;
    NamespaceSelector* selector = nullptr;
    if (m_namespaceSels.Find(id, &selector)) return selector;
    selector = new (std::nothrow) NamespaceSelector(id);
    if (!selector) return nullptr;
    if (!m_namespaceSels.Insert(id, selector, false)) {
        delete selector;
        return nullptr;
    }
    return selector;
}

void ObjectFolder::FlushNamespaceCaches()
{
    for (auto it = m_namespaceSels.Head(); it; it = m_namespaceSels.Next(it)) {
        TRedBlackTree<uint32_t, NamespaceSelector*>::GetValue(it)->FlushAllCaches();
    }
}

uint32_t ObjectFolder::GetNamespaceOf(ResFile row) const
{
    ERQTable<ResFile> files;
    ERQTable<ResFile> found;
    uint32_t index = 0;
    if (!m_pObjectData || row.IsNull() || !m_pObjectData->GetTable("ResFile", &files)) return kNoNamespace;
    if (!m_pObjectData->FindRow(row, &found, nullptr, &index) || !(found == files)) return kNoNamespace;
    return index;
}

namespace {

// The folder's save-type table as a blob's record.
class SaveTypeTable : public ReconObject {
public:
    explicit SaveTypeTable(ObjectFolder* folder) : m_folder(folder) {}
    void DoStream(ReconBuffer* r, int32_t version) override { m_folder->StreamSaveTypes(r, version); }
    int32_t GetType() override { return ObjectFolder::kSaveTypeResType; }

private:
    ObjectFolder* m_folder;
};

}  // namespace

int32_t ObjectFolder::PrepareForModuleSave(iResFile* file)
{
    fSaveTypes.assign(1, 0);
    for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) {
        ObjSelector* const sel = *it;
        if (sel->GetInstanceCount() > 0) {
            sel->SetSaveType(int16_t(fSaveTypes.size()));
            fSaveTypes.push_back(sel->GetGUID());
        } else {
            sel->SetSaveType(0);
        }
    }
    SaveTypeTable table(this);
    return ReconBuilder::Compact(&table, kSaveTypeTableVersion, file, 0);
}

int32_t ObjectFolder::PrepareForModuleLoad(iResFile* file)
{
    for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) (*it)->SetSaveType(0);
    fDeadPeopleGuids.clear();
    SaveTypeTable table(this);
    const int32_t result = ReconBuilder::Reconstitute(&table, file, 0, nullptr);
    // A type without a number keeps entry 0 at 0: a saved 0 names no type.
    fSaveTypes.assign(1, 0);
    for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) {
        const int16_t n = (*it)->GetSaveType();
        if (n < 1) continue;
        if (int32_t(fSaveTypes.size()) <= n) fSaveTypes.resize(size_t(n) + 1, 0);
        fSaveTypes[size_t(n)] = (*it)->GetGUID();
    }
    return result;
}

void ObjectFolder::StreamSaveTypes(ReconBuffer* r, int32_t version)
{
    if (!r->IsReading()) {
        for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) {
            ObjSelector* const sel = *it;
            int16_t saveType = sel->GetSaveType();
            int32_t guid = sel->GetGUID();
            if (saveType == 0 || guid == 0) continue;
            r->Recon32(&guid, 1);
            if (version >= 1) {
                int32_t init = sel->GetInitTreeVersion();
                int32_t main = sel->GetMainTreeVersion();
                r->Recon32(&init, 1);
                r->Recon32(&main, 1);
            }
            r->Recon16(&saveType, 1);
            if (version >= 2) {
                int16_t kind = sel->GetDefinition().Get<ObjDefinitionLayout::type>();
                r->Recon16(&kind, 1);
            }
            BString name;
            r->ReconString(name);
        }
        int32_t end = 0;
        r->Recon32(&end, 1);
        return;
    }
    for (;;) {
        int32_t guid = 0;
        r->Recon32(&guid, 1);
        if (guid == 0 || r->Failed()) return;
        int32_t init = -1, main = -1;
        if (version >= 1) {
            r->Recon32(&init, 1);
            r->Recon32(&main, 1);
        }
        int16_t saveType = 0;
        r->Recon16(&saveType, 1);
        int16_t kind = -1;
        if (version >= 2) r->Recon16(&kind, 1);
        BString name;
        r->ReconString(name);
        if (r->Failed()) return;
        ObjSelector* const sel = GetSelectorByGUID(guid);
        if (!sel) {
            if (kind == ObjSelector::kPersonType) fDeadPeopleGuids.push_back(saveType);
            continue;
        }
        sel->SetSaveType(saveType);
        if (version >= 1)
            sel->SetNeedsReset(init != sel->GetInitTreeVersion() || main != sel->GetMainTreeVersion());
        else
            sel->SetNeedsReset(sel->GetIsPerson());
    }
}

void ObjectFolder::ReconSelector(ObjSelector** ppSel, ReconBuffer* r, bool compact, int32_t version)
{
    if (version > 46 && compact) {
        int16_t n = (r->IsReading() || !*ppSel) ? int16_t(0) : (*ppSel)->GetSaveType();
        r->Recon16(&n, 1);
        if (!r->IsReading()) return;
        const int32_t guid = GetSaveTypeGUID(n);
        ObjSelector* sel = guid != 0 ? GetSelectorByGUID(guid) : nullptr;
        if (!sel) {
            bool dead = false;
            for (const int32_t d : fDeadPeopleGuids) dead = dead || d == n;
            sel = GetSelectorByGUID(dead ? kPlaceholderGUID : kKilledTypeGUID);
        }
        *ppSel = sel;
        return;
    }
    int32_t guid = (r->IsReading() || !*ppSel) ? 0 : (*ppSel)->GetGUID();
    r->Recon32(&guid, 1);
    if (r->IsReading()) *ppSel = guid != 0 ? GetSelectorByGUID(guid) : nullptr;
}

void ObjectFolder::ReconBehavior(Behavior** ppBehavior, ReconBuffer* r, int32_t version)
{
    const ObjSelector* owner = (!r->IsReading() && *ppBehavior) ? (*ppBehavior)->GetOwner() : nullptr;
    ObjSelector* sel = nullptr;
    if (version < 47) {
        int32_t guid = owner ? owner->GetGUID() : 0;
        r->Recon32(&guid, 1);
        if (!r->IsReading()) return;
        sel = guid != 0 ? GetSelectorByGUID(guid) : nullptr;
    } else {
        int16_t n = owner ? owner->GetSaveType() : int16_t(0);
        r->Recon16(&n, 1);
        if (!r->IsReading()) return;
        const int32_t guid = GetSaveTypeGUID(n);
        sel = guid != 0 ? GetSelectorByGUID(guid) : nullptr;
    }
    *ppBehavior = sel ? sel->GetBehavior() : nullptr;
}

ObjectTypeAttrBlock* ObjectFolder::GetTypeAttrBlock(int32_t guid) const
{
    for (ObjectTypeAttrBlock* block : fTypeAttrBlocks)
        if (block->GetGUID() == guid) return block;
    return nullptr;
}

int32_t ObjectFolder::Save(iResFile* file)
{
    SimpleReconObject<ObjectFolder> record(this, kTypeAttrResType);
    return ReconBuilder::Compact(&record, 0, file, 1);
}

int32_t ObjectFolder::Load(iResFile* file)
{
    SimpleReconObject<ObjectFolder> record(this, kTypeAttrResType);
    return ReconBuilder::Reconstitute(&record, file, 1, nullptr);
}

void ObjectFolder::DoStream(ReconBuffer* r, int32_t)
{
    bool compressed = true;
    r->ReconBool(&compressed);
    if (compressed) r->EnableCompression();
    int32_t count = int32_t(fTypeAttrBlocks.size());
    r->Recon32(&count, 1);
    if (!r->IsReading()) {
        for (ObjectTypeAttrBlock* block : fTypeAttrBlocks) {
            int32_t guid = block->GetGUID();
            int32_t n = block->GetNumAttr();
            r->Recon32(&guid, 1);
            r->Recon32(&n, 1);
            if (n > 0) r->Recon16(block->GetAttr(), n);
        }
        return;
    }
    for (int32_t i = 0; i < count && !r->Failed(); ++i) {
        int32_t guid = 0, n = 0;
        r->Recon32(&guid, 1);
        r->Recon32(&n, 1);
        if (n < 0 || n > ObjectTypeAttrBlock::kMaxAttributes) {
            r->SetFailed();
            return;
        }
        ObjectTypeAttrBlock* const block = GetTypeAttrBlock(guid);
        if (!block) {
            for (int32_t k = 0; k < n; ++k) {
                int16_t dropped = 0;
                r->Recon16(&dropped, 1);
            }
            continue;
        }
        if (block->GetNumAttr() < n && !block->Resize(n)) {
            r->SetFailed();
            return;
        }
        if (n > 0) r->Recon16(block->GetAttr(), n);
        for (int32_t k = n; k < block->GetNumAttr(); ++k) block->GetAttr()[k] = 0;
    }
}
