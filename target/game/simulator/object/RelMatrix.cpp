#include "target/game/simulator/object/RelMatrix.h"

#include <new>

RelMatrix* RelMatrix::CreateInstance() { return new (std::nothrow) RelMatrix; }
void RelMatrix::DestroyInstance(RelMatrix* m) { delete m; }

int32_t RelMatrix::Find(int32_t key) const
{
    for (int32_t i = 0; i < m_NumKeys; ++i)
        if (m_Keys[i] == key) return i;
    return -1;
}

int32_t RelMatrix::GetValue(int32_t key, int32_t index) const
{
    const int32_t k = Find(key);
    return k < 0 || index < 0 || index >= kMaxValues ? 0 : m_Values[k][index];
}

bool RelMatrix::SetValue(int32_t key, int32_t index, int16_t value)
{
    if (index < 0 || index >= kMaxValues) return false;
    int32_t k = Find(key);
    if (k < 0) {
        if (m_NumKeys >= kMaxKeys) return false;
        k = m_NumKeys++;
        m_Keys[k] = key;
    }
    m_Values[k][index] = value;
    return true;
}
