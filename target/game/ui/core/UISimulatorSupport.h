// UISimulatorSupport: the layer through which the screens read and change
// the simulation without knowing its classes: money strings, object types
// and their catalogue data, ratings, the object in the player's hand, the
// current family's inventory, pet points, goals and unlocks, the grab menu,
// interface sounds, and the two rule keepers the build screens own, the
// lot's fire code (FireMarshall) and the first-time tutorial pop-ups
// (TutorialGUIManager), both speaking through the dialog service. A class
// used as a namespace: everything is static or nested.
#pragma once

#include "common/base/core/NodeList.h"
#include "target/game/hub/TileSets.h"
#include "target/game/animation/ObjectDefinition.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/qdata/ObjDefinition.h"
#include "target/game/simulator/qdata/ResData.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class InventoryItems;
class ObjSelector;
class cXObject;

class UISimulatorSupport {
public:
    static constexpr const char16_t* COLOR_RedText = u"<COLOR_FFD02C2C>";
    static constexpr int32_t kNumCatalogRatings = 18;
    // The family statistic that counts the pet points spent.
    static constexpr int32_t kPetPointsSpentStat = 21;

    static bool play_sound(uint32_t soundID)
    {
        UIAUDIO::Instance()->PlaySound(soundID);
        return true;
    }
    static int32_t GetGlimsPerPetPoint() { return 5; }
    static float GetPlazaSellBackRate() { return 0.5f; }

    // Money strings, written into the caller's buffer (UTF-16, terminated).
    static void MakeCatalogMoneyString(char16_t* buffer, int32_t amount, bool red);
    static void MakeCatalogPriceMoneyString(char16_t* buffer, int32_t amount, bool red);
    static void MakeCatalogPricePetpointString(char16_t* buffer, int32_t amount, bool red);
    static void ConvertSpacesToUnderscores(char16_t* buffer);
    // Writes the text (none for null) and its terminator; nothing without
    // an output.
    static void CopyText(char16_t* out, const char16_t* text);

    static bool IsPlazaShopCategory(uint16_t functionFlags) { return (functionFlags & 0x3F) != 0; }
    static bool IsPlazaShopObject(int32_t buildModeType, uint16_t functionFlags)
    {
        return buildModeType == 8 && IsPlazaShopCategory(functionFlags);
    }
    // 7..13 are skill flags; so is anything outside the ratings' range.
    static bool IsSkillCatalogRating(int32_t index) { return index < 0 || index > 17 || (index >= 7 && index <= 13); }
    // The icon of each catalogue rating, and its red form for a motive in
    // need. The red icons are named "motive_icon_red_00" to "..._17" by
    // rating; these are those names' resource ids.
    static constexpr uint32_t MotiveShaderIDs[kNumCatalogRatings] = {
        0x80E49746u, 0x73FA9736u, 0x37F1D2C4u, 0xDC5505E4u, 0x43427F9Bu, 0xC9C631D1u,
        0xFCA321FCu, 0xBE9F08EEu, 0x9D7B45AAu, 0x47869E5Du, 0xED7E661Fu, 0xCA8DFC9Bu,
        0xE899BC58u, 0xEE2FDFE6u, 0x4B2AC0A7u, 0x16C41673u, 0xFCA321FCu, 0xA532E78Du};
    static constexpr uint32_t RedMotiveShaderIDs[kNumCatalogRatings] = {
        0x4FE9691Bu, 0x38EE598Du, 0xA1E70837u, 0xD6E038A1u, 0x4884AD02u, 0x3F839D94u,
        0xA68ACC2Eu, 0xD18DFCB8u, 0x4132E129u, 0x3635D1BFu, 0x56F2585Au, 0x21F568CCu,
        0xB8FC3976u, 0xCFFB09E0u, 0x519F9C43u, 0x2698ACD5u, 0xBF91FD6Fu, 0xC896CDF9u};
    // The type's count strongest ratings, strongest first (a set skill
    // flag counts 99); equal ratings keep their index order.
    static bool get_motives(ObjSelector* selector, int32_t count, int32_t* values, int32_t* indices);

    // Object types of the object folder; null, 0 or nothing written when
    // the folder, the type or the output is missing. Texts come from the
    // master type.
    static ObjSelector* get_obj_selector(int32_t guid);
    static ObjDefinition get_definition(ObjSelector* selector);
    static void get_name(ObjSelector* selector, char16_t* out);
    static void get_desc(ObjSelector* selector, char16_t* out);
    static int32_t get_price(ObjSelector* selector);
    // The type with drawable data for a type: its master, else the master's
    // tiles in order; its data and queue icon (0 without).
    static ObjSelector* FindSelectorContainingResData(ObjSelector* selector);
    static ResData GetResDataFromSelector(ObjSelector* selector);
    static uint32_t GetObjectIconFromSelector(ObjSelector* selector);
    static uint32_t GetObjectIconFromObject(cXObject* object);
    // What the showcase needs to show the type; whether it has a model.
    static bool GetObjSelector3dDisplayInfo(ObjSelector* selector, ObjectDefinition* out);
    // The folder's types in its order, in a new array the caller deletes
    // with array delete; the filtered form keeps those the filter allows
    // (null and 0 when none is).
    class SelectorFilterFunctor;
    static void CreateObjectFolderSelectorArray(ObjSelector**& out, uint32_t& count);
    static void CreateFilteredObjectFolderSelectorArray(ObjSelector**& out, uint32_t& count, ObjSelector* const* types,
                                                        uint32_t typeCount, const SelectorFilterFunctor& filter);
    // Style 1 is the walls' own entry of the fence catalogue; any other the
    // hub's fence of that type, or a null view.
    static constexpr int32_t kWallFenceStyle = 1;
    static FenceData GetFenceDataFromWallStyle(int32_t style);
    // The walls' entry is made again at its next use (another language).
    static void ForgetWallFenceForTest();

