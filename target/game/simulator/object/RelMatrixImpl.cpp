#include "target/game/simulator/object/RelMatrixImpl.h"

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconContainerStream.h"

#include <algorithm>
#include <new>

RelMatrixImpl::~RelMatrixImpl() { Clear(); }

RelArray* RelMatrixImpl::Find(int32_t key) const
{
    for (RelArray* const a : m_pArray)
        if (a->key == key) return a;
    return nullptr;
}

void RelMatrixImpl::CopyTo(RelMatrix& other) const
{
    for (const RelArray* const a : m_pArray) {
        other.SetArraySize(a->key, a->Size());
        for (int32_t i = 0; i < a->Size(); ++i) other.SetValue(a->key, i, a->values[size_t(i)].n);
    }
}

int32_t RelMatrixImpl::GetArraySize(int32_t key) const
{
    const RelArray* const a = Find(key);
    return a ? a->Size() : 0;
}

void RelMatrixImpl::SetArraySize(int32_t key, int32_t n)
{
    if (n < 0) return;
    RelArray* a = Find(key);
    if (!a) {
        a = new (std::nothrow) RelArray(key);
        if (!a) return;
        m_pArray.push_back(a);
    }
    a->Resize(n);
}

void RelMatrixImpl::RemoveArray(int32_t key)
{
    const auto it = std::find_if(m_pArray.begin(), m_pArray.end(),
                                 [key](const RelArray* a) { return a->key == key; });
    if (it == m_pArray.end()) return;
    delete *it;
    m_pArray.erase(it);
}

void RelMatrixImpl::Clear()
{
    while (!m_pArray.empty()) {
        delete m_pArray.back();
        m_pArray.pop_back();
    }
}

int32_t RelMatrixImpl::GetValue(int32_t key, int32_t index) const
{
    const RelArray* const a = Find(key);
    return a && index >= 0 && index < a->Size() ? a->values[size_t(index)].n : 0;
}

void RelMatrixImpl::SetValue(int32_t key, int32_t index, int32_t value)
{
    // index + 1 must not wrap below zero.
    if (index < 0 || index == INT32_MAX) return;
    if (GetArraySize(key) <= index) SetArraySize(key, index + 1);
    RelArray* const a = Find(key);
    if (a && index < a->Size()) a->values[size_t(index)].n = value;
}

int32_t RelMatrixImpl::GetNthKey(int32_t i) const
{
    return i >= 0 && i < CountKeys() ? m_pArray[size_t(i)]->key : 0;
}

void RelMatrixImpl::ReadOldLayout(ReconBuffer* rb, int32_t count, int32_t version)
{
    Clear();
    // Every array costs at least its count word, so more arrays than bits
    // left is a bad record, not a reason to allocate.
    if (count > rb->BitsLeft()) return rb->SetFailed();
    for (int32_t i = 0; i < count && !rb->Failed(); ++i) {
        RelArray* const a = new (std::nothrow) RelArray;
        if (!a) return rb->SetFailed();
        a->DoStream(rb, version);
        m_pArray.push_back(a);
    }
}

void RelMatrixImpl::DoStream(ReconBuffer* rb, int32_t version)
{
    int32_t marker = -1;
    rb->Recon32(&marker, 1);
    if (rb->IsReading() && marker >= 0) return ReadOldLayout(rb, marker, version);
    // Only versions 79 to 83 carry the spare word. Writing it for every
    // version below 84 would put a word before the arrays that a reader of
    // a version below 79 takes for their count.
    if (version >= 79 && version <= 83) {
        int32_t spare = 0;
        rb->Recon32(&spare, 1);
    }
    DoPtrVectorStream(m_pArray, rb, version);
    if (!rb->IsReading()) return;
    m_pArray.erase(std::remove(m_pArray.begin(), m_pArray.end(), nullptr), m_pArray.end());
}
