/*
 * Builds the list of object types, a selector for each usable definition in the object database,
 * and answers look-ups by GUID, tile, namespace and saved type number. A namespace id is a row's
 * index in the ResFile table, which ties selectors, files and tree tables together. Init fills the
 * folder through LoadDatabase; Clear empties it, selectors first and the database last.
 * PrepareForModuleSave or PrepareForModuleLoad must run before type references are streamed by
 * number. Type data is loaded when an instance is created and unloaded with the last one.
 */
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconBuilder.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjectDataID.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "target/game/simulator/objectdata/TypeDataHub.h"
#include "target/game/simulator/objectdata/XObjLang.h"
#include "target/game/simulator/objectdata/StubObject.h"
#include "target/game/simulator/objectdata/ThumbnailLoader.h"

#include <algorithm>
#include <new>

// Static, so shared by every folder: it holds a namespace id only between a LoadDatabase that
// found the "global" row and the next Clear.
uint32_t ObjectFolder::fGlobalFileID = ObjectFolder::kNoNamespace;

iResFile* GetNamespaceFile(uint32_t namespaceID)
{
    ObjectFolder* const folder = GetObjectFolder();
    return folder ? folder->GetFileByID(namespaceID) : nullptr;
}

// Goes from the id to the file and from there to its database row; 0 means no folder, no file or a
// file without a row.
uint32_t GetNamespaceTreeSetID(uint32_t namespaceID)
{
    const iResFile* const file = GetNamespaceFile(namespaceID);
    const ResFile row = file ? file->GetResFileData() : ResFile();
    return row.IsNull() ? 0 : row.treeSetId();
}

namespace {

void UseBackslashes(BString& path)
{
    // The copy takes length + 1 characters so that the terminator comes along and text.data() is a
    // complete C string when it is assigned back.
    std::vector<char> text(path.c_str(), path.c_str() + path.length() + 1);
    for (char& c : text)
        if (c == '/') c = '\\';
    path = text.data();
}

}  // namespace

void ObjectFolder::Init(const char* path, bool skipDisabled)
{
    // Set before the load, because AddSelector reads it for each definition.
    fSkipDisabled = skipDisabled;
    // The tree sets stay referenced for the whole database load, during which SetUpSelector
    // creates and initialises the behaviours; DelRefAll below runs whether or not the load
    // succeeded.
    _orveltreesetman.AddRefAll();
    auto* const objectData = static_cast<ERQuickdata*>(_quickdataman.AddRef(kObjectDataID));
    auto* const createVokData = static_cast<ERQuickdata*>(_quickdataman.AddRef(kCreateVokDataID));
    if (objectData && LoadDatabase(objectData, createVokData)) {
        // The ownership flags are raised only after LoadDatabase, since the Clear inside it resets
        // them and releases whatever they covered before. When the load fails, the references just
        // taken are given back in the other branch instead.
        m_ownsObjectData = true;
        m_ownsCreateVokData = createVokData != nullptr;
    } else {
        if (objectData) _quickdataman.DelRef(objectData, ENABLE_CACHING);
        if (createVokData) _quickdataman.DelRef(createVokData, ENABLE_CACHING);
    }
    _orveltreesetman.DelRefAll();
    InitSkillLookup();
    // The paths and fInitialized come after the load, because the Clear inside LoadDatabase
    // empties both paths and lowers the flag.
    fPath = path ? path : "";
    fObjPath = fPath;
    fObjPath.append("gamedata/objects/");
    UseBackslashes(fPath);
    UseBackslashes(fObjPath);
    fInitialized = true;
    GlobalDispatch(kCmdObjectTypesChanged, 0);
}

