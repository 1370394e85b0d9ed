/*
 * Packs sprite rows and counter models into stored records and adds them as tables to a quick-data
 * image. Data that lives outside a row is added separately and linked through the row's reference,
 * so the row has to be added first.
 */
#include "tools/SpriteTablesWriter.h"

#include "target/game/hub/SpriteTables.h"

#include <vector>

void AddSpriteIdToResIdTable(QuickdataImageBuilder& b, const std::vector<SpriteIdEntry>& rows)
{
    using L = SpriteIdToResIdNodeLayout;
    using P = SpritePropertiesLayout;
    const uint32_t table = b.AddTable<L>("SpriteIdToResIdNode", false);
    for (const SpriteIdEntry& e : rows) {
        TStoredRecord<L> record;
        record.Set<L::resID>(e.resID);
        record.Set<L::shaderID>(e.shaderID);
        const QuickdataRef row = b.AddRow(table, "", record);
        // A row without properties never has its m_pProps field set.
        if (!e.props) continue;
        TStoredRecord<P> props;
        props.Set<P::width>((*e.props)[0]);
        props.Set<P::height>((*e.props)[1]);
        props.Set<P::xpos>((*e.props)[2]);
        props.Set<P::ypos>((*e.props)[3]);
        props.Set<P::zpos>((*e.props)[4]);
        b.SetField<L, L::m_pProps>(row, b.AddBlob(std::vector<uint8_t>(props.Bytes(), props.Bytes() + P::kStoredSize)));
    }
}

void AddCounterModelTable(QuickdataImageBuilder& b, const std::vector<CounterModelEntry>& counters)
{
    using N = ECntrMdlLkupNodeLayout;
    using L = ECntrMdlLkupTableLayout;
    // The nodes are packed back to back, and AddVector receives their count separately: three
    // counters give three times kStoredSize bytes.
    std::vector<uint8_t> bytes;
    for (const CounterModelEntry& e : counters) {
        TStoredRecord<N> node;
        node.Set<N::defaultID>(e.defaultID);
        node.Set<N::counterTopID>(e.counterTopID);
        node.Set<N::counterBaseID>(e.counterBaseID);
        node.Set<N::counterCornerID>(e.counterCornerID);
        bytes.insert(bytes.end(), node.Bytes(), node.Bytes() + N::kStoredSize);
    }
    const uint32_t table = b.AddTable<L>("ECntrMdlLkupTable", false);
    // The row is added even when there are no counters; its vector then has a count of zero.
    const QuickdataRef row = b.AddRow(table, "", TStoredRecord<L>());
    b.SetField<L, L::vCounters>(row, b.AddVector(uint32_t(counters.size()), bytes));
}
