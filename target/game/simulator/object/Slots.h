// The slots of an object type, built by SlotLoader from the type's slot list
// when an object initialises: containment slots (ObjectSlot; element 0 of an
// object's list is its sibling link), the places and ways people stand to
// use the object (RoutingSlot, which the route layer turns into goals) and
// the balloons and icons drawn over it (SpriteSlot, ticked by the object's
// simulation step and read by its sprite renderer). Slots are plain values;
// WriteSlot turns one back into a descriptor.
#pragma once

#include "target/game/simulator/objectdata/SlotDescriptor.h"

#include <cstdint>
#include <vector>

class ESpriteRender;
class ObjSelector;
class cXObject;

enum StdHeight : int32_t {
    kHeightUndefined = 0,
    kHeightGround = 1,
    kHeightLowTable = 2,
    kHeightTable = 3,
    kHeightCounter = 4,
    kHeightNonStandard = 5,
    kHeightHand = 6,
    kHeightSitting = 7,
    kHeightEndTable = 8,
};

class Slot {
public:
    virtual ~Slot() = default;
    virtual void WriteSlot(SlotDescriptor*) const {}
};

class RoutingSlot : public Slot {
public:
    // rsFlags bits; 0x01 << d allows direction d.
    static constexpr int32_t kAnyRotation = 0x100;
    static constexpr int32_t kAbsolute = 0x200;
    static constexpr int32_t kIgnoreRooms = 0x800;
    static constexpr int32_t kSnapsToDirection = 0x1000;
    static constexpr int32_t kRandomScoring = 0x2000;
    static constexpr int32_t kAllowFailureTrees = 0x4000;
    static constexpr int32_t kAllowDifferentAlts = 0x8000;
    static constexpr int32_t kUseAverageObjectLocation = 0x10000;
    static constexpr int32_t kBrellFormat = 0x20000;
    // Facing rules other than a direction 0..7.
    static constexpr int32_t kFacingAway = -1;
    static constexpr int32_t kFacingTowards = -2;
    static constexpr int32_t kFacingAny = -3;

    RoutingSlot() = default;
    explicit RoutingSlot(const SlotDescriptor* d);
    void WriteSlot(SlotDescriptor* d) const override;

    void AllowDirection(int32_t d);
    void SetFacingDirection(int32_t d);
    void AllowAnyFacing() { facing = kFacingAny; }
    void FaceTowardsObject() { facing = kFacingTowards; }
    void SetIsOnTopOfObject() { rsFlags &= ~0xFF; }
    void AllowAnyRotation() { rsFlags |= kAnyRotation; }
    void SetIgnoreRooms(bool on) { SetFlag(kIgnoreRooms, on); }
    void SetHasRandomScoring(bool on) { SetFlag(kRandomScoring, on); }
    void SetAllowFailureTrees(bool on) { SetFlag(kAllowFailureTrees, on); }
    void SetAllowDifferentAlts(bool on) { SetFlag(kAllowDifferentAlts, on); }
    // Vertical positions 0..2; others are ignored (and read as 0).
    void SetMultiplier(int32_t position, int32_t value);
    int32_t GetMultiplier(int32_t position) const;
    void SetDistances(int32_t min, int32_t max, int32_t optimal);
    // In tiles, kept as truncated units.
    void SetTileDistances(float min, float max, float optimal);
    void SetResolution(int32_t r) { resolution = r; }

