// ObjectFolder: the database of the object types. It takes the object-data
// image, opens the global file and a QuickResFile per "ResFile" row (its
// index is the namespace) through its allocator, makes one ObjSelector per
// definition row (skipping disabled rows when asked), finds them by GUID
// through a move-to-front hash, answers the tiles of multi-tile types, keeps
// a short-id map of every GUID and one NamespaceSelector per namespace, made
// on demand. The folder owns and deletes every selector.
#pragma once

#include "common/base/core/RedBlackTree.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/objectdata/BehaviorFinder.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/HashList.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectTypeAttrBlock.h"
#include "target/game/simulator/objectdata/QuickResFile.h"
#include "target/game/simulator/qdata/FileList.h"

#include <cstdint>
#include <vector>

class ERQuickdata;
class ITreeTable;
class ReconBuffer;

// One player-made person as 'User' keeps it: the GUID, then the description,
// which is read only when it starts with its identifier.
class UserDataSaveLoad {
public:
    void DoStream(ReconBuffer* r, int32_t version);

    int32_t fGUID = 0;
    DovVokDescription fDescription;
    bool fValid = false;
};

class ObjectFolder : public BehaviorFinder, public Commander {
public:
    using QuickFileAllocator = FileAllocator<QuickResFile>;

    static constexpr uint32_t kNoNamespace = 0xFFFFFFFF;

    ObjectFolder() = default;
    ObjectFolder(const ObjectFolder&) = delete;
    ObjectFolder& operator=(const ObjectFolder&) = delete;
    ~ObjectFolder() override { Destroy(); }

    using SelectorList = HashList<ObjSelector, int32_t, 256>;
    static constexpr int32_t kPlaceholderGUID = 0x7FD96B54;
    static constexpr int32_t kKilledTypeGUID = static_cast<int32_t>(0xB54AF253);

    // Rows whose disabled field is set make no type while this is on; it
    // holds for the next LoadDatabase.
    void SetSkipDisabled(bool skip) { fSkipDisabled = skip; }

    // The simulator's start-up: the data path and the objects' path under it
    // (with '\\' separators), the object-data and character-creation images
    // taken from the quick-data manager and held until Destroy, the database
    // loaded from the first (every tree set held meanwhile), and the
    // commanders told the types changed. Without the image the folder stays
    // empty, initialised all the same.
    static constexpr uint32_t kObjectDataID = 0x0C33DB41;
    static constexpr uint32_t kCreateVokDataID = 0x2A2AF469;
    void Init(const char* path, bool skipDisabled);
    bool IsInitialized() const { return fInitialized; }
    const BString& GetPath() const { return fPath; }
    const BString& GetObjPath() const { return fObjPath; }

    // Takes the object-data image (the caller keeps it alive until Destroy),
    // dropping whatever the folder held:
    // the "global" row of "GlobalResFile" becomes the global file, every
    // "ResFile" row's file is opened and each of its definitions, in order,
    // becomes a type; every type's GUID enters the short-id map. False, with
    // nothing taken, without the "ResFile" table.
    // The character-creation image, when given, names the characters the
    // files' types are.
    bool LoadDatabase(ERQuickdata* pObjectData, ERQuickdata* pCreateVokData = nullptr);
    // Deletes every type, closes every file, drops the namespace selectors,
    // the short ids and the image, then tells the commanders the types
    // changed.
    void Destroy();

    // The folder answers every command, so a dispatch while it exists is
    // always handled.
    bool DoCommand(int16_t, int32_t) override { return true; }

    // Makes a type borrowing def: 0 (nothing made) for a null definition or a
    // disabled row while skipping, else 1. A type that is a non-player
    // character takes the character's name as its first name.
    int32_t AddSelector(ObjDefinition def, const char* name, const char* module, ResFile file, int16_t defID,
                        Vok::NPC npc = Vok::NPC());
    // Unlinks and deletes a type the folder holds, telling the commanders
    // first; nothing for another.
    void RemoveSelector(ObjSelector* sel);
    // Releases an unlinked type's data and deletes it.
    void DestroySelector(ObjSelector* sel);

    // Player-made types. AddUserSelector makes a type owning a copy of the
    // template person's (or pet's) first definition under guid and defID:
    // null for GUID 0, a GUID the folder has, or no template.
    ObjSelector* AddUserSelector(int32_t guid, int16_t defID, bool pet);
    // Test hook: player-made persons copy this definition, as if the
    // template person's file held it.
    void SetUserTemplateForTest(const ObjDefinitionRecord& def)
    {
        m_TemplateUserDef = def;
        mHasTemplateUserDef = true;
    }
    // A new GUID and the next def id, with an empty description; null when
    // no type could be made.
    ObjSelector* CreateNewUserSelector(bool pet);
    // Removes every type the player made. A type of the database that was
    // handed a description (a family creation over the database's people)
    // stays, as the database made it: without description or user names.
    void DeleteUserSelectors();
    int16_t GetLastResID() const { return m_fLastResID; }
    uint32_t GetUserTemplateID() const { return mGlobalUserResFileID; }
    uint32_t GetPetTemplateID() const { return mGlobalPetResFileID; }

