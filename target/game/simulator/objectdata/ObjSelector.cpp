/*
 * Resolves what belongs to an object type, mostly on first use: a getter returns its cached
 * pointer, or else loads the data from the type's namespace or asks the folder, and keeps what it
 * gets. Loads that go through the folder come back through setters on this selector, so the getter
 * reads its own member again afterwards. Tiles of a multi-tile type reach shared data through
 * GetMasterSelector. Ownership differs by member: some are counted references, some are deleted
 * here, and the folder, file and master pointers are merely borrowed.
 */
#include "target/game/simulator/objectdata/ObjSelector.h"

#include "common/base/core/EString.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/ThumbnailLoader.h"
#include "target/game/simulator/objectdata/TypeDataHub.h"
#include "target/game/simulator/objectdata/XObjLang.h"

#include <new>

using L = ObjDefinitionLayout;

ObjSelector::ObjSelector()
{
    mObjectDefinition.AddRef();  // held by value: the count never reaches 0
}

// Counted members are released and owned ones deleted; the animation tables go with their AUTOPTR
// slots. The folder, file, master and live person are not touched.
ObjSelector::~ObjSelector()
{
    DestroyThumbnail();
    ClearCachedSelectorCatalogResource();
    ReleaseFnTable();
    SetTreeTable(nullptr);
    SetBehavior(nullptr);
    SetLanguage(nullptr);
    delete fCharacterDescription;
    delete fUserName;
    delete fUserLastName;
}

int32_t ObjSelector::GetNewAnimTableIndex(int32_t vokType)
{
    // Type 5 gives 7 and type 3 gives 3, while 6 and -1 both give 0.
    if (vokType == kBoar)
        return kBoarAnimTableID;
    return (vokType >= 0 && vokType < kBoar) ? vokType : 0;
}

// This is also the hash-list key through hash() and compare(), so a definition with another GUID
// must not be put in while the selector is linked in a list.
int32_t ObjSelector::GetGUID() const
{
    const ObjDefinition def = GetDefinition();
    return def ? def.Get<L::guid>() : 0;
}

namespace {

ObjectTypeAttrBlock* AttrBlockOf(const ObjSelector& sel)
{
    const ObjDefinition def = sel.GetDefinition();
    // Both parts are needed: the definition supplies the key and the folder holds the blocks.
    if (!def || !sel.GetFolder()) return nullptr;
    const int32_t attrGUID = def.Get<L::typeAttrGUID>();
    return sel.GetFolder()->GetTypeAttrBlock(attrGUID != 0 ? attrGUID : def.Get<L::guid>());
}

}  // namespace

int32_t ObjSelector::CountTypeAttributes() const
{
    const ObjectTypeAttrBlock* const block = AttrBlockOf(*this);
    return block ? block->GetNumAttr() : 0;
}

int16_t* ObjSelector::GetTypeAttributes() const
{
    ObjectTypeAttrBlock* const block = AttrBlockOf(*this);
    return block ? block->GetAttr() : nullptr;
}

bool ObjSelector::GetIsPerson() const
{
    const ObjDefinition def = GetDefinition();
    return def && def.Get<L::type>() == kPersonType;
}

bool ObjSelector::GetIsMultiTileSubObject() const
{
    const ObjDefinition def = GetDefinition();
    // With masterID 300, a subIndex of 0 is a sub-object and -1 is the master; with masterID 0 the
    // type is a single tile and the answer is false.
    return def && !IsSingleTile(def) && !IsMasterObject(def);
}

ObjSelector* ObjSelector::GetMasterSelector()
{
    // Only a master that was found is cached; after a null answer the folder is asked again at the
    // next call. The fallback to this means callers can use the result without a null test.
    if (fMaster == nullptr && fFolder != nullptr) fMaster = fFolder->GetMasterSelector(this);
    return fMaster != nullptr ? fMaster : this;
}

int32_t ObjSelector::GetEffectiveTreeTableID()
{
    const ObjDefinition def = GetDefinition();
    if (!def)
        return 0;
    const int32_t id = def.Get<L::treeTableID>();
    if (id >= 0)
        return id;
    if (id != -1)
        return 0;
    // Reached for -1 alone: the tile defers to its master's definition, and a master without one
    // gives 0.
    const ObjSelector* master = GetMasterSelector();
    const ObjDefinition masterDef = master->GetDefinition();
    return masterDef ? masterDef.Get<L::treeTableID>() : 0;
}

