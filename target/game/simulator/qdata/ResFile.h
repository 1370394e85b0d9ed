// ResFile: one row of the object-data image's "ResFile" table, the record
// that describes one data file of the object database (its row index is the
// file's namespace). Most fields are VECTORs of tables sorted by resID that
// the object-data providers search with FindRes; semiGlobFile addresses the
// file's semi-global ResFile row and pNPCBodyType names a "Vok::NPC" row.
// Declared once for the readers and the image writer in tools/. The VECTORs
// whose element rows belong to later kinds (animation, property and
// catalogue tables) are read by their owners through Vector<>.
#pragma once

#include "common/base/core/StoredView.h"
#include "target/game/simulator/qdata/ConstantsRecords.h"
#include "target/game/simulator/qdata/ObjDefinition.h"
#include "target/game/simulator/qdata/ObjFnData.h"
#include "target/game/simulator/qdata/ObjectTables.h"
#include "target/game/simulator/qdata/SlotDescList.h"
#include "target/game/simulator/qdata/SndInfo.h"
#include "target/game/simulator/qdata/StringSetRecords.h"
#include "target/game/simulator/qdata/TreeTableRecords.h"

#include <cstdint>

struct ResFileLayout {
    enum Field : uint32_t {
        objDefinition, animTables, propTables, treeSetId, stringSet, locStringSet, FWAV, catalog, BCON, TTAB, SLOT,
        OBJf, FCNS, semiGlobFile, pNPCBodyType, uAnimMemCost, uPropMemCost, datasetID_unused
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 72;
    // Strides of the element rows the later kinds declare.
    static constexpr uint32_t kAnimRefTableSize = AnimRefTableLayout::kStoredSize;
    static constexpr uint32_t kPropRefTableSize = PropRefTableLayout::kStoredSize;
    static constexpr uint32_t kCatalogDataSize = CatalogDataLayout::kStoredSize;
    static constexpr uint32_t kSlotDescListSize = SlotDescListLayout::kStoredSize;
    static constexpr EStoredField kFields[] = {
        StoredVector(objDefinition, "objDefinition", 0, 4),
        StoredVector(animTables, "animTables", 4, kAnimRefTableSize),
        StoredVector(propTables, "propTables", 8, kPropRefTableSize),
        StoredScalar<uint32_t>(treeSetId, "treeSetId", 12),
        StoredVector(stringSet, "stringSet", 16, AStringSetLayout::kStoredSize),
        StoredVector(locStringSet, "locStringSet", 20, WStringSetLayout::kStoredSize),
        StoredVector(FWAV, "FWAV", 24, SndInfoLayout::kStoredSize),
        StoredVector(catalog, "catalog", 28, kCatalogDataSize),
        StoredVector(BCON, "BCON", 32, BehaviorConstantsLayout::kStoredSize),
        StoredVector(TTAB, "TTAB", 36, TreeTableLayout::kStoredSize),
        StoredVector(SLOT, "SLOT", 40, kSlotDescListSize),
        StoredVector(OBJf, "OBJf", 44, ObjFnDataLayout::kStoredSize),
        StoredVector(FCNS, "FCNS", 48, FloatConstantsDataLayout::kStoredSize),
        StoredPointer(semiGlobFile, "semiGlobFile", 52),
        StoredPointer(pNPCBodyType, "pNPCBodyType", 56),
        StoredScalar<uint32_t>(uAnimMemCost, "uAnimMemCost", 60),
        StoredScalar<uint32_t>(uPropMemCost, "uPropMemCost", 64),
        StoredScalar<uint32_t>(datasetID_unused, "datasetID_unused", 68),
    };
};
static_assert(StoredRecordIsSound<ResFileLayout>());

class ResFile : public TStoredView<ResFileLayout> {
public:
    using TStoredView::TStoredView;

    VECTOR<TStoredPointer<ObjDefinition>> objDefinition() const
    {
        return Vector<TStoredPointer<ObjDefinition>, Layout::objDefinition>();
    }
    VECTOR<AnimRefTable> animTables() const { return Vector<AnimRefTable, Layout::animTables>(); }
    VECTOR<PropRefTable> propTables() const { return Vector<PropRefTable, Layout::propTables>(); }
    VECTOR<CatalogData> catalog() const { return Vector<CatalogData, Layout::catalog>(); }
    uint32_t treeSetId() const { return Get<Layout::treeSetId>(); }
    VECTOR<AStringSet> stringSet() const { return Vector<AStringSet, Layout::stringSet>(); }
    VECTOR<WStringSet> locStringSet() const { return Vector<WStringSet, Layout::locStringSet>(); }
    VECTOR<SndInfo> FWAV() const { return Vector<SndInfo, Layout::FWAV>(); }
    VECTOR<BehaviorConstants> BCON() const { return Vector<BehaviorConstants, Layout::BCON>(); }
    VECTOR<TreeTable> TTAB() const { return Vector<TreeTable, Layout::TTAB>(); }
    VECTOR<SlotDescList> SLOT() const { return Vector<SlotDescList, Layout::SLOT>(); }
    VECTOR<ObjFnData> OBJf() const { return Vector<ObjFnData, Layout::OBJf>(); }
    VECTOR<FloatConstantsData> FCNS() const { return Vector<FloatConstantsData, Layout::FCNS>(); }
    ResFile semiGlobFile() const { return Record<ResFile, Layout::semiGlobFile>(); }
    const char* pNPCBodyType() const { return String<Layout::pNPCBodyType>(); }
    uint32_t uAnimMemCost() const { return Get<Layout::uAnimMemCost>(); }
    uint32_t uPropMemCost() const { return Get<Layout::uPropMemCost>(); }
};

// A row of the "GlobalResFile" table: the ResFile row of one of the files
// every type shares ("global", the template person, the template pet).
struct GlobalResFileLayout {
    enum Field : uint32_t { pResFile };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredPointer(pResFile, "pResFile", 0)};
};
static_assert(StoredRecordIsSound<GlobalResFileLayout>());

class GlobalResFile : public TStoredView<GlobalResFileLayout> {
public:
    using TStoredView::TStoredView;
    ResFile pResFile() const { return Record<ResFile, Layout::pResFile>(); }
};
