#include "common/base/core/MatrixInvert.h"

#include <cmath>
#include <utility>

namespace {

constexpr int kMaxOrder = 256;

struct Pivot {
    int row = -1;
    int col = -1;
};

// The largest element, by magnitude, among rows and columns not yet pivoted;
// a later element replaces an equal earlier one. row stays -1 when the search
// found nothing it could compare (every candidate NaN), or when a column has
// been pivoted twice (the singular case).
Pivot FindPivot(float** a, int n, const int* mark)
{
    Pivot p;
    float big = 0.0f;
    for (int j = 0; j < n; ++j) {
        if (mark[j] == 0) continue;
        for (int k = 0; k < n; ++k) {
            if (mark[k] == -1) {
                const float v = std::fabs(a[j][k]);
                if (v >= big) {
                    big = v;
                    p = {j, k};
                }
            } else if (mark[k] > 0) {
                return {};
            }
        }
    }
    return p;
}

void SwapRows(float** a, int n, int r0, int r1)
{
    for (int l = 0; l < n; ++l) {
        std::swap(a[r0][l], a[r1][l]);
    }
}

} // namespace

int MatrixInvert(float** a, int n)
{
    if (n < 1 || n > kMaxOrder) return 0;

    int mark[kMaxOrder];
    int pivotRow[kMaxOrder];
    int pivotCol[kMaxOrder];
    for (int j = 0; j < n; ++j) {
        mark[j] = -1;
    }

    for (int i = 0; i < n; ++i) {
        const Pivot p = FindPivot(a, n, mark);
        if (p.row < 0) return 0;
        const int col = p.col;
        ++mark[col];
        if (p.row != col) SwapRows(a, n, p.row, col);
        pivotRow[i] = p.row;
        pivotCol[i] = col;

        float* pivot = a[col];
        if (pivot[col] == 0.0f) return 0;
        const float inv = 1.0f / pivot[col];
        pivot[col] = 1.0f;
        for (int l = 0; l < n; ++l) {
            pivot[l] *= inv;
        }

        for (int r = 0; r < n; ++r) {
            if (r == col) continue;
            float* row = a[r];
            const float f = row[col];
            row[col] = 0.0f;
            for (int l = 0; l < n; ++l) {
                row[l] -= pivot[l] * f;
            }
        }
    }

    for (int i = n - 1; i >= 0; --i) {
        if (pivotRow[i] == pivotCol[i]) continue;
        for (int r = 0; r < n; ++r) {
            std::swap(a[r][pivotRow[i]], a[r][pivotCol[i]]);
        }
    }
    return 1;
}