int32_t ObjSelector::GetCatalogRating(int32_t k) const
{
    const ObjDefinition def = GetDefinition();
    if (!def)
        return 0;
    switch (k) {
    case 0: return def.Get<L::ratingHunger>();
    case 1: return def.Get<L::ratingComfort>();
    case 2: return def.Get<L::ratingHygiene>();
    case 3: return def.Get<L::ratingBladder>();
    case 4: return def.Get<L::ratingEnergy>();
    case 5: return def.Get<L::ratingFun>();
    case 6:
    case 16: return def.Get<L::ratingRoom>();
    case 14:
    case 17: return def.Get<L::scratchMotive>();
    case 15: return def.Get<L::chewMotive>();
    default: break;
    }
    // Each skill is one bit, counted from k = 7: k = 9 shifts by 2 and returns bit 2 as 0 or 1.
    if (k >= 7 && k <= 13)
        return (static_cast<uint16_t>(def.Get<L::ratingSkillFlags>()) >> (k - 7)) & 1;
    return 0;
}

const BString2& ObjSelector::GetUserName() const
{
    return fUserName != nullptr ? *fUserName : BString2::s_empty;
}

const BString2& ObjSelector::GetUserLastName() const
{
    return fUserLastName != nullptr ? *fUserLastName : BString2::s_empty;
}

void ObjSelector::SetUserName(const BString2& name)
{
    if (fUserName == nullptr)
        fUserName = new BString2();
    *fUserName = name;
}

void ObjSelector::SetUserLastName(const BString2& name)
{
    if (fUserLastName == nullptr)
        fUserLastName = new BString2();
    *fUserLastName = name;
}

void ObjSelector::GetUserFullName(BString2& out) const
{
    out = GetUserName();
    // A last name that was set but is empty adds nothing, so the result has no trailing space.
    if (fUserLastName != nullptr && fUserLastName->size() > 0) {
        out += u" ";
        out += *fUserLastName;
    }
}

void ObjSelector::SetVokDescription(DovVokDescription* description)
{
    // Setting the same pointer again must stop here, or the delete below would destroy the object
    // being kept.
    if (description == fCharacterDescription) return;
    delete fCharacterDescription;
    fCharacterDescription = description;
}

ETexture* ObjSelector::GetThumbnailTexture() const
{
    if (!fThumbnailShader || fThumbnailShader->GetRTextureCount() < 1) return nullptr;
    const ERTexture* const texture = fThumbnailShader->GetRTextureForRenderPass(0);
    return texture ? texture->GetTexture() : nullptr;
}

// The sources are tried in order, and each later one runs only while there is still no shader. A
// non-player character with a thumbnail id of 0 goes on to the neighbourhood's portrait, not to
// the head shader, because the first two branches exclude each other. A type with neither a
// character nor a description skips the sources and returns false unless a portrait was already
// set.
bool ObjSelector::GetThumbnail(ERShader** out)
{
    if (!fThumbnailShader && fNPCharacter) {
        const uint32_t id = fNPCharacter.thumbnail();
        if (id != 0) fThumbnailShader = static_cast<ERShader*>(_shaderman.AddRef(id));
    } else if (!fThumbnailShader && fCharacterDescription) {
        // Gives 0 when the description has a thumbnail index other than -1, which leads on to the
        // saved portrait below.
        const uint32_t head = GetNpcShaderId(GetGUID(), fCharacterDescription, false);
        if (head != 0) fThumbnailShader = static_cast<ERShader*>(_shaderman.AddRef(head));
    }
    if (!fThumbnailShader && (fNPCharacter || fCharacterDescription)) {
        NghResFile* const neighborhood = GetNghResFile();
        const int32_t resID = neighborhood ? neighborhood->GetResIDFromThumbGUID(uint32_t(GetGUID())) : 0;
        if (resID != 0) {
            // The loader works on this selector; whether it produced a portrait is seen from
            // fThumbnailShader, which is tested again below.
            ThumbnailLoader loader(this);
            ReconLoadObject(&loader, neighborhood, ThumbnailLoader::kResType, int16_t(resID));
        }
        if (!fThumbnailShader) {
            ETexture* const empty = ThumbnailLoader::CreateEmptyThumbnail();
            if (empty) SetThumbnail(empty);
        }
    }
    // With a null out the call is a plain test: the portrait is still found or made, but no
    // reference is added.
    if (!fThumbnailShader || !out) return fThumbnailShader != nullptr;
    // This reference belongs to the caller, who has to give it back.
    fThumbnailShader->AddRef();
    *out = fThumbnailShader;
    return true;
}

