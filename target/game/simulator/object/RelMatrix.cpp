#include "target/game/simulator/object/RelMatrix.h"

#include "target/game/simulator/core/ReconBuffer.h"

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

void RelMatrix::RemoveArray(int32_t key)
{
    const int32_t k = Find(key);
    if (k < 0) return;
    for (int32_t i = k + 1; i < m_NumKeys; ++i) {
        m_Keys[i - 1] = m_Keys[i];
        for (int32_t v = 0; v < kMaxValues; ++v) m_Values[i - 1][v] = m_Values[i][v];
    }
    --m_NumKeys;
}

void RelMatrix::DoStream(ReconBuffer* r, int32_t)
{
    int32_t count = m_NumKeys;
    r->Recon32(&count, 1);
    if (r->IsReading()) {
        if (count < 0 || count > kMaxKeys) {
            m_NumKeys = 0;
            return r->SetFailed();
        }
        m_NumKeys = count;
    }
    for (int32_t k = 0; k < m_NumKeys; ++k) {
        r->Recon32(&m_Keys[k], 1);
        r->Recon16(m_Values[k], kMaxValues);
    }
}
