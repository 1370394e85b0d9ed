// ObjSelector: an object type, the run-time handle that joins a definition
// row to its file's namespaces, its tiles, its counters and, for people,
// their names. The object folder makes, finds (through a HashList keyed by
// GUID, linked by pNextHash) and destroys selectors; a selector never deletes
// the definition it borrows. The definition is kept in its stored form, host
// made or not, so its pointer slots resolve as the image's do.
#pragma once

#include "target/game/simulator/objectdata/ObjectDataObjDefinition.h"
#include "target/game/simulator/objectdata/TypeTables.h"
#include "target/game/simulator/qdata/ResFile.h"
#include "target/game/simulator/qdata/VokNPC.h"
#include "target/game/simulator/utility/BString2.h"

#include <cstdint>

class Behavior;
class DovVokDescription;
class cXPerson;
class EString;
class ITreeTable;
class Language;
class ObjFnTable;
class iResFile;
class ERShader;
class ETexture;
class ObjectFolder;

class ObjSelector {
public:
    static constexpr uint32_t kNoNamespace = 0xFFFFFFFF;
    static constexpr int32_t kPersonType = 2;
    static constexpr uint32_t kNeedsResetFlag = 2;
    static constexpr uint32_t kLocationMask = 0xC;
    static constexpr int32_t kNumAnimTables = 8;
    static constexpr int32_t kBoar = 5;
    static constexpr int32_t kBoarAnimTableID = 7;

    ObjSelector();
    ~ObjSelector();
    ObjSelector(const ObjSelector&) = delete;
    ObjSelector& operator=(const ObjSelector&) = delete;

    // Tile arithmetic of a definition: the sub-index packs a signed x in the
    // high byte and y in the low byte.
    static bool IsSingleTile(ObjDefinition def) { return def.Get<ObjDefinitionLayout::masterID>() == 0; }
    static bool IsMasterObject(ObjDefinition def)
    {
        return !IsSingleTile(def) && def.Get<ObjDefinitionLayout::subIndex>() == -1;
    }
    static int16_t GetSubIndex(int32_t x, int32_t y) { return static_cast<int16_t>((x << 8) | (y & 0xFF)); }
    static void GetMultiTileOffsets(int16_t subIndex, int32_t* x, int32_t* y)
    {
        *x = static_cast<int8_t>(static_cast<uint16_t>(subIndex) >> 8);
        *y = subIndex & 0xFF;
    }
    // Animation type to table index: the boar has its own table, the first
    // five types their own index, everything else the first table.
    static int32_t GetNewAnimTableIndex(int32_t vokType);

    // Identity. Without a definition the GUID is 0.
    int32_t GetGUID() const;
    ObjDefinition GetDefinition() const { return mObjectDefinition.GetData(); }
    ObjectDataObjDefinition& GetDefinitionHolder() { return mObjectDefinition; }
    // The type's drawable data, a null view for a type without (the tiles of
    // a multi-tile type but its master, mostly).
    ResData GetResData() const { return mObjectDefinition.GetResData(); }
    const BString& GetName() const { return fObjName; }
    void SetName(const char* name) { fObjName = name; }
    const BString& GetModuleName() const { return fModuleName; }
    void SetModuleName(const char* name) { fModuleName = name; }
    uint32_t GetNamespaceID() const { return fNamespaceID; }
    uint32_t GetSemiNamespaceID() const { return fSemiNamespaceID; }
    ResFile GetResFileData() const { return mpResFileData; }
    void SetNamespaceID(uint32_t id) { fNamespaceID = id; }
    void SetSemiNamespaceID(uint32_t id) { fSemiNamespaceID = id; }
    void SetResFileData(ResFile row) { mpResFileData = row; }
    ObjectFolder* GetFolder() const { return fFolder; }
    void SetFolder(ObjectFolder* folder) { fFolder = folder; }
    bool TestFromSameFile(const ObjSelector& other) const { return fNamespaceID == other.fNamespaceID; }

    // Flags: bit 1 NeedsReset, bits 2-3 the location, the high half the def id.
    int16_t GetDefID() const { return static_cast<int16_t>(fFlags >> 16); }
    void SetDefID(int16_t id)
    {
        fFlags = (fFlags & 0xFFFFu) | (static_cast<uint32_t>(static_cast<uint16_t>(id)) << 16);
    }
    int32_t GetLocation() const { return static_cast<int32_t>((fFlags & kLocationMask) >> 2); }
    void SetLocation(int32_t location)
    {
        fFlags = (fFlags & ~kLocationMask) | ((static_cast<uint32_t>(location) << 2) & kLocationMask);
    }
    bool GetNeedsReset() const { return (fFlags & kNeedsResetFlag) != 0; }
    void SetNeedsReset(bool on) { fFlags = on ? (fFlags | kNeedsResetFlag) : (fFlags & ~kNeedsResetFlag); }
    uint32_t GetFlags() const { return fFlags; }

