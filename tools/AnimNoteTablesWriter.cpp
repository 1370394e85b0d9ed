/*
 * Turns lists of named records into database tables. One template serves all four lists, since
 * they differ just in row layout and table name; rows are added in list order.
 */
#include "tools/AnimNoteTablesWriter.h"

namespace {

template <class Layout>
void AddNamedTable(QuickdataImageBuilder& b, const char* name, const std::vector<NamedRow<Layout>>& rows)
{
    // This test has to come before AddTable, or an empty list would leave a table with no rows
    // behind.
    if (rows.empty()) return;
    const uint32_t table = b.AddTable<Layout>(name, true);
    for (const NamedRow<Layout>& row : rows) b.AddRow(table, row.name, row.record);
}

}  // namespace

TStoredRecord<RumbleDataElementLayout> MakeRumbleRow(uint16_t largeMotorSpeed, float duration)
{
    using L = RumbleDataElementLayout;
    TStoredRecord<L> r;
    r.Set<L::LargeMotorSpeed>(largeMotorSpeed);
    r.Set<L::Duration>(duration);
    return r;
}

void AddAnimNoteTables(QuickdataImageBuilder& b, const AnimNoteTables& tables)
{
    AddNamedTable(b, "RumbleDataElement", tables.rumble);
    AddNamedTable(b, "FrameEffectsBloomDataElement", tables.bloom);
    AddNamedTable(b, "FrameEffectsMotionBlurDataElement", tables.motionBlur);
    AddNamedTable(b, "FrameEffectsDepthOfFieldDataElement", tables.depthOfField);
}
