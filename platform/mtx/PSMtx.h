// The console's 4x4 matrix product, as plain single-precision arithmetic.
// Matrices are 16 floats stored row after row; EMat4 passes its elements.
#pragma once

// ab = a x b (row i of ab is row i of a times b). ab may be a or b.
void PSMTX44Concat(const float* a, const float* b, float* ab);