    int32_t GetInstanceCount() const { return fInstanceCount; }
    void AddInstance() { ++fInstanceCount; }
    void RemoveInstance() { --fInstanceCount; }
    int16_t GetSaveType() const { return f_SaveType; }
    void SetSaveType(int16_t n) { f_SaveType = n; }
    int32_t GetIndex() const { return fIndex; }
    void SetIndex(int32_t n) { fIndex = n; }

    // The cumulative versions of the init and main trees, found through the
    // function table and the behaviour on first use and kept; -1 while the
    // type has no behaviour to ask.
    int32_t GetInitTreeVersion();
    int32_t GetMainTreeVersion();
    void SetTreeVersions(int32_t init, int32_t main)
    {
        fInitTreeVersion = init;
        fMainTreeVersion = main;
    }
    // The type's trees, held with a reference of the selector's own.
    Behavior* GetBehavior() const { return fBehavior; }
    void SetBehavior(Behavior* behavior);
    // The type's tree language, owned; the folder makes it with the type.
    Language* GetLanguage() const { return fLang; }
    void SetLanguage(Language* language);

    // The type's attribute block in its folder (under typeAttrGUID, or the
    // GUID when that is 0): its count and values, 0 and null without one.
    int32_t CountTypeAttributes() const;
    int16_t* GetTypeAttributes() const;

    bool GetIsPerson() const;
    bool GetIsMultiTileSubObject() const;

    // The master tile's type, asked of the folder once and cached; a type
    // without a master tile (or without a folder) answers itself.
    ObjSelector* GetMasterSelector();
    void SetMasterSelector(ObjSelector* master) { fMaster = master; }
    // The interaction table id: its own when 0 or more, the master's for -1,
    // none (0) for any other negative.
    int32_t GetEffectiveTreeTableID();
    // Rating k of the catalogue: 0..6 the seven ratings, 7..13 the skill
    // bits, 14 and 17 the scratch motive, 15 the chew motive, 16 the room
    // rating; anything else 0.
    int32_t GetCatalogRating(int32_t k) const;

    // The entry-point table, loaded on first use from (namespace, def id),
    // or built from the definition when the file has none; kept with a
    // reference until the type's data is unloaded.
    ObjFnTable* GetFnTable();
    void ReleaseFnTable();
    // The interaction table, asked of the folder on first use; null when the
    // type has none. SetTreeTable takes a reference of its own.
    ITreeTable* GetTreeTable();
    ITreeTable* GetCachedTreeTable() const { return fTreeTable; }
    void SetTreeTable(ITreeTable* table);

    // The type's data file, opened through the folder on first use.
    iResFile* GetFile();
    iResFile* GetOpenFile() const { return fFile; }
    void SetFile(iResFile* file) { fFile = file; }
    // The file-name part of the module name (after the last '/' or '\\').
    const char* GetShortFilename() const;

    // Drawable data: requested (desired) and present (actual).
    enum PreloadState : int32_t { kNotLoaded = 0, kDataLoaded = 1 };
    PreloadState GetDesiredPreloadState() const { return fDesiredPreloadState; }
    PreloadState GetActualPreloadState() const { return fActualPreloadState; }
    void SetDesiredPreloadState(PreloadState state) { fDesiredPreloadState = state; }
    void SetActualPreloadState(PreloadState state) { fActualPreloadState = state; }
    // A type with drawable data is preloaded once its data is present; a
    // tile without is once every type of its masterID with data in its file is.
    bool IsPreloaded();

    // Animation tables, loaded on first use from the type's namespace (the
    // semi-global one for the Semi forms) with id index + 129 and kept; null
    // when the file has none or the index is outside 0..7. The VokType forms
    // map an animation type to its index first.
    static constexpr int16_t kFirstAnimTableID = 129;
    AnimTable* GetAnimTable(int32_t index);
    AnimTable* GetSemiAnimTable(int32_t index);
    AnimTable* GetAnimTableForVokType(int32_t vokType) { return GetAnimTable(GetNewAnimTableIndex(vokType)); }
    AnimTable* GetSemiAnimTableForVokType(int32_t vokType) { return GetSemiAnimTable(GetNewAnimTableIndex(vokType)); }
    // Drops all sixteen tables.
    void ResetAnimTables();

    // The catalogue texts, loaded on first use and kept: the id is the first
    // type attribute for a kind-1 type whose first attribute lies in
    // 2000..2063, else catalogID. Null when the file has no such entry.
    CatalogResource* GetSelectorCatalogResource();
    CatalogResource* GetCachedSelectorCatalogResource() const { return fCatalogResource; }
    void ClearCachedSelectorCatalogResource();
    // The master tile's texts; unset handles when it has none.
    ELocString GetSelectorCatalogName();
    ELocString GetSelectorCatalogDescription();
    ELocString GetSelectorCatalogShortName();

