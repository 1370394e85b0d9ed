/*
 * Turns the three tile lists into one-row tables of a quickdata image. For each list,
 * AddTileEntries stores the entries as blobs and returns their places, and AddSetTable then adds
 * the table and a row pointing at those places. The entry kinds differ only in the fields their
 * fill function copies.
 */
#include "tools/TileSetsWriter.h"

#include "target/game/hub/TileSets.h"
#include "tools/QuickdataRecords.h"

namespace {

// Each entry as a blob with its name, or a null place for an absent one.
template <class Layout, auto NameField, class Entry, class Fill>
std::vector<QuickdataRef> AddTileEntries(QuickdataImageBuilder& b, const std::vector<std::optional<Entry>>& entries,
                                         Fill fill)
{
    std::vector<QuickdataRef> places;
    for (const std::optional<Entry>& e : entries) {
        if (!e) {
            // Keeps the later entries at their own index: a list of A, absent, B gives three
            // places with B still at index 2.
            places.push_back({});
            continue;
        }
        TStoredRecord<Layout> record;
        fill(record, *e);
        // The blob goes in first because the name's pointer is set inside it, at the place
        // returned here. An empty name adds no text and sets no pointer.
        const QuickdataRef place = AddRecordBlob(b, record);
        if (!e->name.empty())
            b.SetPointer(place.At(kStoredFieldOf<Layout, NameField>.offset), AddLanguage0Text(b, e->name));
        places.push_back(place);
    }
    return places;
}

// The set's table of one row whose list points at the places.
void AddSetTable(QuickdataImageBuilder& b, const std::string& name, const std::vector<QuickdataRef>& places)
{
    using S = TileSetLayout;
    const uint32_t table = b.AddTable<S>(name, false);
    const QuickdataRef row = b.AddRow(table, "", TStoredRecord<S>());
    // Makes one pointer per place, null ones included, so the list is as long as the entries
    // given.
    b.SetField<S, S::entries>(row, AddPointers(b, places.size(), [&](size_t i) { return places[i]; }));
}

}  // namespace

// The fill functions leave out the name, which is a pointer in the stored record and is set by
// AddTileEntries.
void AddTileSetTables(QuickdataImageBuilder& b, const TileSetsData& sets)
{
    using W = WallTileLayout;
    AddSetTable(b, "WallSet",
                AddTileEntries<W, W::name>(b, sets.walls, [](TStoredRecord<W>& r, const WallTileEntry& e) {
                    r.Set<W::cost>(e.cost);
                    r.Set<W::shaderID>(e.shaderID);
                    r.Set<W::category>(e.category);
                    r.Set<W::displayInCatalog>(e.displayInCatalog ? 1 : 0);
                    r.Set<W::cultureFlags>(e.cultureFlags);
                }));
    using F = FloorTileLayout;
    AddSetTable(b, "FloorSet",
                AddTileEntries<F, F::name>(b, sets.floors, [](TStoredRecord<F>& r, const FloorTileEntry& e) {
                    r.Set<F::cost>(e.cost);
                    r.Set<F::sound>(e.sound);
                    r.Set<F::shaderID>(e.shaderID);
                    r.Set<F::category>(e.category);
                    r.Set<F::displayInCatalog>(e.displayInCatalog ? 1 : 0);
                    r.Set<F::cultureFlags>(e.cultureFlags);
                }));
    using D = FenceDataLayout;
    AddSetTable(b, "FenceSet",
                AddTileEntries<D, D::name>(b, sets.fences, [](TStoredRecord<D>& r, const FenceDataEntry& e) {
                    r.Set<D::shaderID>(e.shaderID);
                    r.Set<D::cost>(e.cost);
                    r.Set<D::type>(e.type);
                    r.Set<D::cultureFlags>(e.cultureFlags);
                }));
}