    // Player-made people of a neighbourhood: 'User' 1, 2, ... in def-id order,
    // each with a copy of its description, and the portrait of each that has
    // a slot as 'thmb' under that slot's id, recorded with its GUID. The
    // result is 0 or the first failure; every person is tried.
    static constexpr int32_t kUserResType = 0x55736572;  // 'User'
    int32_t SaveUserData(iResFile* file);
    // Makes a person type of each 'User' resource in index order, or hands
    // its description and names to the database's person type of that GUID;
    // the highest id read becomes the last def id given.
    void LoadUserData(iResFile* file);

    uint32_t CountSelectors() const { return fSelectors.size(); }
    // The type of that GUID, moved first in its bucket; null when none.
    ObjSelector* GetSelectorByGUID(int32_t guid) { return fSelectors.findItem(guid); }
    // The first type for null, the type after sel in hash order, null at the end.
    ObjSelector* GetNextSelector(const ObjSelector* sel) const;
    ObjSelector* GetPlaceholder() { return GetSelectorByGUID(kPlaceholderGUID); }
    const SelectorList& GetSelectors() const { return fSelectors; }

    // Tiles of a multi-tile type: every type of the same namespace and
    // masterID, in GetNextSelector order. The master is the tile that is the
    // master object (the type itself when single-tile or none is found); the
    // lead the one with leadObject set, else tile (0, 0) on level 0.
    ObjSelector* GetMasterSelector(ObjSelector* sel) const;
    ObjSelector* GetLeadSelector(ObjSelector* sel) const;
    // The n-th (from 0) non-master tile; null past the last.
    ObjSelector* GetNthSubSelector(ObjSelector* sel, int32_t n) const;
    // The tile at (x, y) on that level; null for negative x or y, single-tile
    // types or no such tile.
    ObjSelector* GetSubTileSelector(ObjSelector* sel, int32_t x, int32_t y, int32_t level) const;

    // The interaction table of a type, loaded with its effective id from its
    // namespace, else from its semi-global one, and kept by the type; null
    // for id 0 or when neither file has it.
    ITreeTable* GetTreeTable(ObjSelector* sel);
    // Opens the type's file row through the allocator (one more user) and
    // gives it to the type.
    void OpenResFile(ObjSelector* sel);

    // Type data follows instances: the first instance requests the type's
    // drawable data, the last one gone unloads it.
    void CreatingInstance(ObjSelector* sel);
    void DeletingInstance(ObjSelector* sel);
    // Requests the type's drawable data (the hub loads it) and opens its
    // file; nothing when it is requested already.
    void forceDataPreload(ObjSelector* sel, bool flag);
    // As above for a type with drawable data, else for every type of its
    // masterID and file that has some; whether all of it is present (true
    // for null).
    bool ForceDataPreload(ObjSelector* sel, bool flag);
    // Drops the type's interaction table, catalogue texts and function
    // table, closes its file and has the hub unload its drawable data.
    void UnloadData(ObjSelector* sel);
    // Unloads every type without instances that the player did not make.
    void FreeUnusedData();
    void DeleteSelectorAnimLists();
    // Namespace caches flushed; every type's animation, interaction and
    // function tables dropped.
    void ClearAllCaches();

    // Save types of a lot. Save: every type with instances, in hash order,
    // is numbered from 1 (others 0) and the table is written as 'objt' 0;
    // the result is the write's. Load: every number is cleared, the table
    // read back (types it names take their numbers, NeedsReset follows the
    // tree versions, missing person types are remembered) and the number to
    // GUID list rebuilt; entry 0 stays 0. The result is the read's.
    static constexpr int32_t kSaveTypeResType = 0x6F626A74;  // 'objt'
    static constexpr int32_t kSaveTypeTableVersion = 2;
    int32_t PrepareForModuleSave(iResFile* file);
    int32_t PrepareForModuleLoad(iResFile* file);
    // The table's stream, as the two calls above write and read it.
    void StreamSaveTypes(ReconBuffer* r, int32_t version);
    // One entry of that stream: the GUID (0 ends the table), the tree
    // versions from version 1, the save type, the definition type from
    // version 2 (else -1) and the name. A read answers false at the end or
    // when the stream failed; the house records read the table through it.
    struct SaveTypeEntry {
        int32_t guid = 0;
        int32_t initTreeVersion = -1;
        int32_t mainTreeVersion = -1;
        int16_t saveType = 0;
        int16_t objectType = -1;
        BString name;
    };
    static bool ReadSaveTypeEntry(ReconBuffer* r, int32_t version, SaveTypeEntry& entry);
    static void WriteSaveTypeEntry(ReconBuffer* r, int32_t version, SaveTypeEntry& entry);
    static void WriteSaveTypesEnd(ReconBuffer* r);
    // A saved reference to a type: compact from version 47 as its save type
    // number, else as its GUID.
    void ReconSelector(ObjSelector** ppSel, ReconBuffer* r, bool compact, int32_t version);
    // The type a saved type number names: a person type the table named but
    // the folder lacks reads as the placeholder, any other unknown as the
    // killed type.
    ObjSelector* SelectorOfSaveType(int16_t n);
    void ReconBehavior(Behavior** ppBehavior, ReconBuffer* r, int32_t version) override;
    int32_t GetSaveTypeGUID(int32_t n) const { return n >= 0 && n < int32_t(fSaveTypes.size()) ? fSaveTypes[n] : 0; }

