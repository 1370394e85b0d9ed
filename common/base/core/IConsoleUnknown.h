// The root interface of the simulator's shared, reference-counted data objects
// (tree data, interaction tables, constants, string sets, factories, behaviours).
// Each implementation keeps its own count, born at 0: whoever creates an object
// and hands it out takes the first reference. Holders are ConsoleAutoRefCount.
#pragma once

#include <cstdint>

// Every implementation answers this id with itself.
constexpr uint32_t IID_IConsoleUnknown = 1;

class IConsoleUnknown {
public:
    virtual ~IConsoleUnknown() = default;

    // On id 1 or an implemented interface: AddRef, store the object through
    // ppvObject, true. Otherwise (or for a null ppvObject): false, nothing stored.
    virtual bool QueryInterface(uint32_t iid, void** ppvObject) = 0;
    // Both return the new count; Release deletes the object when it reaches 0.
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};
