// UIObjectBase: the base of every screen and user-interface target, deleted
// through it by whoever owns the screen. Until the interface framework
// lands this is its least stand-in: it counts the live objects, so a test
// sees what was made and what was let go, and its variables answer
// nothing, so only a derived object (the router, a test's) takes them.
#pragma once

#include <cstdint>

class UIObjectBase {
public:
    UIObjectBase() { ++s_Live; }
    UIObjectBase(const UIObjectBase&) = delete;
    UIObjectBase& operator=(const UIObjectBase&) = delete;
    virtual ~UIObjectBase() { --s_Live; }

    // A movie sets or reads one of this object's variables. A read answers
    // null or text from the movie runtime's heap, which the caller frees.
    virtual void SetVariable(const char* /*name*/, const char* /*value*/) {}
    virtual char* GetVariable(const char* /*name*/) { return nullptr; }

    static int32_t CountLive() { return s_Live; }

private:
    static inline int32_t s_Live = 0;
};
