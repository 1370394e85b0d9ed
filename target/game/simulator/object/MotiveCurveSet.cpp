/*
 * Fills curves from string text and gives the table variant its heap storage, which is sized once
 * at construction and can then be reloaded, each load replacing the earlier points.
 */
#include "target/game/simulator/object/MotiveCurveSet.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/objectdata/StringSet.h"

#include <cstddef>

void MotiveCurveSet::LoadFromFile(uint32_t fileID, int16_t id)
{
    const ConsoleAutoRefCount<StringSet> strings(StringSet::CreateInstance());
    if (strings) strings->LoadRes(fileID, id);
    for (int32_t i = 1; i <= fNumCurves; ++i) {
        MotiveCurve& curve = fCurves[i - 1];
        curve.Reset();
        const char* const text = strings ? strings->GetString(i, 0) : nullptr;
        if (text) curve.AddPointsFromText(text);
    }
}

MotiveCurveTable::MotiveCurveTable(int32_t n, int32_t m) : MotiveCurveSet(nullptr, n > 0 ? n : 0)
{
    // A count of zero or less, such as -3, becomes 0 and leaves the array null, which delete[]
    // accepts.
    if (fNumCurves == 0) return;
    fCurves = new MotiveCurve[size_t(fNumCurves)];
    for (int32_t i = 0; i < fNumCurves; ++i) {
        fCurves[i].SetMotive(i);
        fCurves[i].SetMaxPoints(m);
    }
}

MotiveCurveTable::~MotiveCurveTable()
{
    delete[] fCurves;
}
