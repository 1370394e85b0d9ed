// ObjectDataObjDefinition: the holder of an object type's definition. It
// either borrows a definition that stays the image's (or another owner's) or
// owns one made in host memory and deletes it with itself. Loading from
// quick data borrows the definition of an id from the namespace's file.
#pragma once

#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/objectdata/ObjectDataInterface.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"
#include "target/game/simulator/qdata/ObjDefinition.h"
#include "target/game/simulator/utility/BString.h"

#include <cstdint>

class ObjectDataObjDefinition : public TObjectDataRefCount<ObjectDataInterface, IID_ObjDefinition> {
public:
    static constexpr int32_t kResType = 0x4F424A44;  // 'OBJD'

    ObjectDataObjDefinition() = default;
    ~ObjectDataObjDefinition() override { Reset(); }
    ObjectDataObjDefinition(const ObjectDataObjDefinition&) = delete;
    ObjectDataObjDefinition& operator=(const ObjectDataObjDefinition&) = delete;

    bool GetResourceName(StringBuffer* out) const override;
    int32_t GetResourceType() const override { return kResType; }
    // Borrows the definition of that id in the namespace's file. False,
    // holding nothing, without a file, a record or the definition.
    bool LoadFromQDataByID(uint32_t namespaceID, int16_t id) override;
    // Borrows the 'OBJD' resource of that id in the namespace's file, which
    // keeps it; its name and id come along. False, holding nothing, without
    // the file or the resource, or for one shorter than a definition.
    bool LoadFromIFFByID(uint32_t namespaceID, int16_t id) override;
    // Writes a copy of the definition held as 'OBJD' id into the namespace's
    // file. False without a definition, memory or file, or when the file
    // refuses it (the copy is then freed).
    bool SaveToIFFFile(uint32_t namespaceID, int16_t id, StringBuffer& name) override;
    bool LoadFromDBByID(uint32_t, int16_t) override { return false; }
    bool SaveToDB(uint32_t, int16_t, StringBuffer&) override { return false; }

    // Holds the definition without owning it; the name becomes eighteen
    // question marks and the resource id the definition's.
    ObjectDataObjDefinition& operator=(const ObjDefinition& definition);
    // Holds and owns the definition (nothing for null); the name becomes four
    // question marks and the resource id the definition's.
    void SetOwnDefinition(ObjDefinitionRecord* definition);
    // Stops owning the definition, which stays held.
    void Detach() { mbOwnData = false; }
    // Deletes an owned definition; nothing is held afterwards.
    void Reset();
    void SetResourceName(const char* name) { m_resourceName = name; }
    void SetResID(int16_t id) { mResID = id; }

    // The definition held, a null view when none.
    ObjDefinition GetData() const { return mpData; }
    // The block an owned copy was taken from, so that its pointer fields
    // resolve as the original's do; the copy's owner keeps the block alive.
    void SetSourceBlock(const ELoadedBlock& block) { m_sourceBlock = block; }
    // The definition's drawable data: resolved in its own block, or in the
    // source block for a copy; a null view when neither holds it.
    ResData GetResData() const;
    int16_t GetResID() const { return mResID; }
    bool OwnsData() const { return mbOwnData; }

private:
    BString m_resourceName;
    int16_t mResID = 0;
    bool mbOwnData = false;
    ObjDefinition mpData;
    ObjDefinitionRecord* m_pOwnedData = nullptr;
    ELoadedBlock m_sourceBlock;
};
