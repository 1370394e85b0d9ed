/*
 * Turns slot descriptors into working slots and back, and animates the sprite kind.
 * SlotLoader::Load reads a slot list and hands each descriptor to the constructor for its type,
 * while WriteSlot stores the fields again. Routing slots then answer where a body stands, and
 * object slots keep their height class and altOffset in step. A sprite slot is first given a
 * sprite, then activated for a number of ticks, after which Tick drives its blink, movement, size,
 * fade and frame until Reset ends it.
 */
#include "target/game/simulator/object/Slots.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/core/Numeric.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/objectdata/SlotDescLists.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"

namespace {

using L = SlotDescriptorLayout;

// The square root of half the square: the set-back along each axis of a
// diagonal facing.
constexpr float CornerOf(float straight)
{
    // 1/sqrt(2) to single precision; the offsets are tuning values, not
    // results of a maths library.
    return straight * 0.70710678f;
}

constexpr float kPopGrowTicks = 7.0f;
constexpr float kPopSettleTicks = 3.0f;
// Fading starts after age 20 but is measured over the full 70: age 21 gives 49/70 = 0.7, and age
// 70 gives 0.
constexpr int32_t kFadeStart = 20;
constexpr int32_t kFadeEnd = 70;

}  // namespace

const float kStraightOffset[6] = {0.0f, 0.0f, 2.944f, 6.08f, 2.944f, 0.0f};
const float kCornerOffset[6] = {0.0f, 0.0f, CornerOf(2.944f), CornerOf(6.08f), CornerOf(2.944f), 0.0f};

RoutingSlot::RoutingSlot(const SlotDescriptor* d)
{
    // A null descriptor leaves the defaults of the member initialisers.
    if (!d) return;
    xoffset = d->xoffset();
    yoffset = d->yoffset();
    altOffset = d->altOffset();
    for (uint32_t i = 0; i < 3; ++i) multipliers[i] = d->multiplier(i);
    rsFlags = d->rsFlags();
    snapTargetSlot = d->snapTargetSlot();
    minProximity = d->minProximity();
    maxProximity = d->maxProximity();
    optimalProximity = d->optimalProximity();
    gradient = d->gradient();
    facing = d->facing();
    resolution = d->resolution();
}

void RoutingSlot::WriteSlot(SlotDescriptor* d) const
{
    if (!d) return;
    d->Set<L::type>(SlotDescriptor::kRoutingSlot);
    d->Set<L::xoffset>(xoffset);
    d->Set<L::yoffset>(yoffset);
    d->Set<L::altOffset>(altOffset);
    for (uint32_t i = 0; i < 3; ++i) d->SetAt<L::multipliers>(i, multipliers[i]);
    d->Set<L::rsFlags>(rsFlags);
    d->Set<L::snapTargetSlot>(snapTargetSlot);
    d->Set<L::minProximity>(minProximity);
    d->Set<L::maxProximity>(maxProximity);
    d->Set<L::optimalProximity>(optimalProximity);
    d->Set<L::gradient>(gradient);
    d->Set<L::facing>(facing);
    d->Set<L::resolution>(resolution);
}

void RoutingSlot::AllowDirection(int32_t d)
{
    // The range check keeps the shift inside the low eight bits, so a bad direction can't switch
    // on a flag from 0x100 up.
    if (d >= 0 && d < 8) rsFlags |= 1 << d;
}

void RoutingSlot::SetFacingDirection(int32_t d)
{
    // The negative facing rules are refused here too; AllowAnyFacing and FaceTowardsObject set
    // those.
    if (d >= 0 && d < 8) facing = d;
}

void RoutingSlot::SetMultiplier(int32_t position, int32_t value)
{
    if (position >= 0 && position < 3) multipliers[position] = value;
}

int32_t RoutingSlot::GetMultiplier(int32_t position) const
{
    return position >= 0 && position < 3 ? multipliers[position] : 0;
}