    // The player's hand (player 0's grab tool). A sale pays the object's
    // value unless items are free; a plaza shop buys back at half.
    static int32_t GetObjectValue(cXObject* object);
    // A hut object, door, window, structure, roof or gate: a piece of the
    // lot's building rather than a thing in it. False for null.
    static bool IsBuildingPart(cXObject* object);
    static void SellObjectInHand();
    static void DeleteObjectInHand();
    // Into the current family's inventory, out of the hand; false when the
    // tool, the inventory, its room, the object or its type is missing.
    static bool PlaceObjectInHandToCurrentFamilyInventory();
    static void NotifyInventoryOfObjectDeletion(cXObject* object);
    // Leaves a build or buy tool (out of blueprint mode first) for none.
    static void set_interactor_to_null();

    // The family of the selected person.
    static InventoryItems* GetInventoryFromCurrentFamily();
    static void RecordPetPointsSpent(int32_t points);
    static bool SelectedVokIsPet();

    // Goals and unlocks of the neighbourhood; a book or page is asked with
    // -1 for the levels below it. A goal not in use answers -1.
    static IGoalUnlock* GetUnlockManagerFromFamily();
    static bool IsBookUnlocked(int32_t book);
    // One of the goal books 0..5 is unlocked.
    static bool IsAnyBookUnlocked();
    static bool IsPageUnlocked(int32_t book, int32_t page);
    static int32_t GetGoalState(int32_t book, int32_t page, int32_t goal);
    static bool IsMotiveUnlocked(int32_t motive);
    // No selected person outside author mode, or one starving to death.
    static bool IsDeathImminentOrNoVok();

    // The heads-up display's action menu: one item per object to pick up.
    static bool CreateGrabObjectMenu(const TNodeList<cXObject*>& objects);
    static bool ClearActionMenu();

    class FireMarshall;
    class TutorialGUIManager;
};

// Which object types a catalogue list shows: the build-mode type (unless
// told not to insist on it), a function flag in common and an aspiration
// level the player has reached.
class UISimulatorSupport::SelectorFilterFunctor {
public:
    bool ObjectAllowed(ObjSelector* selector) const;

    uint16_t m_functionFlags = 0;
    // Unsigned, as the default of -1 admits every level.
    uint16_t m_maximumAspiration = 0xFFFF;
    int16_t m_buildModeType = 0;
    bool m_allowFlagZeroObjects = false;
    bool m_forceCorrectBMT = true;
};

// The lot's fire code: the memory meter's budget of objects, walls and
// fences. Warns at 0.8 and 0.95, refuses placing at 1.0, and sets the house
// on fire when the player built on past the second warning. The build
// screen owns one for as long as it is up.
class UISimulatorSupport::FireMarshall {
public:
    static constexpr float kFirstThreshold = 0.8f;
    static constexpr float kSecondThreshold = 0.95f;

    FireMarshall();
    ~FireMarshall() = default;
    FireMarshall(const FireMarshall&) = delete;
    FireMarshall& operator=(const FireMarshall&) = delete;

    static float GetObjectFireValue(bool poll);
    static float GetCompositeFireValue(bool withStructure);
    void UpdateFireCode();
    bool AllowPlacement();
    void LaunchWarnings();
    void EnforceFireCode();
    void SpawnFirecodeDialog(const char* key);
    void DialogSelectionCallback(int) { m_hasDialogOpen = false; }
    void DialogClosedCallback() { m_hasDialogOpen = false; }

    bool m_seenFireCodeFirstThreshold = false;
    bool m_seenFireCodeSecondThreshold = false;
    bool m_spawnFireCodeDialogFirstThreshold = false;
    bool m_spawnFireCodeDialogSecondThreshold = false;
    bool m_spawnFireCodeDialog = false;
    bool m_placedObjectAfterSecondWarning = false;
    bool m_hasDialogOpen = false;
    UIDialog m_UIDialog;

    static inline float m_SavedWallValue = 0.0f;
    static inline float m_SavedFenceValue = 0.0f;
};

// The tutorial pop-ups: the first time the player meets a feature, a box
// that suspends the other screens until it is answered, unless the player
// switched the pop-ups off or has not been offered them yet.
class UISimulatorSupport::TutorialGUIManager : public UIObjectBase {
public:
    using TutorialUnlockIndex = GoalUnlock::TutorialUnlockIndex;
    static constexpr uint32_t kTutorialIconID = 0x61373CC7;

    TutorialGUIManager();
    ~TutorialGUIManager() override;

    char* GetVariable(const char* name) override;
    void TryCreateTutorialDialog(TutorialUnlockIndex index, const char* titleKey, const char* bodyKey,
                                 bool uiStrings, bool grantNow, void (*callback)(int));
    void DialogSelectionCallback(int selection);
    void DialogClosedCallback() { DialogSelectionCallback(-1); }

    UIDialog m_UIDialog;
    bool m_TutorialIsActive = false;
    void (*m_pTutorialDialogCallback)(int) = nullptr;
};