    // A person's names; a name never set reads as the shared empty string.
    const BString2& GetUserName() const;
    const BString2& GetUserLastName() const;
    void SetUserName(const BString2& name);
    void SetUserLastName(const BString2& name);
    // First name, then a space and the last name when there is one.
    void GetUserFullName(BString2& out) const;

    // The non-player character this type is; a null view for none.
    Vok::NPC GetServiceNPC() const { return fNPCharacter; }
    void SetServiceNPC(Vok::NPC npc) { fNPCharacter = npc; }

    // The name of the type's skin: by GUID "xxxxxxxx_npc" (8 hex digits),
    // else the first and last names (31 characters each) joined by '_', made
    // a legal symbol name either way.
    void GetSkinName(EString& name, bool byGuid) const;
    // A person's head shader: 0 for a small head when the description has a
    // portrait slot; else the hub's relationship row's large head (when
    // asked and non-zero) or small head; 0 without a row.
    static uint32_t GetNpcShaderId(int32_t guid, const DovVokDescription* description, bool large);
    // The description of the person as it stands without costume: the
    // stored one while no person object exists.
    DovVokDescription* GetNonCostumedVokDescription() const { return fCharacterDescription; }

    // A player-made person's appearance, owned; its presence marks a type
    // the player made. Setting one deletes the old.
    DovVokDescription* GetVokDescription() const { return fCharacterDescription; }
    void SetVokDescription(DovVokDescription* description);
    bool FromUserObject() const { return fCharacterDescription != nullptr; }

    // The portrait: a shader in the shader manager under the GUID, showing a
    // 32 x 32 8-bit texture. GetThumbnail finds one on first use — a
    // non-player character's portrait shader, a person's head shader, the
    // neighbourhood's saved portrait, else an empty one — and answers it with
    // a reference added; false when the type has none (neither a character
    // nor a description).
    static constexpr uint32_t kThumbnailResSize = 116;
    bool GetThumbnail(ERShader** out);
    // Shows texture, which the portrait owns from then on; nothing when it
    // shows it already.
    void SetThumbnail(ETexture* texture);
    // Shows a copy of the shader's first texture when it has the portrait's
    // layout; nothing otherwise.
    void SetThumbnail(ERShader* shader);
    // Releases the portrait without caching it.
    void DestroyThumbnail();
    ERShader* GetThumbnailShader() const { return fThumbnailShader; }
    // The texture the portrait shows, null without one.
    ETexture* GetThumbnailTexture() const;

    // HashList membership.
    int32_t hash() const { return GetGUID(); }
    bool compare(int32_t guid) const { return GetGUID() == guid; }
    void destroy() {}
    ObjSelector* GetNextHash() const { return pNextHash; }
    void SetNextHash(ObjSelector* next) { pNextHash = next; }

private:
    uint32_t fNamespaceID = kNoNamespace;
    uint32_t fSemiNamespaceID = kNoNamespace;
    BString fObjName;
    BString fModuleName;
    ObjectDataObjDefinition mObjectDefinition;
    ObjectFolder* fFolder = nullptr;
    ResFile mpResFileData;
    ObjSelector* fMaster = nullptr;
    Behavior* fBehavior = nullptr;
    Language* fLang = nullptr;
    int32_t fInstanceCount = 0;
    int16_t f_SaveType = 0;
    int32_t fIndex = -1;
    int32_t fInitTreeVersion = -1;
    int32_t fMainTreeVersion = -1;
    uint32_t fFlags = 0xFFFF0000u;
    BString2* fUserName = nullptr;
    BString2* fUserLastName = nullptr;
    DovVokDescription* fCharacterDescription = nullptr;
    AUTOPTR<AnimTable> fAnimTables[kNumAnimTables];
    AUTOPTR<AnimTable> fSemiAnimTables[kNumAnimTables];
    CatalogResource* fCatalogResource = nullptr;
    ObjFnTable* mpFnTable = nullptr;
    ITreeTable* fTreeTable = nullptr;
    iResFile* fFile = nullptr;
    PreloadState fDesiredPreloadState = kNotLoaded;
    PreloadState fActualPreloadState = kNotLoaded;
    ERShader* fThumbnailShader = nullptr;
    Vok::NPC fNPCharacter;
    ObjSelector* pNextHash = nullptr;

public:
    // The live person of a person type, which the person sets and clears.
    cXPerson* GetSimulatorPerson() const { return fSimulatorPerson; }
    void SetSimulatorPerson(cXPerson* person) { fSimulatorPerson = person; }

private:
    cXPerson* fSimulatorPerson = nullptr;
};