void RoutingSlot::SetDistances(int32_t min, int32_t max, int32_t optimal)
{
    minProximity = min;
    maxProximity = max;
    optimalProximity = optimal;
}

void RoutingSlot::SetTileDistances(float min, float max, float optimal)
{
    // A tile is 16 units, so 1.5 tiles become 24 and 0.7 tiles become 11.
    SetDistances(ConsoleFloatToS32(16.0f * min), ConsoleFloatToS32(16.0f * max), ConsoleFloatToS32(16.0f * optimal));
}

int32_t RoutingSlot::GetSnapDirection() const
{
    for (int32_t d = 0; d < 7; ++d)
        if (rsFlags & (1 << d)) return d;
    // The same answer as for direction 0, so a caller that must tell them apart has to ask
    // IsDirectionAllowed(0).
    return 0;
}

float RoutingSlot::GetXOffset(int32_t zadType) const
{
    // The negative facing rules give no fixed direction to step back along, so they return the
    // plain offset, as does a type outside the tables.
    if (zadType < 0 || zadType >= 6 || facing < 0 || facing > 7) return xoffset;
    const float straight = kStraightOffset[zadType];
    const float corner = kCornerOffset[zadType];
    switch (facing) {
    case 1:
    // For type 3 facing 1, x falls by about 4.3 and GetYOffset raises y by the same, which keeps
    // the body 6.08 from the point on the diagonal.
    case 3: return xoffset - corner;
    case 2: return xoffset - straight;
    case 5:
    case 7: return xoffset + corner;
    case 6: return xoffset + straight;
    default: return xoffset;
    }
}

float RoutingSlot::GetYOffset(int32_t zadType) const
{
    if (zadType < 0 || zadType >= 6 || facing < 0 || facing > 7) return yoffset;
    const float straight = kStraightOffset[zadType];
    const float corner = kCornerOffset[zadType];
    switch (facing) {
    case 0: return yoffset + straight;
    case 1:
    case 7: return yoffset + corner;
    case 3:
    case 5: return yoffset - corner;
    case 4: return yoffset - straight;
    // Facings 2 and 6 run along x, so only GetXOffset moves them.
    default: return yoffset;
    }
}

ObjectSlot::ObjectSlot(const SlotDescriptor* d)
{
    if (!d) return;
    xoffset = d->xoffset();
    yoffset = d->yoffset();
    altOffset = d->altOffset();
    maximumSize = d->maximumSize();
    flags = uint32_t(d->flags());
    facing = d->facing();
    objectID = 0;
    // Must follow the read of altOffset: SetHeight replaces it for the standard heights, but for
    // an undefined height it uses the value to choose the class.
    SetHeight(d->height());
}

void ObjectSlot::WriteSlot(SlotDescriptor* d) const
{
    if (!d) return;
    d->Set<L::type>(SlotDescriptor::kObjectSlot);
    d->Set<L::maximumSize>(maximumSize);
    d->Set<L::flags>(int32_t(flags));
    // This is the height SetHeight settled on, so a slot read with height 0 is written back as 1
    // or 5. The objectID is not written.
    d->Set<L::height>(height);
    d->Set<L::facing>(facing);
    d->Set<L::xoffset>(xoffset);
    d->Set<L::yoffset>(yoffset);
    d->Set<L::altOffset>(altOffset);
}

void ObjectSlot::SetHeight(int32_t h)
{
    height = StdHeight(h);
    switch (h) {
    case kHeightGround: altOffset = 0.0f; break;
    case kHeightLowTable: altOffset = 1.0206207f; break;
    case kHeightTable:
    case kHeightCounter:
    case kHeightEndTable: altOffset = 1.6329931f; break;
    // An undefined height is never kept: an altOffset of exactly 0 makes it ground, and another
    // value, such as 0.5, makes it non-standard with the offset unchanged.
    case kHeightUndefined: height = altOffset == 0.0f ? kHeightGround : kHeightNonStandard; break;
    default: break;
    }
}

