/*
 * Keeps a curve as points in rising x and evaluates it by linear interpolation. SetMaxPoints has
 * to give room before AddPoint or AddPointsFromText can store anything. Each stored point
 * refreshes the reciprocals of the gaps, which GetValue multiplies by instead of dividing.
 */
#include "target/game/simulator/object/PiecewiseFn.h"

#include "common/base/stdio/Sscanf.h"

#include <cstddef>
#include <cstring>

namespace {

// The group buffer the curve text was written against; longer groups are
// skipped rather than copied past its end.
constexpr size_t kGroupBufferSize = 256;

}  // namespace

PiecewiseFn::~PiecewiseFn()
{
    delete[] fPoints;
    delete[] fReciprocals;
}

void PiecewiseFn::SetMaxPoints(int32_t n)
{
    delete[] fPoints;
    delete[] fReciprocals;
    fPoints = nullptr;
    fReciprocals = nullptr;
    fNumPoints = 0;
    fMaxPoints = 0;
    if (n <= 0) return;
    fPoints = new PiecewisePt[size_t(n)];
    // n points have n - 1 gaps between them, so a single point needs no reciprocals.
    if (n > 1) fReciprocals = new float[size_t(n - 1)];
    fMaxPoints = n;
}

void PiecewiseFn::AddPoint(const PiecewisePt& p)
{
    if (fNumPoints >= fMaxPoints) return;
    int32_t at = fNumPoints;
    for (int32_t i = 0; i < fNumPoints; ++i) {
        // Refusing an equal x also keeps UpdateReciprocals from dividing by a zero gap.
        if (fPoints[i].fX == p.fX) return;
        if (fPoints[i].fX > p.fX) {
            at = i;
            break;
        }
    }
    for (int32_t i = fNumPoints; i > at; --i) fPoints[i] = fPoints[i - 1];
    fPoints[at] = p;
    ++fNumPoints;
    UpdateReciprocals();
}

void PiecewiseFn::AddPointsFromText(const char* text)
{
    if (!text) return;
    const char* cursor = text;
    for (;;) {
        const char* const open = std::strchr(cursor, '(');
        if (!open) return;
        const char* const close = std::strchr(open, ')');
        if (!close) return;
        // Moved past the group before any check, so a skipped group cannot be found again.
        cursor = close + 1;
        const size_t length = size_t(close - open) + 1;
        // The longest group copied has 255 characters, leaving one place for the terminator.
        if (length >= kGroupBufferSize) continue;
        char group[kGroupBufferSize];
        std::memcpy(group, open, length);
        group[length] = '\0';
        int x = 0;
        int y = 0;
        if (Sscanf(group, "(%d;%d)", &x, &y) == 2) AddPoint(PiecewisePt{float(x), float(y)});
    }
}

float PiecewiseFn::GetValue(float x) const
{
    const int32_t n = fNumPoints;
    if (n == 0) return 0.0f;
    int32_t i = n - 1;
    while (i >= 0 && !(fPoints[i].fX < x)) --i;
    // Both end cases return before a reciprocal is read, so a single point works without that
    // array.
    if (i == n - 1) return fPoints[n - 1].fY;
    if (i < 0) return fPoints[0].fY;
    const PiecewisePt& a = fPoints[i];
    const PiecewisePt& b = fPoints[i + 1];
    // With the points (0;20) and (100;100), x = 50 gives 20 + 50 * 0.01 * 80 = 60.
    return a.fY + (x - a.fX) * fReciprocals[i] * (b.fY - a.fY);
}

void PiecewiseFn::UpdateReciprocals()
{
    for (int32_t i = 0; i + 1 < fNumPoints; ++i) fReciprocals[i] = 1.0f / (fPoints[i + 1].fX - fPoints[i].fX);
}