bool ObjectFolder::LoadDatabase(ERQuickdata* pObjectData, ERQuickdata* pCreateVokData)
{
    // Clearing comes before the table check, so a failed load leaves an empty folder and not the
    // previous contents.
    Clear();
    ERQTable<ResFile> files;
    if (!pObjectData || !pObjectData->GetTable("ResFile", &files)) return false;
    // GetNamespaceOf searches m_pObjectData, so the pointer must be in place before a row is
    // turned into a namespace id below.
    m_pObjectData = pObjectData;
    m_pCreateVokData = pCreateVokData;
    ERQTable<Vok::NPC> npcs;
    const bool haveNPCs = pCreateVokData && pCreateVokData->GetTable("Vok::NPC", &npcs);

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
    // The template person and pet are copied into the folder together with the block they came
    // from; AddUserSelector later makes new types from these copies. A missing row leaves its flag
    // false, and types of that sort are then refused.
    GlobalResFile person;
    if (pObjectData->GetTable("GlobalResFile", &globals) && ERQuickdata::GetRow(globals, "templateperson", &person)) {
        mGlobalUserResFileID = GetNamespaceOf(person.pResFile());
        mHasTemplateUserDef = CopyFirstDefinition(person.pResFile(), &m_TemplateUserDef, &m_TemplateUserBlock);
    }
    GlobalResFile pet;
    if (pObjectData->GetTable("GlobalResFile", &globals) && ERQuickdata::GetRow(globals, "templatepet", &pet)) {
        mGlobalPetResFileID = GetNamespaceOf(pet.pResFile());
        mHasTemplatePetDef = CopyFirstDefinition(pet.pResFile(), &m_TemplatePetDef, &m_TemplatePetBlock);
    }
    for (uint32_t i = 0; i < files.GetNumRows(); ++i) {
        const ResFile row = files.GetRow(i);
        const char* fileName = pObjectData->GetRowName(row);
        if (!fileName) fileName = "?";
        // GetFileByID looks rows up in this list with Find, so Get is called here for every row,
        // whether or not the row yields a selector.
        fQuickFileList.Get(row);
        Vok::NPC npc;
        if (haveNPCs && row.pNPCBodyType()) ERQuickdata::GetRow(npcs, row.pNPCBodyType(), &npc);
        const auto defs = row.objDefinition();
        for (uint32_t d = 0; d < defs.size(); ++d) {
            const ObjDefinition def(defs[d]);
            if (!def) continue;
            // A definition without a row name of its own goes by its file's name.
            const char* defName = pObjectData->GetRowName(def);
            AddSelector(def, defName ? defName : fileName, fileName, row, def.resID(), npc);
        }
    }
    for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) AddNewGuid((*it)->GetGUID());
    return true;
}

// Answers how many selectors were added: 1, or 0 for a null definition, a disabled one while
// fSkipDisabled is set, or a failed allocation.
int32_t ObjectFolder::AddSelector(ObjDefinition def, const char* name, const char* module, ResFile file,
                                  int16_t defID, Vok::NPC npc)
{
    if (!def || (fSkipDisabled && def.Get<ObjDefinitionLayout::disabled>() != 0)) return 0;
    ObjSelector* const sel = new (std::nothrow) ObjSelector;
    if (!sel) return 0;
    // The holder is filled first, because SetUpSelector reads the GUID and the attribute count
    // back from it.
    sel->GetDefinitionHolder() = def;
    sel->SetServiceNPC(npc);
    if (npc && npc.name().c_str()) sel->SetUserName(BString2(npc.name().c_str()));
    SetUpSelector(sel, name, module, file, defID);
    // Location 0 marks a database type and 1 a type made by AddUserSelector; DeleteUserSelectors
    // destroys only the latter.
    sel->SetLocation(0);
    return 1;
}

void ObjectFolder::SetUpSelector(ObjSelector* sel, const char* name, const char* module, ResFile file, int16_t defID)
{
    const ObjDefinition def = sel->GetDefinition();
    // The list's size before this selector joins it, so the first type gets index 0. The selector
    // is added at the very end, once its names, language and behaviour are set.
    sel->SetIndex(int32_t(fSelectors.size()));
    sel->SetFolder(this);
    sel->SetResFileData(file);
    sel->SetNamespaceID(GetNamespaceOf(file));
    if (!file.IsNull() && !file.semiGlobFile().IsNull()) sel->SetSemiNamespaceID(GetNamespaceOf(file.semiGlobFile()));
    sel->SetName(name ? name : "?");
    sel->SetModuleName(module ? module : "");
    sel->SetDefID(defID);
    sel->SetLanguage(new (std::nothrow) XObjLang(sel));
    Behavior* behavior = nullptr;
    if (GetSmartDataFactory()->CreateObject(IID_Behavior, sel->GetNamespaceID(), reinterpret_cast<void**>(&behavior)) &&
        behavior) {
        behavior->Init(sel->GetLanguage(), sel);
        sel->SetBehavior(behavior);
        // Gives back the reference that came with CreateObject; from here on the behaviour lives
        // by the selector's own.
        behavior->Release();
    }
    const int16_t numAttr = def.Get<ObjDefinitionLayout::numTypeAttributes>();
    if (numAttr > 0) {
        // The block belongs to the folder and is found by GUID, not through the selector; Clear
        // frees it.
        ObjectTypeAttrBlock* const block = new (std::nothrow) ObjectTypeAttrBlock(def.guid(), numAttr);
        if (block) fTypeAttrBlocks.push_back(block);
    }
    fSelectors.addNode(sel);
}

// Copies the file's first definition and notes the block its bytes lie in, since the copy's
// pointer fields cannot be resolved from the copy's own address. On false, out and block are left
// as they were.
bool ObjectFolder::CopyFirstDefinition(ResFile file, ObjDefinitionRecord* out, ELoadedBlock* block)
{
    if (file.IsNull()) return false;
    const auto defs = file.objDefinition();
    if (defs.size() == 0) return false;
    const ObjDefinition first(defs[0]);
    if (!first) return false;
    *out = ObjDefinitionRecord(first.Bytes());
    *block = BlockHoldingSlot(first.Bytes());
    return true;
}