    // Type attributes: a type whose definition has numTypeAttributes gets a
    // block under its GUID. 'TATT' 1 holds every block; reading drops the
    // blocks of GUIDs the folder lacks, grows a shorter block to the stored
    // count and zeroes values past it. A stored count outside the blocks'
    // limit fails the stream.
    static constexpr int32_t kTypeAttrResType = 0x54415454;  // 'TATT'
    ObjectTypeAttrBlock* GetTypeAttrBlock(int32_t guid) const;
    int32_t Save(iResFile* file);
    int32_t Load(iResFile* file);
    void DoStream(ReconBuffer* r, int32_t version);

    // Short ids: the GUID modulo 61,578 keeping its sign. The map keeps the
    // last GUID entered under an id.
    static int16_t GetGuid16FromGuid(int32_t guid);
    // Whether a type has the GUID or its short id is mapped.
    bool GuidAlreadyExists(int32_t guid);
    void AddNewGuid(int32_t guid);
    // The GUID mapped under a short id; false when none.
    bool GetGuidFromGuid16(int16_t id, int32_t* guid) const;

    ERQuickdata* GetObjectsDatabase() const { return m_pObjectData; }
    // Streams find behaviour through the folder itself.
    BehaviorFinder* GetBehaviorFinder() { return this; }
    static uint32_t GetGlobNamespaceID() { return fGlobalFileID; }

    // The namespace's file: a file registered for it first; else none for
    // kNoNamespace or a row without an open file, the global file for the
    // global namespace.
    iResFile* GetFileByID(uint32_t id);
    // Answers file for the namespace from now on (null forgets it). The game
    // registers none; tools and tests register files of their own, which the
    // caller keeps alive while registered.
    void SetNamespaceFile(uint32_t id, iResFile* file);
    // The namespace of the namespace's semi-global file; kNoNamespace when any
    // step finds nothing.
    uint32_t GetSemiGlobalID(uint32_t id);
    // The namespace's selector, made on first use; null for kNoNamespace.
    NamespaceSelector* GetNamespaceSelector(uint32_t id);
    void FlushNamespaceCaches();

    // Notifications of a quick resource file opened and deleted: nothing
    // listens to them.
    static void CreatingResFile(iResFile*) {}
    static void DeletingResFile(iResFile*) {}

    // The "ResFile" row index of a row, kNoNamespace when it is not one.
    uint32_t GetNamespaceOf(ResFile row) const;
    const QuickFileAllocator& GetFileList() const { return fQuickFileList; }

private:
    // Destroy without telling the commanders.
    void Clear();
    // Fills a new type's fields from its definition and file; the caller
    // sets the definition first.
    void SetUpSelector(ObjSelector* sel, const char* name, const char* module, ResFile file, int16_t defID);
    // A copy of the first definition of a file row and the block it lies in;
    // false when it has none.
    static bool CopyFirstDefinition(ResFile file, ObjDefinitionRecord* out, ELoadedBlock* block);

    QuickFileAllocator fQuickFileList;
    QuickResFile fGlobalFile;
    ERQuickdata* m_pObjectData = nullptr;
    ERQuickdata* m_pCreateVokData = nullptr;
    bool m_ownsObjectData = false;
    bool m_ownsCreateVokData = false;
    bool fInitialized = false;
    BString fPath;
    BString fObjPath;
    TRedBlackTree<uint32_t, NamespaceSelector*> m_namespaceSels;
    TRedBlackTree<uint32_t, iResFile*> m_namespacesToResFiles;
    SelectorList fSelectors;
    TRedBlackTree<int32_t, int32_t> m_guid16Map;
    bool fSkipDisabled = false;
    std::vector<ObjectTypeAttrBlock*> fTypeAttrBlocks;
    std::vector<int32_t> fSaveTypes;
    std::vector<int32_t> fDeadPeopleGuids;
    uint32_t mGlobalUserResFileID = kNoNamespace;
    uint32_t mGlobalPetResFileID = kNoNamespace;
    ObjDefinitionRecord m_TemplateUserDef;
    ObjDefinitionRecord m_TemplatePetDef;
    ELoadedBlock m_TemplateUserBlock;
    ELoadedBlock m_TemplatePetBlock;
    bool mHasTemplateUserDef = false;
    bool mHasTemplatePetDef = false;
    int16_t m_fLastResID = 0;

    static uint32_t fGlobalFileID;
};

// The file of a namespace in the simulator's folder, null without a folder.
iResFile* GetNamespaceFile(uint32_t namespaceID);
// The tree set that namespace's ResFile row names; 0 for none.
uint32_t GetNamespaceTreeSetID(uint32_t namespaceID);
