// One update and draw of an old-style emitter: every particle ages, dies at
// its lifetime, moves by the process its description selects, and is handed
// with its colour, angle and scale to the emitter's submit callback.
#include "common/base/core/StoredView.h"
#include "common/engine/effects/EffectsRandom.h"
#include "common/engine/effects/PSystem.h"
#include "common/engine/resource/EffectsLayout.h"

#include <algorithm>

namespace {

using PI = PEmitterInfoLayout;
using InfoView = TStoredView<PEmitterInfoLayout>;

constexpr uint32_t kProcessType1 = 0x80000;
constexpr uint32_t kProcessType2 = 0x100000;
// Either of the two bits selects the general process.
constexpr uint32_t kProcessGeneral = 0x200000 | 0x2000000;
constexpr float kLongestStep = 0.06666f;
// After at least one full step, a rest no longer than this is dropped.
constexpr float kShortestStep = 0.0006f;
constexpr float kDegreesToRadians = 0.0174532f;

// kType0 integrates in bounded steps and kGeneral in a single step; both change the particle's
// position and velocity. kType1 and kType2 compute the position from the age and leave the stored
// start values alone.
enum class Process { kType0, kType1, kType2, kGeneral };

template <auto F>
PVector4 InfoVector(const InfoView& info)
{
    return {info.GetAt<F>(0), info.GetAt<F>(1), info.GetAt<F>(2), info.GetAt<F>(3)};
}

PVector4 Lerp(const PVector4& a, const PVector4& b, float f)
{
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
}

// One integration step of h seconds.
void Integrate(pemitter& e, particle& p, const InfoView& info, float h)
{
    // The older position is saved before the newer one overwrites it. Only x, y and z move along,
    // since the w parts hold spin, lifetime and age.
    p.PPrevPos.x = p.PrevPos.x, p.PPrevPos.y = p.PrevPos.y, p.PPrevPos.z = p.PrevPos.z;
    p.PrevPos.x = p.Pos.x, p.PrevPos.y = p.Pos.y, p.PrevPos.z = p.Pos.z;
    const float drag = info.Get<PI::fDrag>() * h;
    // Drag is added to the velocity, so a negative fDrag slows the particle: −0.5 with h 0.1
    // leaves 95% of the speed.
    p.Vel.x += p.Vel.x * drag, p.Vel.y += p.Vel.y * drag, p.Vel.z += p.Vel.z * drag;
    // The displacement is taken after drag but before gravity and turbulence, which therefore act
    // on the position from the next step on.
    const float dx = p.Vel.x * h, dy = p.Vel.y * h, dz = p.Vel.z * h;
    const float fall = info.Get<PI::fGravity>() * h;
    p.Vel.x += e.vLocalGravity.x * fall, p.Vel.y += e.vLocalGravity.y * fall, p.Vel.z += e.vLocalGravity.z * fall;
    const PVector4 turbulence = InfoVector<PI::Turbulence>(info);
    // turbulence.w is the counter value from which turbulence acts. The kick isn't scaled by h, so
    // without the h test a paused emitter would go on gaining speed.
    if (h > 0.0f && turbulence.x + turbulence.y + turbulence.z != 0.0f && e.fTurbulanceCtr >= turbulence.w) {
        p.Vel.x += turbulence.x * g_turbulenceTable[0].x;
        p.Vel.y += turbulence.y * g_turbulenceTable[0].y;
        p.Vel.z += turbulence.z * g_turbulenceTable[0].z;
        Effects::Rand2();
    }
    p.Pos.x += dx, p.Pos.y += dy, p.Pos.z += dz;
}

// Steps of at most a fifteenth of a second, the rest in one last step.
void IntegrateInSteps(pemitter& e, particle& p, const InfoView& info, float dt)
{
    const float h = std::min(dt, kLongestStep);
    float remaining = dt;
    bool stepped = false;
    // For dt 0.15 this runs two steps of 0.06666 and leaves 0.01668 for the last step.
    while (remaining >= kLongestStep) {
        Integrate(e, p, info, h);
        remaining -= h;
        stepped = true;
    }
    // If no full step ran, a tiny or zero dt still gets one call, so the previous positions are
    // shifted on every update.
    if (remaining > kShortestStep) Integrate(e, p, info, remaining);
    else if (!stepped) Integrate(e, p, info, h);
}

void Submit(pemitter& e, particle& p, const InfoView& info, const PVector4& pos, float angle)
{
    // Age over lifetime. RunProcess has already removed particles whose age reached their
    // lifetime, so t stays below 1.
    const float t = p.Vel.w / p.Pos.w;
    const float cr = info.Get<PI::fClrRatio>();
    const float cr2 = info.Get<PI::fClrRatio2>();
    PVector4 color;
    // The colour passes through three spans, split at cr and cr2. The stored factors stand in for
    // divisions and must be the reciprocals of the span lengths: with cr 0.25 and fOOCR 4, t 0.125
    // lies halfway between IColor and TColor1.
    if (t <= cr) {
        color = Lerp(InfoVector<PI::IColor>(info), InfoVector<PI::TColor1>(info), t * info.Get<PI::fOOCR>());
    } else if (t <= cr2) {
        color = Lerp(InfoVector<PI::TColor1>(info), InfoVector<PI::TColor2>(info),
                     (t - cr) * info.Get<PI::fOOCR2MinusCR>());
    } else {
        color = Lerp(InfoVector<PI::TColor2>(info), InfoVector<PI::FColor>(info),
                     (t - cr2) * info.Get<PI::fOOOneMinusCR2>());
    }
    // Scale works the same way with two spans, split at sr.
    const float sr = info.Get<PI::fSclRatio>();
    const float scale = t < sr ? info.Get<PI::fIScale>() +
                                     (info.Get<PI::fTScale>() - info.Get<PI::fIScale>()) * t * info.Get<PI::fOOSR>()
                               : info.Get<PI::fTScale>() + (info.Get<PI::fFScale>() - info.Get<PI::fTScale>()) *
                                                               (t - sr) * info.Get<PI::fOOOneMinusSR>();
    // The position and colour are locals of this update, so the callback must copy what it wants
    // to keep.
    if (e.pSubmitCB) e.pSubmitCB(&p, &pos, &color, e.pCBData, angle, scale);
}

void RunProcess(pemitter& e, const InfoView& info, Process process, float dt)
{
    LL* const list = e.pLL;
    if (!list) return;
    // A hidden or culled emitter still ages, moves and removes its particles; only the submit is
    // left out.
    const bool drawn = (e.nFlags & pemitter::kVisible) && e.iCullStatus == 0;
    const float rot = info.Get<PI::fRot>();
    const float gravity = info.Get<PI::fGravity>();
    for (list->pTracer = list->pHead; list->pTracer;) {
        particle& p = *reinterpret_cast<particle*>(list->pTracer);
        // The tracer moves on before the particle is handled, because the particle may go back to
        // the pool below.
        list->pTracer = list->pTracer->pNext;
        p.Vel.w += dt;
        // The lifetime test comes before movement, so an expiring particle is not drawn in its
        // last update.
        if (p.Vel.w >= p.Pos.w) {
            LLRemoveNode(list, &p.node);
            if (g_pParticlePool) g_pParticlePool->Free(&p);
            continue;
        }
        PVector4 pos = p.Pos;
        // Spin 2, age 0.5 and rot 10 give 2 × 1.5 + 10 = 13.
        float angle = p.PrevPos.w * (1.0f + p.Vel.w) + rot;
        if (process == Process::kGeneral) {
            Integrate(e, p, info, dt);
            pos = p.Pos;
        } else if (process == Process::kType0) {
            IntegrateInSteps(e, p, info, dt);
            pos = p.Pos;
        } else {
            // Start position plus velocity times age plus half gravity times age squared. Nothing
            // accumulates, so the path doesn't depend on the frame rate; gravity 10 at age 2 gives
            // a fall of 20 along vLocalGravity.
            const float age = p.Vel.w;
            const float fall = 0.5f * gravity * age * age;
            pos.x = p.Pos.x + p.Vel.x * age + fall * e.vLocalGravity.x;
            pos.y = p.Pos.y + p.Vel.y * age + fall * e.vLocalGravity.y;
            pos.z = p.Pos.z + p.Vel.z * age + fall * e.vLocalGravity.z;
            if (process == Process::kType2) angle = rot * kDegreesToRadians;
        }
        if (drawn) Submit(e, p, info, pos, angle);
    }
}

}  // namespace

