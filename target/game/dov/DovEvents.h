// The events of character creation: what the screens post to the mediator
// (DovMediator) when the player presses a button or moves a slider, one
// class per category. Each is built on the poster's stack, delivered
// synchronously to every listener and destroyed when the post returns; an
// init event owns a copy of the description it carries for exactly that
// long. The change event also maps the aspects the screens name onto body
// parts and tattoo locations. Application thread.
#pragma once

#include "target/game/dov/DovUtils.h"

#include <cstdint>

// A declaration is enough here, since the init event only takes a reference and keeps a pointer.
// Code that copies or reads the description needs the full class, so the init event's constructor
// and destructor are defined outside this header.
class DovVokDescription;

// The category selects the handler in DovListener::HandleEvent, which then confirms the class with
// dynamic_cast; that works because this base is polymorphic. Listeners receive a const reference
// to an object on the poster's stack, so none may keep a pointer to it after its handler returns.
class DovEvent {
public:
    // DovListener::HandleEvent switches on these values. A new category needs a case there and a
    // handler of its own; without them its events fall to the default case and are dropped without
    // a trace.
    enum EventCategory : int32_t {
        CATEGORY_INIT_CHAR = 0,
        CATEGORY_RESET_CHAR = 1,
        CATEGORY_CHANGE_FOCUS = 2,
        CATEGORY_STORE_CHAR = 3,
        CATEGORY_CHANGE_CHAR = 4,
        CATEGORY_MORPH_CHAR = 5,
        CATEGORY_RESET_CHAR_DRAW = 6,
        CATEGORY_SET_MORPH_REGION = 7,
    };

    // Copying is barred because the init event owns its description through a raw pointer: a
    // memberwise copy would leave two events owning the same object.
    DovEvent(const DovEvent&) = delete;
    DovEvent& operator=(const DovEvent&) = delete;
    virtual ~DovEvent() = default;
    // A debug hook, called once per post before any listener sees the event.
    virtual void Log() const = 0;

    EventCategory GetCategory() const { return m_category; }
    // Changes the tag but not the class. A DovEventStoreCharacter set to CATEGORY_CHANGE_CHAR
    // picks the change handler, fails the cast there and reaches no handler.
    void SetCategory(EventCategory category) { m_category = category; }

protected:
    // Each derived class passes its own constant, which keeps tag and class in step from
    // construction on.
    explicit DovEvent(EventCategory category) : m_category(category) {}

private:
    EventCategory m_category;
};

class DovEventInitCharacter : public DovEvent {
public:
    // The description is copied, so what the poster does to its own object after building the
    // event does not show in what the listeners read.
    DovEventInitCharacter(const DovVokDescription& description, bool bRenderCharacter, int32_t charId,
                          bool bBlockOnLoad);
    ~DovEventInitCharacter() override;
    void Log() const override {}

    // The event's own copy, gone with the event.
    const DovVokDescription* GetVokDescription() const { return m_pDescription; }
    bool GetRenderCharacter() const { return m_bRenderCharacter; }
    int32_t getId() const { return m_CharId; }
    bool GetBlockOnLoad() const { return m_bBlockOnLoad; }

private:
    // Owned by the event although the getter hands it out. A handler that needs the description
    // after the post must copy the object, not the pointer.
    DovVokDescription* m_pDescription;
    bool m_bRenderCharacter;
    int32_t m_CharId;
    bool m_bBlockOnLoad;
};

class DovEventResetCharacter : public DovEvent {
public:
    explicit DovEventResetCharacter(eSpecies species) : DovEvent(CATEGORY_RESET_CHAR), m_nSpecies(species) {}
    void Log() const override {}
    eSpecies GetSpecies() const { return m_nSpecies; }

private:
    eSpecies m_nSpecies;
};

class DovEventChangeFocus : public DovEvent {
public:
    // The values count up from 0 by position, so inserting an area shifts every later one. Some
    // names recur in eMorphRegion with other numbers: VOK_EYES is 10 here and 4 there, so the two
    // must not be cast into each other.
    enum FocusArea : int32_t {
        VOK_UPPERBODY, VOK_UPPERBODY_DECAL, VOK_LOWERBODY, VOK_SHOES, VOK_BRACELET, VOK_RING, VOK_BODYRING,
        VOK_BELT, VOK_HAIR, VOK_FACE, VOK_EYES, VOK_EARS, VOK_NOSE, VOK_MOUTH, VOK_FACIAL_HAIR, VOK_HAT,
        VOK_GLASSES, VOK_EARRINGS, VOK_LIPRING, VOK_TATTOO, VOK_GENDER, VOK_BODYTYPE, VOK_SKINCOLOR,
        VOK_TATTOO_LEFT_THIGH, VOK_TATTOO_RIGHT_THIGH, VOK_TATTOO_LEFT_CALF, VOK_TATTOO_RIGHT_CALF,
        VOK_TATTOO_LEFT_UPPER_ARM, VOK_TATTOO_RIGHT_UPPER_ARM, VOK_TATTOO_LEFT_LOWER_ARM,
        VOK_TATTOO_RIGHT_LOWER_ARM, VOK_TATTOO_CHEST_UPPER, VOK_TATTOO_CHEST_LOWER, VOK_TATTOO_BACK_UPPER,
        VOK_TATTOO_BACK_LOWER, VOK_HEADMORPH_FRONT, VOK_HEADMORPH_SIDE, VOK_EARRING_LEFT, VOK_EARRING_RIGHT,
        VOK_EYEBROWRING_LEFT, VOK_EYEBROWRING_RIGHT, VOK_NOSERING, VOK_NIPPLERING_LEFT, VOK_NIPPLERING_RIGHT,
        VOK_NAVELRING, VOK_NECKLACE, VOK_WRIST_LEFT, VOK_WRIST_RIGHT, CGE_GENERAL, CAR_ADDVOK, CAR_EDITVOK,
        CAR_DELETEVOK, CAR_DONE, PET_BODY, PET_HEAD,
    };

