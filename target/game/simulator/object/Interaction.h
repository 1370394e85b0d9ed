// Interaction: one interaction a person is offered or has queued: the entry
// of an object's interaction table, the object whose tree runs it, its
// arguments and local values, priority, attenuation and flags. Menus,
// autonomy and the action queue copy it freely; a copy owns its own local
// values and is never linked into a list. Until people land this is its
// least stand-in: the record, its constructors and accessors, without the
// save stream and the queue.
#pragma once

#include "target/game/simulator/utility/BString2.h"

#include <cstdint>

class ITreeTableEntry;
class cXObject;
class cXPerson;

class Interaction {
public:
    enum Flag : uint32_t {
        kAutoFirstSelect = 0x1,
        kContinuation = 0x2,
        kChecked = 0x4,
        kAvailable = 0x8,
        kHidden = 0x10,
        kNameChanged = 0x80,
        kDebugOverride = 0x200,
        kMustRun = 0x400,
        kDisabled = 0x800,
        kJoin = 0x10000,
    };
    static constexpr int32_t kNumStackVars = 4;

    Interaction() = default;
    Interaction(cXPerson* person, cXObject* object, int32_t entryIndex, int32_t priority);
    // The join of other's current action, run through that action's join
    // entry when its table has one.
    Interaction(cXPerson* joiner, cXPerson* other);
    Interaction(const Interaction& other);
    Interaction& operator=(const Interaction& other);
    virtual ~Interaction();

    // The stack object's table entry at the entry index; null without one.
    const ITreeTableEntry* GetEntry() const;
    // Fills an empty name from the entry ("*" before a debug-only one).
    const BString2& GetName();
    void SetName(const BString2& name);

    cXPerson* GetPerson() const { return fPerson; }
    cXObject* GetStackObject() const { return fStackObject; }
    cXObject* GetIconObject() const { return fIconObject; }
    void SetIconObject(cXObject* o) { fIconObject = o; }
    int32_t GetTreeTabEntryIndex() const { return fTreeTabEntryIndex; }
    int32_t GetPriority() const { return fPriority; }
    float GetAttenuation() const { return fAttenuation; }
    int16_t GetTreeID() const { return fTreeID; }
    int32_t GetID() const { return fID; }
    uint32_t GetFlags() const { return fFlags; }

    const int16_t* GetStackVars() const { return fStackVars; }
    void SetStackVars(const int16_t* vars);
    int32_t GetNumLocalVars() const { return fNumLocalVars; }
    const int16_t* GetLocalVars() const { return fLocalVars; }
    // Replaces the local values with a copy of n of them.
    void SetLocalVars(const int16_t* values, int32_t n);

    void SetChecked(bool b = true) { SetFlag(kChecked, b); }
    bool GetChecked() const { return Has(kChecked); }
    bool GetAvailable() const { return Has(kAvailable); }
    void SetAvailable(bool b) { SetFlag(kAvailable, b); }
    bool GetHidden() const { return Has(kHidden); }
    void SetHidden(bool b) { SetFlag(kHidden, b); }
    bool GetDebugOverride() const { return Has(kDebugOverride); }
    void SetDebugOverride(bool b) { SetFlag(kDebugOverride, b); }
    bool GetDisabled() const { return Has(kDisabled); }
    void SetDisabled(bool b) { SetFlag(kDisabled, b); }
    bool GetAutoFirstSelect() const { return Has(kAutoFirstSelect); }
    bool GetMustRun() const { return Has(kMustRun); }
    bool IsJoin() const { return Has(kJoin); }
    void SetJoin(bool b) { SetFlag(kJoin, b); }

    // The list link; only InteractionList touches it.
    Interaction* m_pNextItem = nullptr;

private:
    bool Has(uint32_t f) const { return (fFlags & f) != 0; }
    void SetFlag(uint32_t f, bool b) { fFlags = b ? (fFlags | f) : (fFlags & ~f); }
    void TakeEntry(const ITreeTableEntry& entry);
    void CopyFrom(const Interaction& other);

    BString2 fName;
    cXPerson* fPerson = nullptr;
    cXObject* fStackObject = nullptr;
    cXObject* fIconObject = nullptr;
    int32_t fTreeTabEntryIndex = -1;
    int16_t fStackVars[kNumStackVars] = {};
    int32_t fNumLocalVars = 0;
    int16_t* fLocalVars = nullptr;
    int32_t fPriority = 0;
    float fAttenuation = 0.0f;
    int32_t fID = 0;
    uint32_t fFlags = 0;
    int16_t fTreeID = 0;
};