void ObjSelector::SetThumbnail(ETexture* texture)
{
    // Returning early for the texture already shown avoids rebuilding the shader around a texture
    // it holds.
    if (!texture || texture == GetThumbnailTexture()) return;
    if (!fThumbnailShader) {
        fThumbnailShader = new (std::nothrow) ERShader;
        if (!fThumbnailShader) {
            // The texture was handed over to this method, so it is destroyed here when no shader
            // can be made to hold it.
            _pGfx->Destroy(texture);
            return;
        }
    }
    const uint32_t guid = uint32_t(GetGUID());
    // Rebuilding detaches a managed shader; it is mapped again below.
    fThumbnailShader->CreateEShaderForTexture(texture);
    fThumbnailShader->SetResSize(kThumbnailResSize);
    // The shader and its first texture both carry the GUID, the same key the manager maps the
    // shader under.
    fThumbnailShader->SetResId(guid);
    if (fThumbnailShader->GetRTextureCount() > 0 && fThumbnailShader->GetRTextureForRenderPass(0))
        fThumbnailShader->GetRTextureForRenderPass(0)->SetResId(guid);
    _shaderman.AddResource(fThumbnailShader, guid);
}

// The source texture stays with its shader. Since the other SetThumbnail takes ownership of what
// it is given, it must receive a copy.
void ObjSelector::SetThumbnail(ERShader* shader)
{
    if (!shader || shader->GetRTextureCount() < 1 || !shader->GetRTextureForRenderPass(0)) return;
    ETexture* const source = shader->GetRTextureForRenderPass(0)->GetTexture();
    if (!ThumbnailLoader::HasThumbnailLayout(source)) return;
    ETexture* const copy = TextureUtils::CreateTexture8("*thumbnail1*", ThumbnailLoader::kSize, ThumbnailLoader::kSize, nullptr);
    if (!copy) return;
    if (!TextureUtils::CopyTexture8To8(source, copy)) {
        // Nothing else holds the copy yet, so it has to be destroyed on this path.
        _pGfx->Destroy(copy);
        return;
    }
    SetThumbnail(copy);
}

void ObjSelector::DestroyThumbnail()
{
    ERShader* const shader = fThumbnailShader;
    // The member is cleared before the release, so it never points at a shader that has been given
    // up.
    fThumbnailShader = nullptr;
    if (!shader) return;
    // A shader the manager knows must be given back through it; one that is not managed just drops
    // its own reference.
    if (shader->IsManaged())
        _shaderman.DelRef(shader, DISABLE_CACHING);
    else
        shader->DelRef();
}

namespace {

AnimTable* LoadAnimTable(AUTOPTR<AnimTable>& slot, uint32_t namespaceID, int32_t index)
{
    if (slot) return slot;
    slot.CreateInstance();
    // Index 0 loads id 129 and index 7 loads id 136. A failed load empties the slot, so the caller
    // gets null and the next call tries again.
    if (slot && slot->Load(namespaceID, int16_t(index + ObjSelector::kFirstAnimTableID)) != 0) slot.Reset();
    return slot;
}

}  // namespace

AnimTable* ObjSelector::GetAnimTable(int32_t index)
{
    if (index < 0 || index >= kNumAnimTables) return nullptr;
    return LoadAnimTable(fAnimTables[index], fNamespaceID, index);
}

AnimTable* ObjSelector::GetSemiAnimTable(int32_t index)
{
    // A type without a semi-global namespace has no such tables, so no load is attempted.
    if (index < 0 || index >= kNumAnimTables || fSemiNamespaceID == kNoNamespace) return nullptr;
    return LoadAnimTable(fSemiAnimTables[index], fSemiNamespaceID, index);
}

