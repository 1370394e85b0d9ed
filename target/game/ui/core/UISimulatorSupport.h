// UISimulatorSupport: the layer through which the screens read and change
// the simulation without knowing its classes: money strings, catalogue
// ratings, pet points, interface sounds, and the two rule keepers the build
// screens own, the lot's fire code (FireMarshall) and the first-time
// tutorial pop-ups (TutorialGUIManager), both speaking through the dialog
// service. A class used as a namespace: everything is static or nested.
#pragma once

#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class ObjSelector;
class cXObject;

class UISimulatorSupport {
public:
    static constexpr const char16_t* COLOR_RedText = u"<COLOR_FFD02C2C>";
    static constexpr int32_t kNumCatalogRatings = 18;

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

    static bool IsPlazaShopCategory(uint16_t functionFlags) { return (functionFlags & 0x3F) != 0; }
    static bool IsPlazaShopObject(int32_t buildModeType, uint16_t functionFlags)
    {
        return buildModeType == 8 && IsPlazaShopCategory(functionFlags);
    }
    // 7..13 are skill flags; so is anything outside the ratings' range.
    static bool IsSkillCatalogRating(int32_t index) { return index < 0 || index > 17 || (index >= 7 && index <= 13); }
    // The type's count strongest ratings, strongest first (a set skill
    // flag counts 99); equal ratings keep their index order.
    static bool get_motives(ObjSelector* selector, int32_t count, int32_t* values, int32_t* indices);

    // The player's hand (player 0's grab tool). A sale pays the object's
    // value unless items are free; a plaza shop buys back at half.
    static int32_t GetObjectValue(cXObject* object);
    static void SellObjectInHand();
    static void DeleteObjectInHand();
    // Leaves a build or buy tool (out of blueprint mode first) for none.
    static void set_interactor_to_null();

    class FireMarshall;
    class TutorialGUIManager;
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
