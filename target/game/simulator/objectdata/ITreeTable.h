// ITreeTableAd, ITreeTableEntry and ITreeTable: the reference-counted
// interfaces through which menus, autonomy, tree operands and objects read an
// object type's interaction table, its entries and their advertisements,
// whichever form holds them: the quick-data wrappers over the baked records,
// or the scratch copy of one entry that a check tree may adjust. An entry
// has one advertisement per motive number 0..15, stored or not; its flag
// accessors all read and write the one flags word.
#pragma once

#include "common/base/core/IConsoleUnknown.h"
#include "common/base/core/StoredFieldRef.h"
#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/qdata/TreeTableRecords.h"

#include <cstdint>

class BString2;
class StringBuffer;

constexpr uint32_t IID_ITreeTableEntry = 0x6BF3222B;
constexpr uint32_t IID_ITreeTableAd = 0x6BF32227;

// A 16-bit field of one advertisement, to read or write in place: writable on
// the scratch entry, read-only on quick data and the zero advertisement.
using TreeTableAdFieldRef = TStoredFieldRef<int16_t, TreeTableAdLayout::kOrder>;

class ITreeTableAd : public IConsoleUnknown {
public:
    // Takes personality, minimum and range through other's getters.
    virtual ITreeTableAd& operator=(const ITreeTableAd& other) = 0;
    virtual int16_t GetPersonalityAd() const = 0;
    virtual void SetPersonalityAd(int32_t value) = 0;
    virtual int16_t GetMin() const = 0;
    virtual void SetMin(int32_t value) = 0;
    // Minimum plus range, not cut to 16 bits.
    virtual int32_t GetMax() const { return GetMin() + GetRange(); }
    // Stores range = max - minimum.
    virtual void SetMax(int32_t max) { SetRange(max - GetMin()); }
    virtual int16_t GetRange() const = 0;
    virtual void SetRange(int32_t value) = 0;
};

class ITreeTableEntry : public IConsoleUnknown {
public:
    using Attenuation = TreeTableEntry::Attenuation;
    using enum TreeTableEntry::Attenuation;
    static constexpr int32_t kMotiveCount = TreeTableEntry::kMotiveCount;

    virtual int16_t GetOrderIndex() const = 0;
    virtual void SetOrderIndex(int16_t index) = 0;
    virtual int16_t GetIndex() const = 0;

    virtual bool GetAvailableToVisitors() const { return Flag(kTTEAvailableToVisitors); }
    virtual void SetAvailableToVisitors(bool b) { SetFlagBits(kTTEAvailableToVisitors, b); }
    virtual bool GetCanJoin() const { return Flag(kTTECanJoin); }
    virtual void SetCanJoin(bool b) { SetFlagBits(kTTECanJoin, b); }
    virtual bool GetImmediate() const { return Flag(kTTEImmediate); }
    virtual void SetImmediate(bool b) { SetFlagBits(kTTEImmediate, b); }
    virtual bool GetAllowConsecutive() const { return Flag(kTTEAllowConsecutive); }
    virtual void SetAllowConsecutive(bool b) { SetFlagBits(kTTEAllowConsecutive, b); }
    virtual bool GetAvailableToGhosts() const { return Flag(kTTEAvailableToGhosts); }
    virtual void SetAvailableToGhosts(bool b) { SetFlagBits(kTTEAvailableToGhosts, b); }
    // The stored bit says the opposite: adults may not use the entry.
    virtual bool GetAvailableToAdults() const { return !Flag(kTTENotAvailableToAdults); }
    virtual void SetAvailableToAdults(bool b) { SetFlagBits(kTTENotAvailableToAdults, !b); }
    virtual bool GetAvailableToVisitingPlayers() const { return Flag(kTTEAvailableToVisitingPlayers); }
    virtual void SetAvailableToVisitingPlayers(bool b) { SetFlagBits(kTTEAvailableToVisitingPlayers, b); }
    virtual bool GetAvailableToCats() const { return Flag(kTTEAvailableToCats); }
    virtual void SetAvailableToCats(bool b) { SetFlagBits(kTTEAvailableToCats, b); }
    virtual bool GetAvailableToLargeDogs() const { return Flag(kTTEAvailableToLargeDogs); }
    virtual void SetAvailableToLargeDogs(bool b) { SetFlagBits(kTTEAvailableToLargeDogs, b); }
    virtual bool GetAvailableToSmallDogs() const { return Flag(kTTEAvailableToSmallDogs); }
    virtual void SetAvailableToSmallDogs(bool b) { SetFlagBits(kTTEAvailableToSmallDogs, b); }
    virtual bool GetAvailableToChimps() const { return Flag(kTTEAvailableToChimps); }
    virtual void SetAvailableToChimps(bool b) { SetFlagBits(kTTEAvailableToChimps, b); }
    virtual bool GetAvailableToBoars() const { return Flag(kTTEAvailableToBoars); }
    virtual void SetAvailableToBoars(bool b) { SetFlagBits(kTTEAvailableToBoars, b); }
    virtual bool GetAvailableInDemo() const { return Flag(kTTEAvailableInDemo); }
    virtual void SetAvailableInDemo(bool b) { SetFlagBits(kTTEAvailableInDemo, b); }
    virtual bool GetAllowOnSelf() const { return Flag(kTTEAllowOnSelf); }
    virtual void SetAllowOnSelf(bool b) { SetFlagBits(kTTEAllowOnSelf, b); }
    virtual int16_t GetJoinIndex() const = 0;
    virtual void SetJoinIndex(int16_t index) = 0;
    // Also true for an entry whose name begins with "!".
    virtual bool GetDebugOnly() const { return Flag(kTTEDebugOnly) || GetName()[0] == u'!'; }
    virtual void SetDebugOnly(bool b) { SetFlagBits(kTTEDebugOnly, b); }
    virtual bool GetAllowDynamicAds() const { return Flag(kTTEAllowDynamicAds); }
    virtual void SetAllowDynamicAds(bool b) { SetFlagBits(kTTEAllowDynamicAds, b); }
    virtual bool GetAutoFirstSelect() const { return Flag(kTTEAutoFirstSelect); }
    virtual void SetAutoFirstSelect(bool b) { SetFlagBits(kTTEAutoFirstSelect, b); }