    bool IsDirectionAllowed(int32_t d) const { return d >= 0 && d < 8 && (rsFlags & (1 << d)) != 0; }
    bool IsOnTopOfObject() const { return (rsFlags & 0xFF) == 0; }
    bool IsAnyRotationAllowed() const { return (rsFlags & kAnyRotation) != 0; }
    bool Absolute() const { return (rsFlags & kAbsolute) != 0; }
    bool GetIgnoreRooms() const { return (rsFlags & kIgnoreRooms) != 0; }
    bool SnapsToDirection() const { return (rsFlags & kSnapsToDirection) != 0; }
    bool HasRandomScoring() const { return (rsFlags & kRandomScoring) != 0; }
    bool GetAllowFailureTrees() const { return (rsFlags & kAllowFailureTrees) != 0; }
    bool GetAllowDifferentAlts() const { return (rsFlags & kAllowDifferentAlts) != 0; }
    bool GetUseAverageObjectLocation() const { return (rsFlags & kUseAverageObjectLocation) != 0; }
    bool IsBrellRoutingSlot() const { return (rsFlags & kBrellFormat) != 0; }
    int32_t GetFacingDirection() const { return facing; }
    bool IsFacingTowardsObject() const { return facing == kFacingTowards; }
    bool IsFacingAwayFromObject() const { return facing == kFacingAway; }
    bool IsAnyFacingAllowed() const { return facing == kFacingAny; }
    int32_t GetMinDist() const { return minProximity; }
    int32_t GetMaxDist() const { return maxProximity; }
    int32_t GetOptimalDist() const { return optimalProximity; }
    float GetGradient() const { return gradient; }
    int32_t GetResolution() const { return resolution; }
    int32_t GetSnapTargetSlot() const { return snapTargetSlot; }
    // The lowest of directions 0..6 allowed, 0 when none is. Direction 7 is
    // never looked at, as the snap primitive has always read it.
    int32_t GetSnapDirection() const;
    // The offsets where the body of a person of that species type stands,
    // set back from the point it faces.
    float GetXOffset(int32_t zadType) const;
    float GetYOffset(int32_t zadType) const;

    float xoffset = 0.0f;
    float yoffset = 0.0f;
    float altOffset = 0.0f;
    int32_t multipliers[3] = {0, 0, 0};
    int32_t rsFlags = 0;
    int32_t snapTargetSlot = -1;
    int32_t minProximity = 16;
    int32_t maxProximity = 16;
    int32_t optimalProximity = 16;
    float gradient = 0.1875f;
    int32_t facing = kFacingTowards;
    int32_t resolution = 16;

private:
    void SetFlag(int32_t bit, bool on) { rsFlags = on ? (rsFlags | bit) : (rsFlags & ~bit); }
};

// How far a person's body is set back from the point it faces, by species
// type, along a straight facing and along each axis of a diagonal one.
extern const float kStraightOffset[6];
extern const float kCornerOffset[6];

class ObjectSlot : public Slot {
public:
    static constexpr int32_t kFreePosFlag = 0x02;
    static constexpr uint32_t kBrellFormatFlag = 1u << 17;

    ObjectSlot() = default;
    explicit ObjectSlot(const SlotDescriptor* d);
    void WriteSlot(SlotDescriptor* d) const override;

    // Stores h and the height offset that standard height stands for.
    void SetHeight(int32_t h);
    StdHeight GetHeight() const { return height; }
    // 1 << (h - 1) for heights from 1, 0 for 0 and below.
    static int32_t GetHeightMask(int32_t h);
    int16_t GetObjectID() const { return objectID; }
    void SetObjectID(int16_t id) { objectID = id; }
    float GetXOffset() const { return xoffset; }
    float GetYOffset() const { return yoffset; }
    void SetXOffset(float x) { xoffset = x; }
    float GetAltOffset() const { return altOffset; }
    int32_t GetFacingDirection() const { return facing; }
    bool IsFreePos() const { return (flags & kFreePosFlag) != 0; }
    bool IsBrellObjectSlot() const { return (flags & kBrellFormatFlag) != 0; }

    int16_t objectID = 0;
    StdHeight height = kHeightUndefined;
    int32_t maximumSize = 50;
    uint32_t flags = 0;
    int32_t facing = 0;
    float xoffset = 0.0f;
    float yoffset = 0.0f;
    float altOffset = 0.0f;
};

class SpriteSlot : public Slot {
public:
    // m_options bits.
    static constexpr int32_t kRise = 0x01;
    static constexpr int32_t kSink = 0x02;
    static constexpr int32_t kPop = 0x04;
    static constexpr int32_t kFadeOut = 0x08;
    static constexpr int32_t kSkillMeter = 0x10;
    static constexpr int32_t kDeactivateAfterFade = 0x20;
    static constexpr int32_t kAlternate = 0x40;
    static constexpr int32_t kWantIcon = 0x80;
    static constexpr int32_t kTicksPerFrame = 12;

    explicit SpriteSlot(cXObject* o);
    SpriteSlot(const SlotDescriptor* d, cXObject* o);
    void WriteSlot(SlotDescriptor* d) const override;

