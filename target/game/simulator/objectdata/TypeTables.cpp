/*
 * Finds a table or catalogue entry by id in a file row and keeps a view of it, or its texts, for
 * later look-ups. The two indexed tables reach the row through a namespace id, the catalogue
 * through a selector. Load has to succeed before the getters answer anything but zero, null or
 * unset values. Only the animation table also builds an array of its own, so that it can hand out
 * pointers.
 */
#include "target/game/simulator/objectdata/TypeTables.h"

#include "common/base/core/Array.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"

#include <new>

namespace {

ResFile FileRowOf(uint32_t namespaceID)
{
    const iResFile* const file = GetNamespaceFile(namespaceID);
    return file ? file->GetResFileData() : ResFile();
}

class PropTableImpl : public PropTable {
public:
    int32_t Load(uint32_t namespaceID, int16_t id) override
    {
        const ResFile row = FileRowOf(namespaceID);
        // Assigned on failure too: a missing row or id leaves a null view, so a table loaded
        // before is dropped, not kept.
        fTable = row ? FindRes(row.propTables(), id) : PropRefTable();
        return fTable ? 0 : -1;
    }
    int16_t GetID() const override { return fTable ? fTable.resID() : int16_t(0); }
    PropRef GetEntry(int32_t i) const override
    {
        if (!fTable || i < 0 || i >= CountEntries()) return PropRef();
        return fTable.propRefs()[uint32_t(i)];
    }
    int32_t CountEntries() const override { return fTable ? int32_t(fTable.propRefs().size()) : 0; }

private:
    PropRefTable fTable;
};

class AnimTableImpl : public AnimTable {
public:
    int32_t Load(uint32_t namespaceID, int16_t id) override
    {
        const ResFile row = FileRowOf(namespaceID);
        fTable = row ? FindRes(row.animTables(), id) : AnimRefTable();
        // Pointers from GetRef are not valid past this point: a second Load empties the array even
        // when it then fails.
        fRefs.RemoveAll();
        if (!fTable) return -1;
        const int32_t count = CountEntries();
        fRefs.SetSize(count, 0);
        // Without memory for the copies the entries read as none.
        if (fRefs.GetSize() != count) fRefs.RemoveAll();
        for (int32_t i = 0; i < fRefs.GetSize(); ++i) {
            // A null entry still takes its place, with id 0, so index i means the same in fRefs
            // and in the stored list.
            const AnimRecord record = GetEntry(i);
            fRefs[i] = AnimRef{record ? record.id() : 0u};
        }
        return 0;
    }
    int16_t GetID() const override { return fTable ? fTable.resID() : int16_t(0); }
    AnimRecord GetEntry(int32_t i) const override
    {
        if (!fTable || i < 0 || i >= CountEntries()) return AnimRecord();
        return fTable.animNames()[uint32_t(i)];
    }
    const AnimRef* GetRef(int32_t i) const override
    {
        // Bounded by the copies, since fRefs can be empty after a Load that returned 0; the
        // GetEntry test hides the id 0 placeholders.
        if (i < 0 || i >= fRefs.GetSize() || !GetEntry(i)) return nullptr;
        return &fRefs[i];
    }
    int32_t CountEntries() const override { return fTable ? int32_t(fTable.animNames().size()) : 0; }

private:
    AnimRefTable fTable;
    TArray<AnimRef> fRefs;
};

class CatalogResourceImpl : public CatalogResource {
public:
    int32_t Load(ObjSelector* sel, int16_t id, bool) override
    {
        const ResFile row = sel ? sel->GetResFileData() : ResFile();
        const CatalogData found = row ? FindRes(row.catalog(), id) : CatalogData();
        if (!found) return -1;
        // Reached only on success, so a failed Load leaves the earlier texts in place.
        fName = found.name();
        fDesc = found.description();
        fShortName = found.shortName();
        return 0;
    }
    ELocString GetName() const override { return fName; }
    ELocString GetDescription() const override { return fDesc; }
    ELocString GetShortName() const override { return fShortName; }

private:
    ELocString fName;
    ELocString fDesc;
    ELocString fShortName;
};

}  // namespace

PropTable* PropTable::CreateInstance() { return new (std::nothrow) PropTableImpl; }
AnimTable* AnimTable::CreateInstance() { return new (std::nothrow) AnimTableImpl; }
CatalogResource* CatalogResource::CreateInstance() { return new (std::nothrow) CatalogResourceImpl; }