void ObjSelector::ResetAnimTables()
{
    for (int32_t i = 0; i < kNumAnimTables; ++i) {
        fAnimTables[i].Reset();
        fSemiAnimTables[i].Reset();
    }
}

CatalogResource* ObjSelector::GetSelectorCatalogResource()
{
    if (fCatalogResource) return fCatalogResource;
    const ObjDefinition def = GetDefinition();
    if (!def) return nullptr;
    int32_t id = def.Get<L::catalogID>();
    const int16_t* const attributes = GetTypeAttributes();
    // A first attribute of 2010 replaces the catalogue id with 2010; 1999 or 2064 leaves catalogID
    // in use. The count and null tests must come before attributes[0] is read.
    if (def.Get<L::type>() == 1 && CountTypeAttributes() > 0 && attributes && attributes[0] >= 2000 &&
        attributes[0] <= 2063)
        id = attributes[0];
    CatalogResource* const resource = CatalogResource::CreateInstance();
    if (!resource) return nullptr;
    // The resource is cached only after a load that returns 0, so a failure is not remembered and
    // the next call tries again.
    if (resource->Load(this, int16_t(id), GetIsPerson()) != 0) {
        CatalogResource::DestroyInstance(resource);
        return nullptr;
    }
    fCatalogResource = resource;
    return fCatalogResource;
}

void ObjSelector::ClearCachedSelectorCatalogResource()
{
    if (fCatalogResource) CatalogResource::DestroyInstance(fCatalogResource);
    fCatalogResource = nullptr;
}

ELocString ObjSelector::GetSelectorCatalogName()
{
    // The texts are loaded and cached on the master's selector, so the tiles of one object share a
    // single resource.
    const CatalogResource* const resource = GetMasterSelector()->GetSelectorCatalogResource();
    return resource ? resource->GetName() : ELocString();
}

ELocString ObjSelector::GetSelectorCatalogDescription()
{
    const CatalogResource* const resource = GetMasterSelector()->GetSelectorCatalogResource();
    return resource ? resource->GetDescription() : ELocString();
}

ELocString ObjSelector::GetSelectorCatalogShortName()
{
    const CatalogResource* const resource = GetMasterSelector()->GetSelectorCatalogResource();
    return resource ? resource->GetShortName() : ELocString();
}

ObjFnTable* ObjSelector::GetFnTable()
{
    if (mpFnTable) return mpFnTable;
    const ObjDefinition def = GetDefinition();
    ObjFnTable* const table = def ? ObjFnTable::CreateInstance() : nullptr;
    if (!table) return nullptr;
    // The table is created with a count of 0; this reference is the one ReleaseFnTable gives back.
    table->AddRef();
    // A file without a table is not an error here: the built table supplies the global init and
    // main trees, and it is cached like a loaded one.
    if (table->Load(fNamespaceID, GetDefID()) == -98) table->BuildFromOldEntries(def);
    mpFnTable = table;
    return mpFnTable;
}

void ObjSelector::ReleaseFnTable()
{
    if (mpFnTable) mpFnTable->Release();
    mpFnTable = nullptr;
}

namespace {

// The cumulative version of an entry point's tree, kept in *cached once known.
int32_t EntryTreeVersion(ObjSelector& sel, ObjEntryPoint ep, int32_t* cached)
{
    // -1 stands for not known yet. Without a behaviour it is returned and stays in the cache, so a
    // call made after SetBehavior can still find the version.
    if (*cached != -1 || !sel.GetBehavior()) return *cached;
    ObjFnTable* const table = sel.GetFnTable();
    if (!table) return *cached;
    *cached = sel.GetBehavior()->GetCumulativeTreeVersion(table->GetTreeID(ep));
    return *cached;
}

}  // namespace

int32_t ObjSelector::GetInitTreeVersion()
{
    return EntryTreeVersion(*this, kOEP_init, &fInitTreeVersion);
}

int32_t ObjSelector::GetMainTreeVersion()
{
    return EntryTreeVersion(*this, kOEP_main, &fMainTreeVersion);
}

ITreeTable* ObjSelector::GetTreeTable()
{
    // The folder's return value is not used; a table it finds has to be stored through
    // SetTreeTable to be seen on the next line.
    if (!fTreeTable && fFolder) fFolder->GetTreeTable(this);
    return fTreeTable;
}

