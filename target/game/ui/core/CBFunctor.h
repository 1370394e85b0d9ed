// Callback functors: an object and one of its member functions, bound
// together so that a dialog or a table can call back into a screen without
// knowing its class. The bound member function's pointer is kept as bytes
// beside the object's address; a member translator's thunk turns them back
// into the call. Until the interface framework lands this is its least
// stand-in: no arguments, or one.
#pragma once

#include <cstring>

class CBFunctorBase {
public:
    struct DummyInit;

    CBFunctorBase() = default;
    // Bound to an object or a function.
    operator int() const { return callee != nullptr || func != nullptr; }
    void* getCallee() const { return callee; }
    const void* getMemFunc() const { return memFunc; }

protected:
    using FreeFunction = void (*)();
    static constexpr unsigned kMemFuncSize = 16;

    CBFunctorBase(const void* c, FreeFunction f, const void* m, unsigned size) : callee(const_cast<void*>(c))
    {
        if (c && m && size <= kMemFuncSize) std::memcpy(memFunc, m, size);
        else func = f;
    }

    alignas(8) unsigned char memFunc[kMemFuncSize] = {};
    FreeFunction func = nullptr;
    void* callee = nullptr;
};

class CBFunctor0 : public CBFunctorBase {
public:
    using Thunk = void (*)(const CBFunctorBase&);

    CBFunctor0() = default;
    explicit CBFunctor0(DummyInit*) {}
    // An empty functor does nothing when called.
    void operator()() const
    {
        if (thunk) thunk(*this);
    }

protected:
    CBFunctor0(Thunk t, const void* c, const void* m, unsigned size) : CBFunctorBase(c, nullptr, m, size), thunk(t) {}

private:
    Thunk thunk = nullptr;
};

template <class P1>
class CBFunctor1 : public CBFunctorBase {
public:
    using Thunk = void (*)(const CBFunctorBase&, P1);

    CBFunctor1() = default;
    explicit CBFunctor1(DummyInit*) {}
    void operator()(P1 p1) const
    {
        if (thunk) thunk(*this, p1);
    }

protected:
    CBFunctor1(Thunk t, const void* c, const void* m, unsigned size) : CBFunctorBase(c, nullptr, m, size), thunk(t) {}

private:
    Thunk thunk = nullptr;
};

template <class Callee, class MemFunc>
class CBMemberTranslator0 : public CBFunctor0 {
    static_assert(sizeof(MemFunc) <= kMemFuncSize);

public:
    CBMemberTranslator0(Callee& c, const MemFunc& m) : CBFunctor0(thunk, &c, &m, sizeof(MemFunc)) {}
    static void thunk(const CBFunctorBase& f)
    {
        MemFunc m;
        std::memcpy(&m, f.getMemFunc(), sizeof(MemFunc));
        (static_cast<Callee*>(f.getCallee())->*m)();
    }
};

template <class P1, class Callee, class MemFunc>
class CBMemberTranslator1 : public CBFunctor1<P1> {
    static_assert(sizeof(MemFunc) <= CBFunctorBase::kMemFuncSize);

public:
    CBMemberTranslator1(Callee& c, const MemFunc& m) : CBFunctor1<P1>(thunk, &c, &m, sizeof(MemFunc)) {}
    static void thunk(const CBFunctorBase& f, P1 p1)
    {
        MemFunc m;
        std::memcpy(&m, f.getMemFunc(), sizeof(MemFunc));
        (static_cast<Callee*>(f.getCallee())->*m)(p1);
    }
};

// The first argument only chooses the functor's kind.
template <class Callee, class MemFunc>
CBMemberTranslator0<Callee, MemFunc> makeFunctor(CBFunctor0*, Callee& c, const MemFunc& m)
{
    return CBMemberTranslator0<Callee, MemFunc>(c, m);
}

template <class P1, class Callee, class MemFunc>
CBMemberTranslator1<P1, Callee, MemFunc> makeFunctor(CBFunctor1<P1>*, Callee& c, const MemFunc& m)
{
    return CBMemberTranslator1<P1, Callee, MemFunc>(c, m);
}