    void SetSprite(int32_t id, int32_t frames, bool backwards);
    // A sprite that shows an object type.
    void SetSprite(ObjSelector* s);
    void ChangeToSprite(int32_t id);
    void AlternateWithSprite(int32_t id, int32_t periodMs);
    void ActivateForTicks(int32_t n);
    void ActivateForever() { ActivateForTicks(-1); }
    void Deactivate() { ActivateForTicks(0); }
    void ActivateForLoops(int32_t n) { ActivateForTicks(n * GetTicksPerFrame() * m_numFrames); }
    static int32_t GetTicksPerFrame() { return kTicksPerFrame; }
    void Reset();
    // One simulator tick; true when the frame changed.
    bool Tick();

    bool IsActive() const { return m_ticksLeft != 0; }
    int32_t GetTicksLeft() const { return m_ticksLeft; }
    int32_t GetSpriteID() const { return m_id; }
    int32_t GetAltSpriteID() const { return m_idAlt; }
    int32_t GetBlinkPeriod() const { return m_blinkPeriod; }
    ObjSelector* GetSelector() const { return m_id == -1 ? selector : nullptr; }
    int32_t GetFrame() const { return m_frame; }
    int32_t GetOptions() const { return m_options; }
    void SetOptions(int32_t o) { m_options = o; }
    int32_t GetPriority() const { return m_priority; }
    void SetPriority(int32_t p) { m_priority = p; }
    void UseBalloonSprite(int32_t id) { m_balloonSpriteID = id; }
    void UseOverlaySprite(int32_t id) { m_notSignSpriteID = id; }
    int32_t GetBalloonSpriteID() const { return m_balloonSpriteID; }
    int32_t GetOverlaySpriteID() const { return m_notSignSpriteID; }
    void SetPopSize(float f) { m_maxPopSize = f; }
    void SetAltOffset(float f) { altOffset = f; }
    float GetAltOffset() const { return altOffset; }
    float GetAlpha() const { return m_Alpha; }
    float GetSizeMultiplierX() const { return m_sizeMultiplier[0]; }
    float GetSizeMultiplierY() const { return m_sizeMultiplier[1]; }
    void SetShowOverInactivePeople(bool b) { m_showWhenInactive = b; }
    bool GetShowOverInactivePeople() const { return m_showWhenInactive; }
    cXObject* GetPPerson() const { return m_pObj; }
    bool IsSkillMeter() const { return (m_options & kSkillMeter) != 0; }
    bool IsWantIcon() const { return (m_options & kWantIcon) != 0; }

    float xoffset = 0.0f;
    float yoffset = 0.0f;
    float altOffset = 0.0f;

private:
    int32_t m_ticksLeft = 0;
    int32_t m_ticksDuration = 0;
    int32_t m_id = 0;
    int32_t m_idAlt = 0;
    int32_t m_blinkPeriod = 400;
    int32_t m_blinkMillisecondsElapsed = 0;
    ObjSelector* selector = nullptr;
    int32_t m_numFrames = 1;
    int32_t m_frame = 0;
    int32_t m_frameDelta = 1;
    int32_t m_frameTicks = 0;
    int32_t m_balloonSpriteID = -1;
    int32_t m_notSignSpriteID = -1;
    int32_t m_priority = 0;
    int32_t m_options = 0;
    float m_altOffsetDefault = 0.0f;
    float m_sizeMultiplier[2] = {1.0f, 1.0f};
    float m_Alpha = 1.0f;
    float m_maxPopSize = 1.0f;
    bool m_showWhenInactive = false;
    cXObject* m_pObj = nullptr;
    ESpriteRender* m_pSpriteRender = nullptr;
};

class SlotLoader {
public:
    explicit SlotLoader(uint32_t fileID) : mFileID(fileID) {}
    // Appends the slots of list id to the vectors given (sprite slots only
    // with an owner); false, with the vectors untouched, when the list cannot
    // be made or found.
    bool Load(int16_t id, std::vector<ObjectSlot>* objectSlots, std::vector<RoutingSlot>* routingSlots,
              std::vector<SpriteSlot>* spriteSlots, cXObject* owner);
    int16_t GetStringsID() const { return fStringsID; }

private:
    uint32_t mFileID;
    int16_t fStringsID = 0;
};