// Makes a type from the person or pet template. Null for GUID 0, for a GUID some selector already
// has, without the template, or when memory runs out.
ObjSelector* ObjectFolder::AddUserSelector(int32_t guid, int16_t defID, bool pet)
{
    if (guid == 0 || GetSelectorByGUID(guid)) return nullptr;
    if (!(pet ? mHasTemplatePetDef : mHasTemplateUserDef)) return nullptr;
    auto* const def = new (std::nothrow) ObjDefinitionRecord(pet ? m_TemplatePetDef : m_TemplateUserDef);
    ObjSelector* const sel = def ? new (std::nothrow) ObjSelector : nullptr;
    // The selector is allocated only if the record was, so this one test covers both failures;
    // deleting a null record does nothing.
    if (!sel) {
        delete def;
        return nullptr;
    }
    // Both fields are stamped before the record is handed over: SetOwnDefinition takes the
    // resource id from it and SetUpSelector the GUID.
    def->Set<ObjDefinitionLayout::guid>(guid);
    def->Set<ObjDefinitionLayout::resID>(defID);
    sel->GetDefinitionHolder().SetOwnDefinition(def);
    sel->GetDefinitionHolder().SetSourceBlock(pet ? m_TemplatePetBlock : m_TemplateUserBlock);
    const uint32_t ns = pet ? mGlobalPetResFileID : mGlobalUserResFileID;
    iResFile* const templateFile = GetFileByID(ns);
    SetUpSelector(sel, "UserDefined", pet ? "template_pet" : "template_person",
                  templateFile ? templateFile->GetResFileData() : ResFile(), 128);
    // Without a template file SetUpSelector gets a null row and leaves kNoNamespace, so both ids
    // are set again from the stored template namespace.
    sel->SetNamespaceID(ns);
    sel->SetSemiNamespaceID(GetSemiGlobalID(ns));
    sel->SetLocation(1);
    return sel;
}

ObjSelector* ObjectFolder::CreateNewUserSelector(bool pet)
{
    const int32_t guid = int32_t(StubObject::MakeNewGUID());
    // The next id is tried first and stored only once the selector exists, so a failure uses up no
    // id: with 7 as the last id, the new type gets 8, and 8 is tried again if that fails.
    ObjSelector* const sel = AddUserSelector(guid, int16_t(m_fLastResID + 1), pet);
    if (!sel) return nullptr;
    m_fLastResID = int16_t(m_fLastResID + 1);
    sel->SetVokDescription(new (std::nothrow) DovVokDescription(false));
    return sel;
}

void ObjectFolder::DeleteUserSelectors()
{
    // Nothing reads the database again: a type of it destroyed here would be
    // gone for every later game, and a save naming it would load without it.
    std::vector<ObjSelector*> made;
    for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) {
        ObjSelector* const sel = *it;
        if (sel->GetLocation() == 1) {
            made.push_back(sel);
        } else if (sel->FromUserObject()) {
            // A database type only loses what the user data added: the description goes, the first
            // name returns to the service NPC's as AddSelector set it, and the last name is
            // emptied.
            sel->SetVokDescription(nullptr);
            const Vok::NPC npc = sel->GetServiceNPC();
            sel->SetUserName(npc && npc.name().c_str() ? BString2(npc.name().c_str()) : BString2());
            sel->SetUserLastName(BString2());
        }
    }
    // Removal waits until the walk is over, because RemoveSelector changes the list the loop above
    // iterates.
    for (ObjSelector* sel : made) RemoveSelector(sel);
}

uint32_t ObjectFolder::GetSemiGlobalID(uint32_t id)
{
    iResFile* const file = GetFileByID(id);
    const ResFile row = file ? file->GetResFileData() : ResFile();
    if (row.IsNull() || row.semiGlobFile().IsNull()) return kNoNamespace;
    return GetNamespaceOf(row.semiGlobFile());
}

void ObjectFolder::RemoveSelector(ObjSelector* sel)
{
    // Acts only on a selector this folder lists under its GUID, so a null or foreign pointer is
    // ignored. The notices are sent while the selector is still listed and alive.
    if (!sel || fSelectors.findItem(sel->GetGUID()) != sel) return;
    GlobalDispatch(kCmdObjectTypeRemoved, sel->GetGUID());
    GlobalDispatch(kCmdObjectTypesChanged, 0);
    fSelectors.removeNode(sel);
    DestroySelector(sel);
}

// Callers take the selector off the list first. Its data must be unloaded before the delete, since
// UnloadData reaches the file, the tables and the hub through the selector.
void ObjectFolder::DestroySelector(ObjSelector* sel)
{
    UnloadData(sel);
    delete sel;
}

