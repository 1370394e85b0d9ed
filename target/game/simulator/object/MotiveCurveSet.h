// Motive curves: piecewise-linear weights, one per motive, that turn a
// motive value into how good it feels. MotiveCurveSet is a view over an
// array of curves that a derived class owns: inline (MotiveCurveArray, the
// person's effects and mood weights) or on the heap (MotiveCurveTable, the
// display's curve table). Curves are loaded from a string set, string i + 1
// holding curve i.
#pragma once

#include "target/game/simulator/object/PiecewiseFn.h"

#include <cstdint>

class MotiveCurve : public PiecewiseFn {
public:
    void SetMotive(int32_t motive) { fMotive = motive; }
    int32_t GetMotive() const { return fMotive; }

private:
    int32_t fMotive = -1;
};

// The motive each curve position stands for: energy, comfort, hunger,
// bladder, hygiene, social, fun, room, 10, 12 and, for eleven curves, mood.
inline constexpr int32_t kNumMotiveCurveMap = 11;
inline constexpr int32_t sMotiveCurveMap[kNumMotiveCurveMap] = {5, 6, 7, 9, 8, 14, 15, 13, 10, 12, 3};

class MotiveCurveSet {
public:
    MotiveCurveSet(const MotiveCurveSet&) = delete;
    MotiveCurveSet& operator=(const MotiveCurveSet&) = delete;

    MotiveCurve* begin() { return fCurves; }
    MotiveCurve* end() { return fCurves + fNumCurves; }
    const MotiveCurve* begin() const { return fCurves; }
    const MotiveCurve* end() const { return fCurves + fNumCurves; }
    int32_t size() const { return fNumCurves; }
    MotiveCurve& operator[](int32_t i) { return fCurves[i]; }
    const MotiveCurve& operator[](int32_t i) const { return fCurves[i]; }

    // Every curve is emptied, then refilled from its string when the set has
    // one; a missing set or string leaves curves empty (0 everywhere).
    void LoadFromFile(uint32_t fileID, int16_t id);

protected:
    MotiveCurveSet(MotiveCurve* curves, int32_t count) : fCurves(curves), fNumCurves(count) {}
    ~MotiveCurveSet() = default;

    MotiveCurve* fCurves;
    int32_t fNumCurves;
};

// N curves held inline; curve i gets motive sMotiveCurveMap[i] and room for
// maxPoints points.
template <int32_t N>
class MotiveCurveArray : public MotiveCurveSet {
    static_assert(N > 0 && N <= kNumMotiveCurveMap);

public:
    explicit MotiveCurveArray(int32_t maxPoints) : MotiveCurveSet(fCurveArray, N)
    {
        for (int32_t i = 0; i < N; ++i) {
            fCurveArray[i].SetMotive(sMotiveCurveMap[i]);
            fCurveArray[i].SetMaxPoints(maxPoints);
        }
    }

protected:
    MotiveCurve fCurveArray[N];
};

// n curves on the heap, curve i for motive i with room for m points.
class MotiveCurveTable : public MotiveCurveSet {
public:
    MotiveCurveTable(int32_t n, int32_t m);
    ~MotiveCurveTable();
};
