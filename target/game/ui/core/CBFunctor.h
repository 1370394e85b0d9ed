// Callback functors: an object and one of its member functions bound
// together, so that the interface's tables and the dialogs call back into a
// screen without knowing its class. The member-function pointer is kept as
// bytes beside the object's address; a member translator's thunk turns them
// back into the call, so a pointer to a virtual member reaches the object's
// override. The tables keep pointers to functors and tell registrations apart
// by the functor's address; the dialog service, which keeps copies, tells
// callers apart by what a functor is bound to.
#pragma once

#include <cstddef>
#include <cstring>

class CBFunctorBase {
public:
    // The tag of an empty functor.
    struct DummyInit;

    CBFunctorBase() = default;
    // Non-zero when bound to an object or a function.
    operator int() const { return callee != nullptr || func != nullptr; }
    void* getCallee() const { return callee; }
    const void* getMemFunc() const { return memFunc; }
    // Whether both call the same member of the same object, or the same
    // function; two empty functors are bound alike.
    bool IsBoundLike(const CBFunctorBase& other) const
    {
        return callee == other.callee && func == other.func && std::memcmp(memFunc, other.memFunc, kMemFuncSize) == 0;
    }

    // Room for any member-function pointer of this host.
    static constexpr size_t kMemFuncSize = 16;

protected:
    using FreeFunction = void (*)();

    CBFunctorBase(const void* c, FreeFunction f, const void* m, size_t size) : callee(const_cast<void*>(c))
    {
        if (c && m && size <= kMemFuncSize) std::memcpy(memFunc, m, size);
        else func = f;
    }

private:
    alignas(8) unsigned char memFunc[kMemFuncSize] = {};
    FreeFunction func = nullptr;
    void* callee = nullptr;
};

// An empty functor does nothing when called (and answers a value-initialised
// result), so a screen that never bound one cannot jump through null.
class CBFunctor0 : public CBFunctorBase {
public:
    using Thunk = void (*)(const CBFunctorBase&);

    CBFunctor0() = default;
    explicit CBFunctor0(DummyInit*) {}
    void operator()() const
    {
        if (thunk) thunk(*this);
    }

protected:
    CBFunctor0(Thunk t, const void* c, const void* m, size_t size) : CBFunctorBase(c, nullptr, m, size), thunk(t) {}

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
    CBFunctor1(Thunk t, const void* c, const void* m, size_t size) : CBFunctorBase(c, nullptr, m, size), thunk(t) {}

private:
    Thunk thunk = nullptr;
};

template <class P1, class RT>
class CBFunctor1wRet : public CBFunctorBase {
public:
    using Thunk = RT (*)(const CBFunctorBase&, P1);

    CBFunctor1wRet() = default;
    explicit CBFunctor1wRet(DummyInit*) {}
    RT operator()(P1 p1) const { return thunk ? thunk(*this, p1) : RT{}; }

protected:
    CBFunctor1wRet(Thunk t, const void* c, const void* m, size_t size) : CBFunctorBase(c, nullptr, m, size), thunk(t)
    {
    }

private:
    Thunk thunk = nullptr;
};

template <class P1, class P2>
class CBFunctor2 : public CBFunctorBase {
public:
    using Thunk = void (*)(const CBFunctorBase&, P1, P2);

    CBFunctor2() = default;
    explicit CBFunctor2(DummyInit*) {}
    void operator()(P1 p1, P2 p2) const
    {
        if (thunk) thunk(*this, p1, p2);
    }

protected:
    CBFunctor2(Thunk t, const void* c, const void* m, size_t size) : CBFunctorBase(c, nullptr, m, size), thunk(t) {}

private:
    Thunk thunk = nullptr;
};

// The stored bytes back as the member-function pointer they were made from.
template <class MemFunc>
MemFunc CBStoredMemFunc(const CBFunctorBase& f)
{
    static_assert(sizeof(MemFunc) <= CBFunctorBase::kMemFuncSize);
    MemFunc m;
    std::memcpy(&m, f.getMemFunc(), sizeof(MemFunc));
    return m;
}

template <class Callee, class MemFunc>
class CBMemberTranslator0 : public CBFunctor0 {
public:
    CBMemberTranslator0(Callee& c, const MemFunc& m) : CBFunctor0(thunk, &c, &m, sizeof(MemFunc)) {}
    static void thunk(const CBFunctorBase& f)
    {
        (static_cast<Callee*>(f.getCallee())->*CBStoredMemFunc<MemFunc>(f))();
    }
};

template <class P1, class Callee, class MemFunc>
class CBMemberTranslator1 : public CBFunctor1<P1> {
public:
    CBMemberTranslator1(Callee& c, const MemFunc& m) : CBFunctor1<P1>(thunk, &c, &m, sizeof(MemFunc)) {}
    static void thunk(const CBFunctorBase& f, P1 p1)
    {
        (static_cast<Callee*>(f.getCallee())->*CBStoredMemFunc<MemFunc>(f))(p1);
    }
};

template <class P1, class RT, class Callee, class MemFunc>
class CBMemberTranslator1wRet : public CBFunctor1wRet<P1, RT> {
public:
    CBMemberTranslator1wRet(Callee& c, const MemFunc& m) : CBFunctor1wRet<P1, RT>(thunk, &c, &m, sizeof(MemFunc)) {}
    static RT thunk(const CBFunctorBase& f, P1 p1)
    {
        return (static_cast<Callee*>(f.getCallee())->*CBStoredMemFunc<MemFunc>(f))(p1);
    }
};

template <class P1, class P2, class Callee, class MemFunc>
class CBMemberTranslator2 : public CBFunctor2<P1, P2> {
public:
    CBMemberTranslator2(Callee& c, const MemFunc& m) : CBFunctor2<P1, P2>(thunk, &c, &m, sizeof(MemFunc)) {}
    static void thunk(const CBFunctorBase& f, P1 p1, P2 p2)
    {
        (static_cast<Callee*>(f.getCallee())->*CBStoredMemFunc<MemFunc>(f))(p1, p2);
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

template <class P1, class RT, class Callee, class MemFunc>
CBMemberTranslator1wRet<P1, RT, Callee, MemFunc> makeFunctor(CBFunctor1wRet<P1, RT>*, Callee& c, const MemFunc& m)
{
    return CBMemberTranslator1wRet<P1, RT, Callee, MemFunc>(c, m);
}

template <class P1, class P2, class Callee, class MemFunc>
CBMemberTranslator2<P1, P2, Callee, MemFunc> makeFunctor(CBFunctor2<P1, P2>*, Callee& c, const MemFunc& m)
{
    return CBMemberTranslator2<P1, P2, Callee, MemFunc>(c, m);
}

// The receiver of the player's choice in the help dialog.
class HelpDialogCallback {
public:
    virtual ~HelpDialogCallback() = default;
    virtual void onHelpDialogSelection(int) {}
};