// Null starts the walk and null ends it; the loops built on this rely on the end iterator yielding
// null when dereferenced. The search starts at the selector's GUID and moves on to the very
// pointer, in case several entries share that GUID. sel must still be alive and listed, so a loop
// must not destroy the selector it stands on.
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
    // The namespace is compared along with the master id, so equal master ids in two different
    // files do not count as one type.
    const ObjDefinition a = sel->GetDefinition();
    const ObjDefinition b = other->GetDefinition();
    return a && b && other->GetNamespaceID() == sel->GetNamespaceID() &&
           b.Get<L::masterID>() == a.Get<L::masterID>();
}

}  // namespace

// A selector without a definition, a single-tile one, and a tile whose master is not found all
// come back unchanged, so the answer is null only for a null argument.
ObjSelector* ObjectFolder::GetMasterSelector(ObjSelector* sel) const
{
    if (!sel || !sel->GetDefinition() || ObjSelector::IsSingleTile(sel->GetDefinition())) return sel;
    for (ObjSelector* p = GetNextSelector(nullptr); p; p = GetNextSelector(p))
        if (SameMultiTile(sel, p) && ObjSelector::IsMasterObject(p->GetDefinition())) return p;
    return sel;
}

// Takes the first tile flagged as lead in list order and falls back on the tile at 0, 0 of level
// 0. Unlike GetMasterSelector it answers null for a single-tile type.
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
        // Counts down over the tiles that are not the master, in list order: with n = 2 the first
        // two bring n to 1 and then 0, and the third is returned. An n past the last tile gives
        // null.
        if (n-- == 0) return p;
    }
    return nullptr;
}

ObjSelector* ObjectFolder::GetSubTileSelector(ObjSelector* sel, int32_t x, int32_t y, int32_t level) const
{
    if (!sel || x < 0 || y < 0 || !sel->GetDefinition() || ObjSelector::IsSingleTile(sel->GetDefinition()))
        return nullptr;
    // Tiles store their position packed into one sub-index, so x and y are packed the same way
    // before the comparison; negative ones were refused above. A level that no tile has simply
    // finds nothing.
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
    // The remainder can reach 61577, so values from 32768 up become negative in 16 bits: GUID
    // 100000 leaves 38422, stored as -27114. Different GUIDs can share a result, as 1 and 61579
    // do.
    return static_cast<int16_t>(guid % 61578);
}

// Also true for an unused GUID whose 16-bit form is already mapped, because GetGuidFromGuid16
// could lead back to only one of the two. With 1 mapped, 61579 counts as existing.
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
    // Checked before Clear, which lowers the flag; a second Destroy therefore does not tear the
    // skill look-up down again.
    if (fInitialized) DestroySkillLookup();
    Clear();
    GlobalDispatch(kCmdObjectTypesChanged, 0);
}

void ObjectFolder::Clear()
{
    // Takes the front selector until the empty list yields null. Selectors go before everything
    // else because unloading them releases files into fQuickFileList, which is emptied further
    // down.
    while (ObjSelector* const sel = *fSelectors.begin()) {
        fSelectors.removeNode(sel);
        DestroySelector(sel);
    }
    fSelectors.clear();
    m_guid16Map.RemoveAll();
    fSaveTypes.clear();
    fDeadPeopleGuids.clear();
    for (ObjectTypeAttrBlock* block : fTypeAttrBlocks) delete block;
    fTypeAttrBlocks.clear();
    mGlobalUserResFileID = kNoNamespace;
    mGlobalPetResFileID = kNoNamespace;
    mHasTemplateUserDef = false;
    mHasTemplatePetDef = false;
    m_TemplateUserBlock = ELoadedBlock();
    m_TemplatePetBlock = ELoadedBlock();
    m_namespaceSels.DeleteAll();
    m_namespacesToResFiles.RemoveAll();
    fQuickFileList.ReleaseAll();
    fGlobalFile.SetResFileData(ResFile());
    fGlobalFileID = kNoNamespace;
    // The databases are let go after the selectors and files that view their rows. A reference is
    // given back only if Init took it; a database passed straight to LoadDatabase stays its
    // caller's to release.
    if (m_ownsObjectData && m_pObjectData) _quickdataman.DelRef(m_pObjectData, ENABLE_CACHING);
    m_ownsObjectData = false;
    m_pObjectData = nullptr;
    if (m_ownsCreateVokData && m_pCreateVokData) _quickdataman.DelRef(m_pCreateVokData, ENABLE_CACHING);
    m_ownsCreateVokData = false;
    m_pCreateVokData = nullptr;
    fPath = "";
    fObjPath = "";
    fInitialized = false;
}

