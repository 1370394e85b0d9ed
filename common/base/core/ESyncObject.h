// The base of the engine's synchronisation objects: acquire with a time-out
// and release. A time-out of kWaitForever waits without limit; any other value
// tries once without waiting.
#pragma once

class ESyncObject {
public:
    static constexpr unsigned kWaitForever = 0xFFFFFFFF;

    virtual ~ESyncObject() = default;
    virtual bool Acquire(unsigned timeout) = 0;
    virtual bool Release() = 0;
    // The arguments are not used.
    virtual bool Release(unsigned, unsigned*) { return Release(); }
};