    // The last three arguments share a type, so the compiler accepts them in any order: current,
    // previous, then the current part.
    DovEventChangeFocus(FocusArea newFocus, int32_t curUIFocus, int32_t prevUIFocus, int32_t curPartUIFocus)
        : DovEvent(CATEGORY_CHANGE_FOCUS),
          m_newFocus(newFocus),
          m_curUIFocus(curUIFocus),
          m_prevUIFocus(prevUIFocus),
          m_curPartUIFocus(curPartUIFocus)
    {
    }
    void Log() const override {}
    FocusArea GetNewFocus() const { return m_newFocus; }
    int32_t GetCurUIFocus() const { return m_curUIFocus; }
    int32_t GetPrevUIFocus() const { return m_prevUIFocus; }
    int32_t GetCurPartUIFocus() const { return m_curPartUIFocus; }

private:
    FocusArea m_newFocus;
    int32_t m_curUIFocus;
    int32_t m_prevUIFocus;
    int32_t m_curPartUIFocus;
};
// Guards the numbering: one area added or dropped before PET_HEAD moves it off 54 and stops the
// build. Two areas swapped in place would still pass.
static_assert(DovEventChangeFocus::PET_HEAD == 54);

// Carries no data; its category is the whole message.
class DovEventStoreCharacter : public DovEvent {
public:
    DovEventStoreCharacter() : DovEvent(CATEGORY_STORE_CHAR) {}
    void Log() const override {}
};

class DovEventChangeCharacter : public DovEvent {
public:
    // DovFamilyScript sends the wanted index with SET, and index 0 with NEXT and PREVIOUS, which
    // are relative to the present choice.
    enum ChangeType : int32_t { NEXT = 0, PREVIOUS = 1, SET = 2, WEAR_CLOTHING_INSTANCE = 3 };
    // These values index kPartNames in DovFamilyScript.cpp, so a new part needs its name at the
    // same position there. INVALID_CHARACTER_PART must stay last, because it also serves as the
    // number of parts and as that table's size.
    enum CharacterPart : int32_t {
        INNER_LAYER_TORSO = 0,
        INNER_LAYER_TORSO_TORSO_STYLE = 1,
        INNER_LAYER_TORSO_TEXTURE = 2,
        INNER_LAYER_TORSO_DEGRADATION = 3,
        INNER_LAYER_TORSO_SLEEVE_STYLE = 4,
        INNER_LAYER_TORSO_SLEEVE_DEGRADATION = 5,
        LOWERBODY = 6,
        LOWERBODY_LEG_STYLE = 7,
        LOWERBODY_TEXTURE = 8,
        LOWERBODY_DEGRADATION = 9,
        SHOES = 10,
        SHOES_TEXTURE = 11,
        SHOES_DEGRADATION = 12,
        HAIR = 13,
        HAIR_MODEL_CODE = 14,
        HAIR_STYLE = 15,
        HAIR_TEXTURE = 16,
        HAIR_DEGRADATION = 17,
        HEAD = 18,
        FACIAL_FEATURE = 19,
        FACIAL_FEATURE_STYLE = 20,
        FACIAL_FEATURE_TEXTURE = 21,
        FACIAL_FEATURE_DEGRADATION = 22,
        TATTOO_ARM = 23,
        TATTOO_TORSO = 24,
        TATTOO_LOWER_BODY = 25,
        TATTOO_FACE = 26,
        HAT = 27,
        HAT_STYLE = 28,
        HAT_TEXTURE = 29,
        GLASSES = 30,
        GLASSES_TEXTURE = 31,
        ARM_ACCESSORY = 32,
        ARM_ACCESSORY_STYLE = 33,
        ARM_ACCESSORY_TEXTURE = 34,
        NECKLACE_EARRING = 35,
        NECKLACE_EARRING_TEXTURE = 36,
        BELT = 37,
        BELT_TEXTURE = 38,
        BODY_TYPE = 39,
        GENDER_MALE = 40,
        NAME_FIRST = 41,
        NAME_LAST = 42,
        SKIN_COLOR = 43,
        INVALID_CHARACTER_PART = 44,
    };
    // What about a body part changes.
    enum eChangeCategory : int32_t {
        CHANGE_PART = 0,
        CHANGE_MODEL_CODE = 1,
        CHANGE_STYLE = 2,
        CHANGE_TEXTURE = 3,
        CHANGE_DEGRADATION = 4,
    };