// A null file takes the registration away, after which GetFileByID falls back on the global file
// or the database row.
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
    // A registered file wins over the global file and over the row with the same id. Without one,
    // the id is the global file's or a row index, which must lie below the table's row count.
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
    // Made at the first request and kept for later ones. If the map does not take the new
    // selector, it is deleted here, as nothing else would own it.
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
    // The row is searched for in the whole database, so the table it was found in must be the
    // ResFile table; an index into another table would pass for a namespace id. This is the
    // reverse of GetRow(id) in GetFileByID.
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

// Numbers the types that have instances from 1 up and keeps entry 0 for no type. Three types with
// 2, 0 and 5 instances get 1, 0 and 2, and fSaveTypes holds 0, the first GUID and the third. It
// must run before ReconSelector or ReconBehavior writes, since they store these numbers.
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
    // The old numbers are wiped first, so a type the file does not mention ends at 0 and does not
    // keep the number of an earlier save. Reconstitute then sets the new ones through
    // StreamSaveTypes.
    for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) (*it)->SetSaveType(0);
    fDeadPeopleGuids.clear();
    SaveTypeTable table(this);
    const int32_t result = ReconBuilder::Reconstitute(&table, file, 0, nullptr);
    // A type without a number keeps entry 0 at 0: a saved 0 names no type.
    fSaveTypes.assign(1, 0);
    for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) {
        const int16_t n = (*it)->GetSaveType();
        if (n < 1) continue;
        // Numbers can arrive in any order and with gaps, so the table grows to fit: with 3
        // entries, number 5 makes it 6 long, and entries that no selector claims stay 0.
        if (int32_t(fSaveTypes.size()) <= n) fSaveTypes.resize(size_t(n) + 1, 0);
        fSaveTypes[size_t(n)] = (*it)->GetGUID();
    }
    return result;
}

namespace {

// The catalogue name a save-type entry carries: the type's own for a
// single-tile or master-tile type, empty for the other tiles. The table
// stores 8-bit text: a character past Latin-1 becomes '?'.
BString SavedCatalogName(ObjSelector* sel)
{
    const ObjDefinition def = sel->GetDefinition();
    if (!def || (!ObjSelector::IsSingleTile(def) && !ObjSelector::IsMasterObject(def))) return BString();
    const char16_t* const text = sel->GetSelectorCatalogName().c_str();
    std::vector<char> narrow;
    for (const char16_t* p = text; p && *p; ++p) narrow.push_back(*p < 0x100 ? char(*p) : '?');
    narrow.push_back('\0');
    return BString(narrow.data());
}

}  // namespace

// False ends the caller's loop, either at the GUID of 0 that closes the table or when the buffer
// has failed. Fields that an older version did not store keep the defaults of the fresh entry.
bool ObjectFolder::ReadSaveTypeEntry(ReconBuffer* r, int32_t version, SaveTypeEntry& entry)
{
    entry = SaveTypeEntry();
    r->Recon32(&entry.guid, 1);
    if (entry.guid == 0 || r->Failed()) return false;
    if (version >= 1) {
        r->Recon32(&entry.initTreeVersion, 1);
        r->Recon32(&entry.mainTreeVersion, 1);
    }
    r->Recon16(&entry.saveType, 1);
    if (version >= 2) r->Recon16(&entry.objectType, 1);
    r->ReconString(entry.name);
    return !r->Failed();
}

void ObjectFolder::WriteSaveTypeEntry(ReconBuffer* r, int32_t version, SaveTypeEntry& entry)
{
    // The fields, their order and their version limits must match ReadSaveTypeEntry exactly, or
    // everything after the first difference is misread.
    r->Recon32(&entry.guid, 1);
    if (version >= 1) {
        r->Recon32(&entry.initTreeVersion, 1);
        r->Recon32(&entry.mainTreeVersion, 1);
    }
    r->Recon16(&entry.saveType, 1);
    if (version >= 2) r->Recon16(&entry.objectType, 1);
    r->ReconString(entry.name);
}

void ObjectFolder::WriteSaveTypesEnd(ReconBuffer* r)
{
    int32_t end = 0;
    r->Recon32(&end, 1);
}