    // Autonomy never picks the entry: a threshold of 100 or more.
    virtual bool GetManualOnly() const { return GetAutonomyThreshold() >= TreeTableEntry::kManualOnlyThreshold; }
    // One advertisement per motive number, for every entry.
    virtual int32_t CountAds() const { return kMotiveCount; }
    // Advertisement fields and advertisements by motive number.
    virtual TreeTableAdFieldRef GetRangeRef(int32_t motive) = 0;
    virtual TreeTableAdFieldRef GetMinRef(int32_t motive) = 0;
    virtual TreeTableAdFieldRef GetPersonalityVarRef(int32_t motive) = 0;
    virtual const ITreeTableAd* GetAd(int32_t motive) const = 0;
    virtual ITreeTableAd* GetAd(int32_t motive) = 0;
    virtual void SetAd(int32_t motive, const ITreeTableAd& ad) = 0;

    virtual int16_t GetActionTreeID() const = 0;
    virtual void SetActionTreeID(int16_t id) = 0;
    virtual int16_t GetCheckTreeID() const = 0;
    virtual void SetCheckTreeID(int16_t id) = 0;
    virtual Attenuation GetAttenuation() const = 0;
    virtual void SetAttenuation(Attenuation kind) = 0;
    virtual float GetAttenuationValue(bool visitor) const
    {
        return CalculateAttenuationValue(visitor, GetAttenuation(), GetCustomAttenuationValue());
    }
    virtual float GetCustomAttenuationValue() const = 0;
    virtual void SetCustomAttenuation(float value) = 0;
    virtual int16_t GetAutonomyThreshold() const = 0;
    virtual void SetAutonomyThreshold(int16_t threshold) = 0;
    virtual bool GetIgnorePrefixTree() const { return Flag(kTTEIgnorePrefixTree); }
    virtual void SetIgnorePrefixTree(bool b) { SetFlagBits(kTTEIgnorePrefixTree, b); }
    virtual bool GetMustRun() const { return Flag(kTTEMustRun); }
    virtual void SetMustRun(bool b) { SetFlagBits(kTTEMustRun, b); }
    // Never null: an empty text when there is none.
    virtual const char16_t* GetName() const = 0;
    virtual void SetName(const BString2& name) = 0;
    virtual bool GetUseCustomActivation() const { return Flag(kTTEUseCustomActivation); }
    virtual void SetUseCustomActivation(bool b) { SetFlagBits(kTTEUseCustomActivation, b); }
    virtual void GetActivationSubtile(uint8_t& x, uint8_t& y) const = 0;
    virtual void SetActivationSubtile(uint8_t x, uint8_t y) = 0;
    virtual void GetActivationExtents(uint8_t& e0, uint8_t& e1, uint8_t& e2, uint8_t& e3) const = 0;
    virtual void SetActivationExtents(uint8_t e0, uint8_t e1, uint8_t e2, uint8_t e3) = 0;
    virtual uint32_t GetFlags() const = 0;

protected:
    // Sets (or clears) the bits of mask in the flags word; a form whose
    // writes are ignored does nothing.
    virtual void SetFlagBits(uint32_t mask, bool set) = 0;

private:
    bool Flag(uint32_t mask) const { return (GetFlags() & mask) != 0; }
};

class ITreeTable : public IObjectDataResource {
public:
    virtual int16_t GetID() const = 0;
    virtual int16_t CountMotiveAds() const = 0;
    virtual int32_t CountEntries() const = 0;
    // Entries by position, by index (resID), by tree pair and in menu order;
    // null when there is none.
    virtual const ITreeTableEntry* GetNthEntry(int32_t n) const = 0;
    virtual ITreeTableEntry* GetNthEntry(int32_t n) = 0;
    virtual const ITreeTableEntry* GetEntryByIndex(int16_t resID) const = 0;
    virtual ITreeTableEntry* GetEntryByIndex(int16_t resID) = 0;
    virtual const ITreeTableEntry* GetEntryByTreeID(int16_t checkTreeID, int16_t actionTreeID) const = 0;
    virtual const ITreeTableEntry* GetNthOrderedEntry(int32_t n) const = 0;
    virtual ITreeTableEntry* GetNthOrderedEntry(int32_t n) = 0;
    virtual ITreeTableEntry* AddEntry(int16_t checkTreeID, int16_t actionTreeID) = 0;
    virtual int32_t RemoveEntry(ITreeTableEntry* entry) = 0;
    virtual int16_t GetPrefixCheckTreeID() const = 0;
    virtual void SetPrefixCheckTreeID(int16_t id) = 0;
    virtual void SwapEntries(int32_t a, int32_t b) = 0;
    virtual bool AreOrderIndicesValid() const = 0;
    virtual void SetName(const StringBuffer& name) = 0;
    virtual int32_t Save(uint32_t namespaceID, int16_t id) = 0;
    virtual int32_t Save() = 0;
    virtual bool GetIsTuned() const = 0;
    virtual void SetIsTuned(bool tuned) = 0;
};