int32_t ObjectSlot::GetHeightMask(int32_t h)
{
    return h >= 1 ? int32_t(ShiftLeft32(1u, uint32_t(h - 1))) : 0;
}

SpriteSlot::SpriteSlot(cXObject* o) : m_pObj(o)
{
    m_pSpriteRender = EGlobal::AllocSpriteRenderer(o);
    Reset();
}

SpriteSlot::SpriteSlot(const SlotDescriptor* d, cXObject* o) : m_pObj(o)
{
    if (d) {
        xoffset = d->xoffset();
        yoffset = d->yoffset();
        altOffset = d->altOffset();
        // Reset copies this default into altOffset, so it has to be set before the call below or
        // the descriptor's height would be lost.
        m_altOffsetDefault = d->altOffset();
    }
    m_pSpriteRender = EGlobal::AllocSpriteRenderer(o);
    Reset();
}

void SpriteSlot::WriteSlot(SlotDescriptor* d) const
{
    if (!d) return;
    d->Set<L::type>(SlotDescriptor::kSpriteSlot);
    d->Set<L::xoffset>(xoffset);
    d->Set<L::yoffset>(yoffset);
    // Writes the current offset, including what kRise, kSink or SetAltOffset did to it, not the
    // default.
    d->Set<L::altOffset>(altOffset);
}

void SpriteSlot::SetSprite(int32_t id, int32_t frames, bool backwards)
{
    m_id = id;
    m_numFrames = frames;
    // Backwards play of 4 frames starts at frame 3 and counts down.
    m_frame = backwards ? frames - 1 : 0;
    m_frameDelta = backwards ? -1 : 1;
    EGlobal::UpdateSpriteRenderer(this);
    // Both extra sprites are cleared here, so UseBalloonSprite and UseOverlaySprite have to come
    // after SetSprite.
    m_balloonSpriteID = -1;
    m_notSignSpriteID = -1;
}

void SpriteSlot::SetSprite(ObjSelector* s)
{
    // The id -1 marks a selector sprite; GetSelector returns null for any other id.
    m_id = -1;
    selector = s;
    m_numFrames = 1;
    m_frame = 0;
    m_frameDelta = 1;
    EGlobal::UpdateSpriteRenderer(this);
    m_balloonSpriteID = -1;
    m_notSignSpriteID = -1;
}

void SpriteSlot::ChangeToSprite(int32_t id)
{
    m_id = id;
    EGlobal::UpdateSpriteRenderer(this);
}

void SpriteSlot::AlternateWithSprite(int32_t id, int32_t periodMs)
{
    m_idAlt = id;
    m_blinkPeriod = periodMs;
    // SetOptions replaces the whole word, so calling it afterwards without this bit stops the
    // blinking.
    m_options |= kAlternate;
}

void SpriteSlot::ActivateForTicks(int32_t n)
{
    m_frameTicks = 0;
    m_ticksLeft = n;
    // For a timed run this is the total length; for an endless one (-1) it starts at 0 and Tick
    // counts it up as the age.
    m_ticksDuration = n == -1 ? 0 : n;
}

// Leaves the slot inactive with its effects cleared. The frame state, priority, blink period and
// extra sprites stay as they were.
void SpriteSlot::Reset()
{
    m_id = 0;
    m_idAlt = 0;
    m_options = 0;
    m_sizeMultiplier[0] = 1.0f;
    m_sizeMultiplier[1] = 1.0f;
    m_Alpha = 1.0f;
    m_maxPopSize = 1.0f;
    altOffset = m_altOffsetDefault;
    m_ticksLeft = 0;
}

