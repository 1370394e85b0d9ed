// Holds one reference to a reference-counted object (IConsoleUnknown or any
// class with AddRef and Release) and drops it when emptied, reassigned or
// destroyed. Factories and QueryInterface fill a holder through AsPPVoidParam
// with a pointer that already carries its reference.
#pragma once

template <class T>
class ConsoleAutoRefCount {
public:
    ConsoleAutoRefCount(T* p = nullptr) : mpData(p)
    {
        if (mpData) mpData->AddRef();
    }
    ConsoleAutoRefCount(const ConsoleAutoRefCount& other) : ConsoleAutoRefCount(other.mpData) {}
    ~ConsoleAutoRefCount()
    {
        if (mpData) mpData->Release();
    }

    // The new reference is taken before the old one is dropped, so an object
    // kept alive only through the released one survives.
    ConsoleAutoRefCount& operator=(T* pData)
    {
        if (pData == mpData) return *this;
        if (pData) pData->AddRef();
        T* pOld = mpData;
        mpData = pData;
        if (pOld) pOld->Release();
        return *this;
    }
    ConsoleAutoRefCount& operator=(const ConsoleAutoRefCount& other)
    {
        if (&other == this) return *this;
        return *this = other.mpData;
    }

    T* operator->() const { return mpData; }
    operator T*() const { return mpData; }

    // Empties the holder and hands out its slot for a callee that stores a
    // pointer carrying one reference, which the holder then owns. Object
    // pointers share one representation on the host, and the project is built
    // without strict aliasing, so the slot is reachable as a void*.
    void** AsPPVoidParam() { return reinterpret_cast<void**>(AsPPTypeParam()); }
    T** AsPPTypeParam()
    {
        if (mpData) mpData->Release();
        mpData = nullptr;
        return &mpData;
    }

private:
    T* mpData;
};