void ObjectFolder::StreamSaveTypes(ReconBuffer* r, int32_t version)
{
    SaveTypeEntry entry;
    if (!r->IsReading()) {
        for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it) {
            ObjSelector* const sel = *it;
            // A GUID of 0 would be read as the end of the table and cut off the entries after it;
            // types without a number are not in the save.
            if (sel->GetSaveType() == 0 || sel->GetGUID() == 0) continue;
            entry.guid = sel->GetGUID();
            entry.initTreeVersion = sel->GetInitTreeVersion();
            entry.mainTreeVersion = sel->GetMainTreeVersion();
            entry.saveType = sel->GetSaveType();
            entry.objectType = sel->GetDefinition().Get<ObjDefinitionLayout::type>();
            entry.name = SavedCatalogName(sel);
            WriteSaveTypeEntry(r, version, entry);
        }
        WriteSaveTypesEnd(r);
        return;
    }
    while (ReadSaveTypeEntry(r, version, entry)) {
        ObjSelector* const sel = GetSelectorByGUID(entry.guid);
        if (!sel) {
            // The saved type is gone from the folder. For a person its number is remembered, so
            // that SelectorOfSaveType can pick a different substitute; despite its name the list
            // holds save numbers, not GUIDs.
            if (entry.objectType == ObjSelector::kPersonType) fDeadPeopleGuids.push_back(entry.saveType);
            continue;
        }
        sel->SetSaveType(entry.saveType);
        // From version 1 a type needs a reset when either of its trees has another version than at
        // the save. Older tables carry no tree versions, so there persons are marked and other
        // types are not.
        if (version >= 1)
            sel->SetNeedsReset(entry.initTreeVersion != sel->GetInitTreeVersion() ||
                               entry.mainTreeVersion != sel->GetMainTreeVersion());
        else
            sel->SetNeedsReset(sel->GetIsPerson());
    }
}

void ObjectFolder::ReconSelector(ObjSelector** ppSel, ReconBuffer* r, bool compact, int32_t version)
{
    // Compact data after version 46 stores the 16-bit save number, other data the 32-bit GUID. On
    // reading, GUID 0 gives null, while number 0 goes through SelectorOfSaveType and ends at its
    // fallback type.
    if (version > 46 && compact) {
        int16_t n = (r->IsReading() || !*ppSel) ? int16_t(0) : (*ppSel)->GetSaveType();
        r->Recon16(&n, 1);
        if (r->IsReading()) *ppSel = SelectorOfSaveType(n);
        return;
    }
    int32_t guid = (r->IsReading() || !*ppSel) ? 0 : (*ppSel)->GetGUID();
    r->Recon32(&guid, 1);
    if (r->IsReading()) *ppSel = guid != 0 ? GetSelectorByGUID(guid) : nullptr;
}

// A number whose type no longer exists yields a substitute: the placeholder type if the number
// belonged to a lost person, otherwise the killed type. The answer can still be null when the
// folder lacks the substitute.
ObjSelector* ObjectFolder::SelectorOfSaveType(int16_t n)
{
    const int32_t guid = GetSaveTypeGUID(n);
    if (ObjSelector* const sel = guid != 0 ? GetSelectorByGUID(guid) : nullptr) return sel;
    bool dead = false;
    for (const int32_t d : fDeadPeopleGuids) dead = dead || d == n;
    return GetSelectorByGUID(dead ? kPlaceholderGUID : kKilledTypeGUID);
}

// A behaviour is stored as a reference to its owner's type, by GUID before version 47 and by save
// number from then on. Unlike ReconSelector there is no substitute: a type that cannot be found
// gives a null behaviour. Writing leaves the pointer as it is.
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
    // The flag goes ahead of the compressed part, so a reader learns from it whether to switch
    // compression on; writing stores true.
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
        // The count comes from the stream and sets how many values are read, so one out of range
        // fails the whole buffer before anything is sized by it.
        if (n < 0 || n > ObjectTypeAttrBlock::kMaxAttributes) {
            r->SetFailed();
            return;
        }
        ObjectTypeAttrBlock* const block = GetTypeAttrBlock(guid);
        if (!block) {
            // The values of a type the folder does not have must still be read, or the next GUID
            // would be taken from the middle of them.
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
        // A block longer than the saved one gets zeros behind the saved values: with 8 attributes
        // and n = 5, entries 5 to 7 are cleared.
        for (int32_t k = n; k < block->GetNumAttr(); ++k) block->GetAttr()[k] = 0;
    }
}

void UserDataSaveLoad::DoStream(ReconBuffer* r, int32_t version)
{
    r->Recon32(&fGUID, 1);
    if (!r->IsReading()) {
        fDescription.DoStream(r, version, true);
        return;
    }
    // The identifier is read and checked on its own, which is why the description is then streamed
    // with false: that part is already consumed. A mismatch leaves fValid false and the rest
    // unread.
    fValid = fDescription.StreamReadUniqueIdentifier(r, version) == DovVokDescription::kUniqueIdentifier;
    if (!fValid) return;
    fDescription.DoStream(r, version, false);
    RelationshipRow row;
    TypeDataHub* const hub = GetTypeDataHub();
    // Names in the hub's relationship row take precedence over those stored with the description.
    if (hub && hub->GetRelationshipRow(fGUID, &row)) {
        fDescription.SetFirstName(row.firstName);
        fDescription.SetLastName(row.lastName);
    }
}

