// In-place inverse of a general n x n matrix, for the few callers whose
// matrices are not affine 4x4 transforms (EMat4::Invert covers those).
#pragma once

// Inverts the n x n matrix whose rows are rows[0] .. rows[n - 1], by
// Gauss-Jordan elimination with full pivoting. Returns 1 on success; 0 when
// the matrix is singular (it is then partly reduced and must be discarded) or
// when n is outside 1..256 (the matrix is then untouched).
int MatrixInvert(float** rows, int n);
