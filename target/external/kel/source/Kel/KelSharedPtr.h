// An intrusive counted pointer: the pointee derives from
// KelSharedPtrRefCount, every non-null pointer holds one count, and the
// pointee is deleted as the last one lets go. Pointers compare by address.
#pragma once

#include <cstdint>
#include <utility>

class KelSharedPtrRefCount {
public:
    int32_t GetRefCount() const { return mRefCount; }

protected:
    KelSharedPtrRefCount() = default;
    ~KelSharedPtrRefCount() = default;
    KelSharedPtrRefCount(const KelSharedPtrRefCount&) = delete;
    KelSharedPtrRefCount& operator=(const KelSharedPtrRefCount&) = delete;

private:
    template <class T>
    friend class KelSharedPtr;
    int32_t mRefCount = 0;
};

template <class T>
class KelSharedPtr {
public:
    KelSharedPtr() = default;
    KelSharedPtr(std::nullptr_t) {}
    explicit KelSharedPtr(T* p) : pData(p) { AddRef(); }
    KelSharedPtr(const KelSharedPtr& other) : pData(other.pData) { AddRef(); }
    KelSharedPtr(KelSharedPtr&& other) noexcept : pData(std::exchange(other.pData, nullptr)) {}
    ~KelSharedPtr() { Dispose(); }

    KelSharedPtr& operator=(const KelSharedPtr& other)
    {
        // The count goes up first, so that assigning a pointer to itself keeps its pointee.
        T* const p = other.pData;
        if (p != nullptr) ++p->mRefCount;
        Dispose();
        pData = p;
        return *this;
    }
    KelSharedPtr& operator=(KelSharedPtr&& other) noexcept
    {
        if (this != &other) {
            Dispose();
            pData = std::exchange(other.pData, nullptr);
        }
        return *this;
    }

    T* get() const { return pData; }
    T* operator->() const { return pData; }
    T& operator*() const { return *pData; }
    explicit operator bool() const { return pData != nullptr; }
    friend bool operator==(const KelSharedPtr& a, const KelSharedPtr& b) { return a.pData == b.pData; }
    friend bool operator==(const KelSharedPtr& a, std::nullptr_t) { return a.pData == nullptr; }

private:
    void AddRef()
    {
        if (pData != nullptr) ++pData->mRefCount;
    }
    void Dispose()
    {
        T* const p = std::exchange(pData, nullptr);
        if (p != nullptr && --p->mRefCount == 0) delete p;
    }

    T* pData = nullptr;
};