// Runs the pre-process callback, one particle process, the process callback and then the deferred
// deletion. The callbacks run even when the emitter is paused or has no description. The emitter
// may be destroyed here, and only the local pointer is cleared, so a caller must not rely on its
// own pointer afterwards if kDestroyWhenEmpty is set.
void PEmitterSubmitParticles(pemitter* pEmitter, float fTDelta)
{
    if (!pEmitter) return;
    pemitter& e = *pEmitter;
    // Paused particles get a zero step instead of being skipped, so they are still submitted.
    const float dt = (e.nFlags & pemitter::kPaused) ? 0.0f : fTDelta;
    if (e.pPreProcessCB) e.pPreProcessCB(e.pCBData);
    if (e.pInfo) {
        const InfoView info(e.pInfo);
        const uint32_t flags = info.Get<PI::nFlags>();
        // Tested in this order: with several process bits set, the first match wins, and with none
        // the particles run as kType0.
        if (flags & kProcessType1) RunProcess(e, info, Process::kType1, dt);
        else if (flags & kProcessType2) RunProcess(e, info, Process::kType2, fTDelta);
        else if (flags & kProcessGeneral) RunProcess(e, info, Process::kGeneral, dt);
        else RunProcess(e, info, Process::kType0, dt);
    }
    if (e.pProcessCB) e.pProcessCB(e.pCBData);
    // Counts down once per update that finds the list empty: a timer of 3 destroys the emitter on
    // the third. New particles halt the count but don't restart it.
    if ((e.nFlags & pemitter::kDestroyWhenEmpty) && e.pLL && e.pLL->nNumElements == 0) {
        if (--e.fDeferDeleteTimer <= 0) {
            // Called while the emitter is still whole, before it is unregistered and its block
            // returned.
            if (e.pPostDestroyCB) e.pPostDestroyCB(e.pCBPostDestroyData);
            PEmitterUnReg(e.pParentPSystem, pEmitter);
            PEmitterDestroy(&pEmitter);
        }
    }
}