int32_t ObjectFolder::SaveUserData(iResFile* file)
{
    std::vector<ObjSelector*> people;
    for (auto it = fSelectors.begin(); it != fSelectors.end(); ++it)
        if ((*it)->FromUserObject()) people.push_back(*it);
    // Resources are numbered by position in resource id order, not by the id itself: ids 3, 7 and
    // 9 are saved as 1, 2 and 3.
    std::stable_sort(people.begin(), people.end(), [](const ObjSelector* a, const ObjSelector* b) {
        return a->GetDefinition().resID() < b->GetDefinition().resID();
    });
    int32_t result = 0;
    for (size_t i = 0; i < people.size(); ++i) {
        ObjSelector* const sel = people[i];
        UserDataSaveLoad record;
        record.fGUID = sel->GetGUID();
        record.fDescription = *sel->GetVokDescription();
        const int32_t saved = ReconSaveObject(&record, file, kUserResType, int16_t(i + 1), GetSaveFileVersion());
        // Only the first error is kept for the answer; the remaining people are still saved.
        if (saved != 0 && result == 0) result = saved;
        const int32_t slot = record.fDescription.m_nThumbnailIndex;
        if (slot == -1) continue;
        ThumbnailLoader loader(sel);
        const int32_t written = ReconSaveObject(&loader, file, ThumbnailLoader::kResType,
                                                int16_t(NghResFile::GetResIDFromThumbID(uint32_t(slot))),
                                                GetSaveFileVersion());
        if (written != 0) {
            if (result == 0) result = written;
        } else if (NghResFile* const neighbourhoodFile = GetNghResFile()) {
            // The thumbnail's slot is tied to the GUID only after the image itself was written.
            neighbourhoodFile->StoreThumbGUID(uint32_t(slot), uint32_t(record.fGUID));
        }
    }
    return result;
}

void ObjectFolder::LoadUserData(iResFile* file)
{
    m_fLastResID = 0;
    if (!file) return;
    const int16_t count = file->Count(kUserResType);
    // The test for index >= 1 ends the loop when a count of 32767 makes the 16-bit index wrap to a
    // negative value.
    for (int16_t index = 1; index >= 1 && index <= count; ++index) {
        Memory::HandleNode* const blob = file->GetByIndex(kUserResType, index, &ReconBuilder::Swizzle);
        if (!blob) continue;
        int16_t id = 0;
        file->GetID(blob, id);
        // Taken before the record is checked, so even an unreadable one keeps its id from being
        // handed out again by CreateNewUserSelector.
        if (id > m_fLastResID) m_fLastResID = id;
        UserDataSaveLoad record;
        if (ReconLoadObject(&record, blob, kUserResType) != 0 || !record.fValid) continue;
        // An unknown GUID gets a new person type. A database person takes the saved data over,
        // while a type already made here, or one that is not a person, makes the record be
        // skipped.
        ObjSelector* sel = GetSelectorByGUID(record.fGUID);
        if (!sel) sel = AddUserSelector(record.fGUID, id, false);
        else if (sel->GetLocation() == 1 || !sel->GetIsPerson()) sel = nullptr;
        if (!sel) continue;
        RelationshipRow row;
        TypeDataHub* const hub = GetTypeDataHub();
        const bool related = hub && hub->GetRelationshipRow(record.fGUID, &row);
        sel->SetUserName(related ? row.firstName : record.fDescription.GetFirstName());
        sel->SetUserLastName(related ? row.lastName : record.fDescription.GetLastName());
        sel->SetVokDescription(new (std::nothrow) DovVokDescription(record.fDescription));
    }
}

namespace {

// Null until SetTypeDataHub is called, so users test it; without a hub the preload code still
// opens files and tracks the wanted state.
TypeDataHub* s_typeDataHub = nullptr;

}  // namespace

TypeDataHub* GetTypeDataHub()
{
    return s_typeDataHub;
}

void SetTypeDataHub(TypeDataHub* hub)
{
    s_typeDataHub = hub;
}

// Answers the cached table, or loads it from the type's own namespace and then, under the same id,
// from the semi-global one. Null for a tree table id of 0 or when neither has it.
ITreeTable* ObjectFolder::GetTreeTable(ObjSelector* sel)
{
    if (!sel) return nullptr;
    if (sel->GetCachedTreeTable()) return sel->GetCachedTreeTable();
    const int32_t id = sel->GetEffectiveTreeTableID();
    if (id == 0) return nullptr;
    ITreeTable* table = nullptr;
    if (!GetSmartDataFactory()->CreateObject(IID_ITreeTable, sel->GetNamespaceID(), reinterpret_cast<void**>(&table)) ||
        !table)
        return nullptr;
    if (table->LoadFromDataID(ObjectDataID(sel->GetNamespaceID(), uint16_t(id)))) {
        sel->SetTreeTable(table);
    } else if (table->LoadFromDataID(ObjectDataID(sel->GetSemiNamespaceID(), uint16_t(id)))) {
        sel->SetTreeTable(table);
        // A semi-global table is read whole once, so later look-ups find
        // every advertisement in place.
        for (int32_t e = 0; e < table->CountEntries(); ++e) {
            const ITreeTableEntry* const entry = static_cast<const ITreeTable*>(table)->GetNthEntry(e);
            for (int32_t m = 0; entry && m < ITreeTableEntry::kMotiveCount; ++m) entry->GetAd(m);
        }
    }
    // Drops this function's own reference. A loaded table lives on in the selector's cache; one
    // that neither namespace could fill is let go, and the cache answers null.
    table->Release();
    return sel->GetCachedTreeTable();
}