bool SpriteSlot::Tick()
{
    if (m_ticksLeft > 0 && --m_ticksLeft == 0) {
        Reset();
        return false;
    }
    int32_t age;
    if (m_ticksLeft == -1) {
        age = m_ticksDuration;
        ++m_ticksDuration;
    } else {
        // Activated for 50 ticks, the first tick leaves 49 and gives age 1; an endless run starts
        // at age 0.
        age = m_ticksDuration - m_ticksLeft;
    }

    if (m_options & kAlternate) {
        m_blinkMillisecondsElapsed += ConsoleFloatToS32(1000.0f * _dt);
        // With ticks of 25 ms and a period of 400, the swap comes on the 16th tick. Any excess
        // over the period is dropped.
        if (m_blinkMillisecondsElapsed >= m_blinkPeriod) {
            const int32_t shown = m_idAlt;
            // Saved before ChangeToSprite overwrites m_id, so the two ids trade places each
            // period.
            m_idAlt = m_id;
            ChangeToSprite(shown);
            m_blinkMillisecondsElapsed = 0;
        }
    }

    // A popping sprite holds its height through age 10 and starts to move at 11. If both bits are
    // set, rise wins.
    if (!((m_options & kPop) && age <= 10)) {
        if (m_options & kRise) altOffset += 0.01f;
        else if (m_options & kSink) altOffset -= 0.01f;
    }

    if (m_options & kPop) {
        float size = 1.0f;
        // With a pop size of 1.4 the scale grows from 0 to 1.4 at age 7, then goes 1.27, 1.13 and
        // back to 1 at age 10. The literals 7 and 10 must agree with kPopGrowTicks and
        // kPopSettleTicks.
        if (age <= 7) size = m_maxPopSize * float(age) / kPopGrowTicks;
        else if (age < 10) size = m_maxPopSize - (m_maxPopSize - 1.0f) * float(age - 7) / kPopSettleTicks;
        m_sizeMultiplier[0] = size;
        m_sizeMultiplier[1] = size;
    }

    if ((m_options & kFadeOut) && age > kFadeStart) {
        if (age < kFadeEnd) {
            m_Alpha = float(kFadeEnd - age) / float(kFadeEnd);
        } else {
            m_Alpha = 0.0f;
            // Reset doesn't restore the priority, so it stays 0 until SetPriority is called again.
            m_priority = 0;
            if (m_options & kDeactivateAfterFade) {
                m_ticksLeft = 0;
                Reset();
                return false;
            }
        }
    }

    // The frame moves once in kTicksPerFrame ticks. That step returns true even for a one-frame
    // sprite, whose frame stays 0.
    if (++m_frameTicks < kTicksPerFrame) return false;
    m_frame += m_frameDelta;
    while (m_frame < 0 && m_numFrames > 0) m_frame += m_numFrames;
    m_frame = SafeMod(m_frame, m_numFrames);
    m_frameTicks = 0;
    return true;
}

bool SlotLoader::Load(int16_t id, std::vector<ObjectSlot>* objectSlots, std::vector<RoutingSlot>* routingSlots,
                      std::vector<SpriteSlot>* spriteSlots, cXObject* owner)
{
    ConsoleAutoRefCount<ObjectDataSlotDescList> list;
    if (!GetSmartDataFactory()->CreateObject(IID_SlotDescList, mFileID, list.AsPPVoidParam()) || !list) return false;
    if (!list->LoadFromDataID(ObjectDataID(mFileID, uint16_t(id)))) return false;
    // The first non-zero string set is kept for later loads by the same loader.
    if (fStringsID == 0) fStringsID = int16_t(list->GetStringSetID());
    const int32_t count = list->GetNumSlots();
    for (int32_t i = 0; i < count; ++i) {
        // The constructors copy values out of this local and keep no pointer to it, so passing its
        // address is enough.
        const SlotDescriptor d = list->GetSlot(i);
        switch (d.type()) {
        case SlotDescriptor::kObjectSlot:
            if (objectSlots) objectSlots->emplace_back(&d);
            break;
        case SlotDescriptor::kSpriteSlot:
            // The constructor allocates a sprite renderer for the owner, hence the need for one.
            if (spriteSlots && owner) spriteSlots->emplace_back(&d, owner);
            break;
        case SlotDescriptor::kRoutingSlot:
            if (routingSlots) routingSlots->emplace_back(&d);
            break;
        default: break;
        }
    }
    return true;
}
