// The person's save record 'PERS', after the object's: the animator's
// record, motives, person data in the layout of the save's version, routes,
// the action queue, the object records, the timed motive changes and whether
// the head of the queue runs. One routine reads, writes and counts; every
// count read is checked against what the stream still holds.
#include "target/game/simulator/object/cXPerson.h"

#include "target/game/animation/AdultVokAnimator.h"

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconContainerStream.h"
#include "target/game/simulator/object/ObjectModule.h"

namespace {

constexpr int32_t kFirstVersionWithSlots = 98;
constexpr int32_t kFirstVersionWithSlot35 = 114;

}  // namespace

void cXPerson::ReconStream(ReconBuffer* r, int32_t version, bool placeHolder)
{
    cXObject::ReconStream(r, version, placeHolder);

    // A person without a drawable still carries an idle animator's record,
    // so the record's layout does not depend on the drawable.
    if (fAnimator) {
        fAnimator->ReconStream(r, version);
    } else {
        AdultFemaleVokAnimator idle;
        idle.ReconStream(r, version);
    }

    r->ReconFloat(fMotives.Motive, kNumMotives);
    r->ReconFloat(fMotives.oldMotive, kNumMotives);

    if (version < kFirstVersionWithSlots) {
        int16_t old[kNumOldPersonData] = {};
        if (!r->IsReading()) UpdatetoNewPersonData(old, false);
        r->Recon16(old, kNumOldPersonData);
        if (r->IsReading()) UpdatetoNewPersonData(old, true);
    } else if (version < kFirstVersionWithSlot35) {
        r->Recon16(fPersonData, kNumPersonData - 1);
    } else {
        r->Recon16(fPersonData, kNumPersonData);
    }
    // The last slot is younger than both older layouts.
    if (r->IsReading() && version < kFirstVersionWithSlot35) fPersonData[kNumPersonData - 1] = 0;

    // Only the count of the routes is kept: each comes back as a new route.
    DoContainerStream(fRouteStack, static_cast<XRoute*>(nullptr), r, version);
    if (r->Failed()) return;

    fTreeQueue.DoStream(r, version, fModule);

    const int32_t records = recon_detail::StreamCount(int32_t(fObjectRecords.size()), r);
    if (records < 0) return;
    if (r->IsReading()) fObjectRecords.assign(size_t(records), ObjectRecord());
    for (ObjectRecord& record : fObjectRecords) {
        if (fModule) {
            fModule->DoReconObject(r, &record.fObject);
        } else {
            int16_t id = record.fObject ? record.fObject->GetID() : int16_t(0);
            r->Recon16(&id, 1);
        }
        r->ReconInt(&record.fStackLevel, 1);
        r->ReconBool(&record.fHasIcon);
    }

    const int32_t incs = recon_detail::StreamCount(int32_t(fMotiveIncs.size()), r);
    if (incs < 0) return;
    if (r->IsReading()) fMotiveIncs.assign(size_t(incs), MotiveInc());
    for (MotiveInc& inc : fMotiveIncs) {
        r->ReconInt(&inc.whichMotive, 1);
        r->ReconFloat(&inc.incPerTick, 1);
        r->ReconFloat(&inc.limit, 1);
    }

    r->ReconBool(&m_bActionExecuting);
}