void ObjectFolder::OpenResFile(ObjSelector* sel)
{
    // A selector that already has its file is left alone, which keeps each Get here matched by the
    // one Release in UnloadData.
    if (!sel || sel->GetOpenFile() || sel->GetResFileData().IsNull()) return;
    sel->SetFile(fQuickFileList.Get(sel->GetResFileData()));
}

void ObjectFolder::CreatingInstance(ObjSelector* sel)
{
    if (!sel) return;
    // The data is requested before the instance is counted; types without drawable data skip this
    // step.
    if (sel->GetResData() && sel->GetActualPreloadState() != ObjSelector::kDataLoaded) forceDataPreload(sel, true);
    sel->AddInstance();
}

void ObjectFolder::DeletingInstance(ObjSelector* sel)
{
    if (!sel) return;
    const int32_t count = sel->GetInstanceCount();
    sel->RemoveInstance();
    // The count was read before the removal, so 1 means the last instance has just gone.
    if (count == 1) UnloadData(sel);
}

void ObjectFolder::forceDataPreload(ObjSelector* sel, bool)
{
    if (!sel || sel->GetDesiredPreloadState() == ObjSelector::kDataLoaded) return;
    // The wanted state is recorded even when there is no hub. Further calls then return early, and
    // UnloadData knows that there is a request to undo.
    sel->SetDesiredPreloadState(ObjSelector::kDataLoaded);
    if (TypeDataHub* const hub = GetTypeDataHub()) hub->LoadTypeData(sel);
    if (!sel->GetOpenFile()) OpenResFile(sel);
}

// A type with drawable data preloads itself. One without, such as a master tile, preloads each
// type of the same file and master id that has some. True means that everything concerned is
// loaded, which also holds when there was nothing to load.
bool ObjectFolder::ForceDataPreload(ObjSelector* sel, bool flag)
{
    if (!sel) return true;
    if (sel->GetResData()) {
        forceDataPreload(sel, flag);
        return sel->GetActualPreloadState() == ObjSelector::kDataLoaded;
    }
    const ObjDefinition def = sel->GetDefinition();
    if (!def) return true;
    bool all = true;
    for (ObjSelector* p = GetNextSelector(nullptr); p; p = GetNextSelector(p)) {
        const ObjDefinition other = p->GetDefinition();
        if (!other || !p->GetResData() || !sel->TestFromSameFile(*p) ||
            other.Get<ObjDefinitionLayout::masterID>() != def.Get<ObjDefinitionLayout::masterID>())
            continue;
        forceDataPreload(p, flag);
        all = all && p->GetActualPreloadState() == ObjSelector::kDataLoaded;
    }
    return all;
}

void ObjectFolder::UnloadData(ObjSelector* sel)
{
    if (!sel) return;
    sel->SetTreeTable(nullptr);
    sel->ClearCachedSelectorCatalogResource();
    sel->ReleaseFnTable();
    if (iResFile* const file = sel->GetOpenFile()) {
        fQuickFileList.Release(static_cast<QuickResFile*>(file));
        sel->SetFile(nullptr);
    }
    // The tables and the file are dropped in any case, but the hub is told to unload only if a
    // preload was asked for.
    if (sel->GetDesiredPreloadState() != ObjSelector::kDataLoaded) return;
    sel->SetDesiredPreloadState(ObjSelector::kNotLoaded);
    if (TypeDataHub* const hub = GetTypeDataHub()) hub->UnloadTypeData(sel);
}

// Types that carry user data keep it loaded even without an instance.
void ObjectFolder::FreeUnusedData()
{
    for (ObjSelector* p = GetNextSelector(nullptr); p; p = GetNextSelector(p))
        if (p->GetInstanceCount() == 0 && !p->FromUserObject()) UnloadData(p);
}

void ObjectFolder::DeleteSelectorAnimLists()
{
    for (ObjSelector* p = GetNextSelector(nullptr); p; p = GetNextSelector(p)) p->ResetAnimTables();
}

// Drops only what can be rebuilt on demand, as GetTreeTable does for tree tables; open files and
// preloaded type data stay, unlike in UnloadData.
void ObjectFolder::ClearAllCaches()
{
    FlushNamespaceCaches();
    for (ObjSelector* p = GetNextSelector(nullptr); p; p = GetNextSelector(p)) {
        p->ResetAnimTables();
        p->SetTreeTable(nullptr);
        p->ReleaseFnTable();
    }
}