void ObjSelector::SetTreeTable(ITreeTable* table)
{
    if (table == fTreeTable) return;
    // The new table is referenced before the old one is released, and either may be null.
    if (table) table->AddRef();
    if (fTreeTable) fTreeTable->Release();
    fTreeTable = table;
}

iResFile* ObjSelector::GetFile()
{
    // As with the tree table, the folder is expected to leave the opened file in fFile, through
    // SetFile.
    if (!fFile && fFolder) fFolder->OpenResFile(this);
    return fFile;
}

// "objects/chairs.spf" gives "chairs.spf", and a name ending in a separator gives an empty string.
// The result points into fModuleName, so it lasts only until the module name changes.
const char* ObjSelector::GetShortFilename() const
{
    const char* const module = fModuleName.c_str();
    const char* name = module;
    for (const char* p = module; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

bool ObjSelector::IsPreloaded()
{
    if (GetResData()) return fActualPreloadState == kDataLoaded;
    if (!fFolder || !GetDefinition()) return false;
    const int16_t masterID = GetDefinition().Get<L::masterID>();
    for (ObjSelector* p = fFolder->GetNextSelector(nullptr); p; p = fFolder->GetNextSelector(p)) {
        // A masterID is matched only within one namespace, so the same number in another file does
        // not count.
        if (!p->GetDefinition() || p->GetDefinition().Get<L::masterID>() != masterID || !TestFromSameFile(*p)) continue;
        // Tiles without drawable data do not hold up the answer; one tile whose data is still
        // absent is enough for false.
        if (p->GetResData() && p->fActualPreloadState != kDataLoaded) return false;
    }
    return true;
}

namespace {

// Up to 31 characters of a name, each outside 7-bit ASCII as '_' (the
// symbol name it goes into keeps letters and digits only).
void AppendNarrowName(const BString2& name, char* out, int32_t* length)
{
    for (uint32_t i = 0; i < name.length() && i < 31; ++i) {
        const char16_t c = name[i];
        out[(*length)++] = c < 0x80 ? char(c) : '_';
    }
}

}  // namespace

void ObjSelector::GetSkinName(EString& name, bool byGuid) const
{
    // The longest result is 31 + 1 + 31 = 63 characters. The zeroed array of 72 therefore always
    // ends in a null.
    char text[72] = {};
    int32_t length = 0;
    if (byGuid) {
        static constexpr char kHex[] = "0123456789abcdef";
        const uint32_t guid = uint32_t(GetGUID());
        // Running from the top digit down keeps leading zeros: GUID 0x1A2B becomes "00001a2b_npc".
        for (int32_t shift = 28; shift >= 0; shift -= 4) text[length++] = kHex[(guid >> shift) & 0xF];
        for (const char c : {'_', 'n', 'p', 'c'}) text[length++] = c;
    } else {
        AppendNarrowName(GetUserName(), text, &length);
        text[length++] = '_';
        AppendNarrowName(GetUserLastName(), text, &length);
    }
    name = text;
    name.MakeLegalSymbolName();
}

uint32_t ObjSelector::GetNpcShaderId(int32_t guid, const DovVokDescription* description, bool large)
{
    // The portrait slot matters for small heads only; a large request goes straight to the row.
    if (!large && description && description->m_nThumbnailIndex != -1) return 0;
    RelationshipRow row;
    TypeDataHub* const hub = GetTypeDataHub();
    if (!hub || !hub->GetRelationshipRow(guid, &row)) return 0;
    // A large request whose row has no large head falls through to the small one.
    if (large && row.largeHead != 0) return row.largeHead;
    return row.smallHead;
}

void ObjSelector::SetBehavior(Behavior* behavior)
{
    if (behavior == fBehavior) return;
    // The selector keeps its own reference, so the caller's remains the caller's to release.
    if (behavior) behavior->AddRef();
    if (fBehavior) fBehavior->Release();
    fBehavior = behavior;
}

void ObjSelector::SetLanguage(Language* language)
{
    if (language == fLang) return;
    // Unlike the behaviour, the language is not counted: the selector is its single owner and
    // deletes it, so one object must not be given to two selectors.
    delete fLang;
    fLang = language;
}
