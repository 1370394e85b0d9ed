/*
 * Builds, copies, names and saves interaction records. A record made for an object takes its
 * attenuation, tree and two flags from the object's table entry; a join record starts from another
 * person's current action and moves to that entry's join entry. GetEntry looks the entry up anew
 * through the stack object and index on each call, so no entry pointer is kept. Copies carry the
 * id along, so two records can share one id until SetUniqueID gives a new one.
 */
#include "target/game/simulator/object/Interaction.h"

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"

// Without an object the index becomes -1, GetEntry finds nothing, and attenuation, tree and flags
// keep their defaults.
Interaction::Interaction(cXPerson* person, cXObject* object, int32_t entryIndex, int32_t priority)
    : fPerson(person), fStackObject(object), fIconObject(object), fTreeTabEntryIndex(object ? entryIndex : -1),
      fPriority(priority)
{
    if (const ITreeTableEntry* const entry = GetEntry()) TakeEntry(*entry);
}

Interaction::Interaction(cXPerson* joiner, cXPerson* other) : fPerson(joiner), fPriority(50)
{
    const Interaction* const action = other ? other->GetCurrentAction() : nullptr;
    if (action) {
        fIconObject = action->fIconObject;
        fTreeTabEntryIndex = action->fTreeTabEntryIndex;
        fFlags = action->fFlags;
    }
    SetJoin(true);
    // Three flags do not carry over from the copied action; the rest, kMustRun among them, do.
    // kAutoFirstSelect is set again below from the join entry.
    fFlags &= ~(kAutoFirstSelect | kContinuation | kChecked);
    const ITreeTableEntry* const entry = action ? action->GetEntry() : nullptr;
    ITreeTable* const table = entry ? action->fStackObject->GetTreeTab() : nullptr;
    const ITreeTableEntry* const join =
        table ? static_cast<const ITreeTable*>(table)->GetEntryByIndex(entry->GetJoinIndex()) : nullptr;
    // With no join entry the record keeps the icon, index and flags but no stack object, so
    // GetEntry answers null for it.
    if (!join) {
        fName = u"???";
        return;
    }
    fStackObject = action->fStackObject;
    fTreeTabEntryIndex = entry->GetJoinIndex();
    fName = join->GetName();
    fAttenuation = join->GetAttenuationValue(joiner && joiner->IsVisitor());
    SetFlag(kAutoFirstSelect, join->GetAutoFirstSelect());
    fTreeID = join->GetActionTreeID();
}

Interaction::Interaction(const Interaction& other) { CopyFrom(other); }

// The link stays: assigning over an element of a list must not cut the list.
Interaction& Interaction::operator=(const Interaction& other)
{
    if (this != &other) CopyFrom(other);
    return *this;
}

Interaction::~Interaction() { delete[] fLocalVars; }

void Interaction::CopyFrom(const Interaction& other)
{
    fName = other.fName;
    fPerson = other.fPerson;
    fStackObject = other.fStackObject;
    fIconObject = other.fIconObject;
    fTreeTabEntryIndex = other.fTreeTabEntryIndex;
    SetStackVars(other.fStackVars);
    SetLocalVars(other.fLocalVars, other.fNumLocalVars);
    fPriority = other.fPriority;
    fAttenuation = other.fAttenuation;
    fID = other.fID;
    fFlags = other.fFlags;
    fTreeID = other.fTreeID;
}

void Interaction::TakeEntry(const ITreeTableEntry& entry)
{
    fAttenuation = entry.GetAttenuationValue(fPerson && fPerson->IsVisitor());
    fTreeID = entry.GetActionTreeID();
    SetFlag(kAutoFirstSelect, entry.GetAutoFirstSelect());
    SetFlag(kMustRun, entry.GetMustRun());
}

const ITreeTableEntry* Interaction::GetEntry() const
{
    // The quick-data form answers look-ups through its const interface only.
    const ITreeTable* const table = fStackObject ? fStackObject->GetTreeTab() : nullptr;
    return table ? table->GetEntryByIndex(int16_t(fTreeTabEntryIndex)) : nullptr;
}

const BString2& Interaction::GetName()
{
    // The entry is asked only while the name is empty; after that the stored text stays. Reading
    // the name also clears kNameChanged.
    const ITreeTableEntry* const entry = fName.empty() ? GetEntry() : nullptr;
    if (entry) {
        fName = entry->GetDebugOnly() ? u"*" : u"";
        fName += entry->GetName();
    }
    SetFlag(kNameChanged, false);
    return fName;
}

void Interaction::SetName(const BString2& name)
{
    fName = name;
    SetFlag(kNameChanged, true);
}

void Interaction::SetStackVars(const int16_t* vars)
{
    for (int32_t i = 0; i < kNumStackVars; ++i) fStackVars[i] = vars ? vars[i] : int16_t(0);
}

void Interaction::SetLocalVars(const int16_t* values, int32_t n)
{
    // Passing a record its own array would otherwise free the values before copying them.
    if (fLocalVars == values) return;
    delete[] fLocalVars;
    fLocalVars = nullptr;
    fNumLocalVars = values && n > 0 ? n : 0;
    if (fNumLocalVars == 0) return;
    // Room for a multiple of four values, as the queue's records keep.
    fLocalVars = new int16_t[size_t((fNumLocalVars + 3) & ~3)]();
    // Five values get room for eight; the spare three stay 0 and fNumLocalVars stays 5.
    for (int32_t i = 0; i < fNumLocalVars; ++i) fLocalVars[i] = values[i];
}

int32_t Interaction::sLastUniqueID = 0;
Interaction Interaction::s_emptyCurrentInteraction;

void Interaction::ResetStaticsForTest()
{
    sLastUniqueID = 0;
    s_emptyCurrentInteraction = Interaction();
}

CTilePt Interaction::GetCTilePt() const { return fStackObject ? fStackObject->GetCTilePt() : CTilePt(); }

// One call sequence serves saving and loading, so its order is the record layout.
void Interaction::DoStream(ReconBuffer* r, int32_t version, ObjectModule* module)
{
    const bool separateJoin = version <= kLastSeparateJoinVersion;
    int32_t join = IsJoin() ? 1 : 0;
    if (separateJoin) r->Recon32(&join, 1);
    r->Recon32(&fID, 1);
    module->DoReconPerson(r, &fPerson);
    module->DoReconObject(r, &fStackObject);
    module->DoReconObject(r, &fIconObject);
    r->Recon32(&fTreeTabEntryIndex, 1);
    r->Recon16(fStackVars, kNumStackVars);
    r->Recon32(&fPriority, 1);
    r->Recon16(&fTreeID, 1);
    r->ReconFloat(&fAttenuation, 1);
    int32_t flags = int32_t(fFlags);
    r->Recon32(&flags, 1);
    // Saving ends here; the flags travelled as a signed copy and are written back only on a load.
    if (!r->IsReading()) return;
    fFlags = uint32_t(flags);
    // In layouts up to 115 the separate value decides the join flag, whatever bit the flags word
    // held.
    if (separateJoin) SetJoin(join == 1);
    if (fID > sLastUniqueID) sLastUniqueID = fID;
}
