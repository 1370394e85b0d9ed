// How the hub reads its quick-data tables: a table is taken only when its
// stored rows are at least as long as the layout the reader declares, so no
// field is read past a row of a short table; and a localised text becomes
// the hub's 16-bit string, empty when the text does not resolve.
#pragma once

#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/utility/BString2.h"

template <class Row>
bool FindHubTable(const ERQuickdata* data, const char* table, ERQTable<Row>* pRows)
{
    return data && data->GetTable(table, pRows) && pRows->GetRowSize() >= Row::kStoredSize;
}

// The row named name; false for a null name or none.
template <class Row>
bool FindHubRow(const ERQuickdata* data, const char* table, const char* name, Row* pRow)
{
    ERQTable<Row> rows;
    return name && FindHubTable(data, table, &rows) && ERQuickdata::GetRow(rows, name, pRow);
}

// The first row, a null view without one.
template <class Row>
Row FirstHubRow(const ERQuickdata* data, const char* table)
{
    ERQTable<Row> rows;
    return FindHubTable(data, table, &rows) ? rows.GetRow(0) : Row();
}

inline BString2 HubText(const ELocString& text)
{
    const char16_t* const chars = text.c_str();
    return chars ? BString2(chars) : BString2();
}
