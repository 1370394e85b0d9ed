// Interaction: one interaction a person is offered or has queued: the entry
// of an object's interaction table, the object whose tree runs it, its
// arguments and local values, priority, attenuation and flags. Menus,
// autonomy and the action queue copy it freely; a copy owns its own local
// values and is never linked into a list. Unique ids come from one counter
// for the whole simulation, kept above every id a save brought back.
#pragma once

#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>

class EActionIcon;
class ITreeTableEntry;
class ObjectModule;
class ReconBuffer;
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
        kPushToHead = 0x20,
        kCarryNameOver = 0x40,
        kNameChanged = 0x80,
        kCancelled = 0x100,
        kDebugOverride = 0x200,
        kMustRun = 0x400,
        kDisabled = 0x800,
        kTextColorMask = 0x7000,
        kRunAsSub = 0x8000,
        kJoin = 0x10000,
    };
    static constexpr int32_t kTextColorShift = 12;
    // The text colours a menu shows a name in.
    enum tColor : int32_t { kColorNormal = 0, kColorGreen = 1, kColorYellow = 2, kColorRed = 3, kColorGray = 4 };
    // The last save layout with the join flag in a value of its own.
    static constexpr int32_t kLastSeparateJoinVersion = 115;
    static constexpr int32_t kNumStackVars = 4;

    Interaction() = default;
    Interaction(cXPerson* person, cXObject* object, int32_t entryIndex, int32_t priority);
    // The join of other's current action, run through that action's join
    // entry when its table has one.
    Interaction(cXPerson* joiner, cXPerson* other);
    Interaction(const Interaction& other);
    Interaction& operator=(const Interaction& other);
    virtual ~Interaction();

    // The tile of the stack object (the origin without one).
    virtual CTilePt GetCTilePt() const;
    // Icons are drawn by the panel, not the record.
    virtual int32_t SetShader(EActionIcon*) { return 0; }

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
    bool HasID() const { return fID != 0; }
    // A save may bring back the largest id: the next wraps as the console's
    // counter did, never to 0, which means none.
    void SetUniqueID()
    {
        sLastUniqueID = int32_t(uint32_t(sLastUniqueID) + 1u);
        if (sLastUniqueID == 0) sLastUniqueID = 1;
        fID = sLastUniqueID;
    }
    uint32_t GetFlags() const { return fFlags; }

    const int16_t* GetStackVars() const { return fStackVars; }
    void SetStackVars(const int16_t* vars);
    int32_t GetNumLocalVars() const { return fNumLocalVars; }
    const int16_t* GetLocalVars() const { return fLocalVars; }
    // Replaces the local values with a copy of n of them.
    void SetLocalVars(const int16_t* values, int32_t n);

    void SetFlags(uint32_t flags) { fFlags = flags; }
    void SetPriority(int32_t p) { fPriority = p; }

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
    void SetAutoFirstSelect(bool b) { SetFlag(kAutoFirstSelect, b); }
    bool GetContinuation() const { return Has(kContinuation); }
    void SetContinuation(bool b) { SetFlag(kContinuation, b); }
    bool GetPushToHead() const { return Has(kPushToHead); }
    void SetPushToHead(bool b) { SetFlag(kPushToHead, b); }
    bool GetCarryNameOver() const { return Has(kCarryNameOver); }
    void SetCarryNameOver(bool b) { SetFlag(kCarryNameOver, b); }
    bool GetNameChanged() const { return Has(kNameChanged); }
    void SetNameChanged(bool b) { SetFlag(kNameChanged, b); }
    bool GetCancelled() const { return Has(kCancelled); }
    void SetCancelled(bool b) { SetFlag(kCancelled, b); }
    bool GetMustRun() const { return Has(kMustRun); }
    void SetMustRun(bool b) { SetFlag(kMustRun, b); }
    int32_t GetTextColor() const { return int32_t((fFlags & kTextColorMask) >> kTextColorShift); }
    void SetTextColor(int32_t c)
    {
        fFlags = (fFlags & ~kTextColorMask) | ((uint32_t(c) << kTextColorShift) & kTextColorMask);
    }
    bool GetRunAsSub() const { return Has(kRunAsSub); }
    void SetRunAsSub(bool b) { SetFlag(kRunAsSub, b); }
    bool IsJoin() const { return Has(kJoin); }
    void SetJoin(bool b) { SetFlag(kJoin, b); }

    // Objects by id through module; the name and local values are not
    // saved (the name comes back from the entry).
    void DoStream(ReconBuffer* r, int32_t version, ObjectModule* module);

    static int32_t sLastUniqueID;
    // What GetCurrentAction answers while no action runs.
    static Interaction s_emptyCurrentInteraction;
    // Tests: ids start again from 1 and the empty action is empty again.
    static void ResetStaticsForTest();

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
