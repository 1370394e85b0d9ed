#include "platform/mtx/PSMtx.h"

void PSMTX44Concat(const float* a, const float* b, float* ab)
{
    float out[16];
    for (int i = 0; i < 4; ++i) {
        const float* row = a + 4 * i;
        for (int j = 0; j < 4; ++j) {
            out[4 * i + j] = row[0] * b[j] + row[1] * b[4 + j] + row[2] * b[8 + j] + row[3] * b[12 + j];
        }
    }
    for (int k = 0; k < 16; ++k) {
        ab[k] = out[k];
    }
}