    // The new index comes before the old one, and both are uint32_t, so a swapped pair compiles.
    DovEventChangeCharacter(CharacterPart part, ChangeType changeType, uint32_t newIndex, uint32_t oldIndex,
                            bool bBlockOnLoad)
        : DovEvent(CATEGORY_CHANGE_CHAR),
          m_part(part),
          m_changeType(changeType),
          m_newIndex(newIndex),
          m_oldIndex(oldIndex),
          m_bBlockOnLoad(bBlockOnLoad)
    {
    }
    void Log() const override {}
    CharacterPart GetPart() const { return m_part; }
    ChangeType GetChangeType() const { return m_changeType; }
    // The index to set, or the clothing item's instance id.
    uint32_t GetNewIndex() const { return m_newIndex; }
    // Whatever the poster passed, unchecked: DovFamilyScript gives 0 here for every change,
    // whatever the person had before.
    uint32_t GetOldIndex() const { return m_oldIndex; }
    bool GetBlockOnLoad() const { return m_bBlockOnLoad; }

    // The body part an aspect edits; the unused part for the tattoos, the
    // names, the sex and every aspect of no part.
    static eBodyPart GetBodyPart(CharacterPart part);
    // Arm for every aspect that is not a tattoo.
    static eTattooLocation GetTattooLocation(CharacterPart part);
    // INVALID_CHARACTER_PART for a pair no aspect edits.
    static CharacterPart CalculateCharacterPart(eBodyPart bodyPart, eChangeCategory category);

private:
    CharacterPart m_part;
    ChangeType m_changeType;
    uint32_t m_newIndex;
    uint32_t m_oldIndex;
    bool m_bBlockOnLoad;
};

class DovEventMorphCharacter : public DovEvent {
public:
    // Regions 0..3 shape the body through lattices, 4..7 the face through
    // morph targets.
    enum eMorphRegion : int32_t {
        VOK_TORSO = 0,
        VOK_ARMS = 1,
        VOK_HEAD = 2,
        VOK_LEGS = 3,
        VOK_EYES = 4,
        VOK_NOSE = 5,
        VOK_LIPS = 6,
        VOK_CHIN = 7,
        // Means no region and also counts the person's regions: kRegionNames is sized by it and
        // RegionByName stops at it. A new region for a person must go before it, with a name in
        // that table.
        VOK_NONE = 8,
        // The pet regions lie above VOK_NONE, so a test such as region >= VOK_EYES is true for
        // them as well and does not by itself mean a person's face.
        PET_EYES = 9,
        PET_SNOUT = 10,
        PET_JOWLS = 11,
        PET_BODY = 12,
        PET_NONE = 13,
    };

    // The value is stored as given, with no clamping, so range limits are up to the poster and the
    // handlers.
    DovEventMorphCharacter(eMorphRegion region, float value)
        : DovEvent(CATEGORY_MORPH_CHAR), m_morphRegion(region), m_morphValue(value)
    {
    }
    void Log() const override {}
    eMorphRegion GetMorphRegion() const { return m_morphRegion; }
    float GetMorphValue() const { return m_morphValue; }

private:
    eMorphRegion m_morphRegion;
    float m_morphValue;
};

class DovEventResetCharacterDraw : public DovEvent {
public:
    // The id stands third, between flags. An int converts to bool silently, so exchanging charId
    // and bBlockOnLoad would still compile.
    DovEventResetCharacterDraw(bool bSpeciesChanged, bool bRenderCharacter, int32_t charId, bool bBlockOnLoad)
        : DovEvent(CATEGORY_RESET_CHAR_DRAW),
          m_bSpeciesChanged(bSpeciesChanged),
          m_bRenderCharacter(bRenderCharacter),
          m_bBlockOnLoad(bBlockOnLoad),
          m_CharID(charId)
    {
    }
    void Log() const override {}
    bool DidSpeciesChange() const { return m_bSpeciesChanged; }
    bool GetRenderCharacter() const { return m_bRenderCharacter; }
    int32_t GetCharID() const { return m_CharID; }
    bool GetBlockOnLoad() const { return m_bBlockOnLoad; }

private:
    bool m_bSpeciesChanged;
    bool m_bRenderCharacter;
    bool m_bBlockOnLoad;
    int32_t m_CharID;
};

// Names a region without a value. DovFamilyScript posts it just before the morph event when the
// region is one of the face's. It borrows the morph event's enum, so it has to be declared after
// that class.
class DovEventSetMorphRegion : public DovEvent {
public:
    explicit DovEventSetMorphRegion(DovEventMorphCharacter::eMorphRegion region)
        : DovEvent(CATEGORY_SET_MORPH_REGION), m_morphRegion(region)
    {
    }
    void Log() const override {}
    DovEventMorphCharacter::eMorphRegion GetMorphRegion() const { return m_morphRegion; }

private:
    DovEventMorphCharacter::eMorphRegion m_morphRegion;
};
