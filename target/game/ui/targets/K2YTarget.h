// K2YTarget: screen 23 "K2Y", the on-screen keyboard every name is typed
// on. A caller (the person editor, the pet-naming screen) creates it, hands
// it its work orders, one per text, and names the router variable through
// which it wants the player's verdict; the player types the texts one after
// the other, and only when the last is accepted are they all written into
// the callers' buffers at once, so backing out loses nothing. The keyboard
// then sends "next" (accepted) or "prev" (backed out) and goes inactive;
// the caller deletes it. The first StartUp requests the screen and shows
// the cursor; no button filter is pushed, the callers push their own. At
// most one keyboard exists at a time: the text being typed is one static,
// read by the interface's text substitution. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

// One text the caller wants typed. The keyboard copies what it needs at
// StartUp, so the order may go once StartUp returns; the destination must
// outlive the keyboard and hold the longest text and its terminator (20
// units).
struct KeyboardWorkOrder {
    void Initialize(const char* title, const char16_t* defaultText, char16_t* destination)
    {
        m_TitleLookup = title;
        m_DefaultText = defaultText;
        m_DestinationString = destination;
    }

    const char* m_TitleLookup = nullptr;  // new-interface string key of the entry's title
    const char16_t* m_DefaultText = nullptr;
    char16_t* m_DestinationString = nullptr;
};

// One entry being typed; its two blocks are the movie heap's and belong to
// the keyboard, which frees them (the item itself frees nothing).
struct KeyboardInputItem {
    char* m_TitleLookup = nullptr;
    char16_t* m_ScratchSpaceString = nullptr;
    char16_t* m_DestinationString = nullptr;
    uint32_t m_MaxStringLength = 0;
};

// The kind of the first text; every later one is generic.
enum K2Y_INPUT_MAXIMUM : int32_t {
    K2Y_VOK_NAME = 0,
    K2Y_PET_NAME = 1,
    K2Y_GENERIC_NAME = 2,
};

enum eK2yboardMode : int32_t {
    eK2yboardMode_EnteringText = 0,
    eK2yboardMode_Cancelling = 1,
    eK2yboardMode_Accepting = 2,
};

class K2YTarget : public UIObjectBase {
public:
    static constexpr int32_t kMaxWorkItems = 10;
    // The scratch buffer: 19 characters and the terminator, more than the
    // longest entry takes.
    static constexpr uint32_t kScratchUnits = 20;
    static constexpr int32_t kLayouts = 3, kRows = 4, kKeysPerRow = 12;
    static constexpr int32_t kGridKeys = 52;

    static constexpr uint32_t kBrowseSound = 0xCB2FA7CDu;
    static constexpr uint32_t kBackSound = 0x048AE94Fu;
    static constexpr uint32_t kSelectSound = 0x374BDCEAu;
    static constexpr uint32_t kOutOfBoundsSound = 0x6E2778B7u;
    static constexpr uint32_t kCancelSound = 0x2AAFF358u;
    static constexpr uint32_t kRolloverSound = 0x4EDE7DC2u;
    static constexpr uint32_t kOpenSound = 0xCD34ABDCu;
    static constexpr uint32_t kScreenOpenSound = 0x649E20F6u;
    static constexpr uint32_t kScreenCloseSound = 0xA9FA57FCu;

    K2YTarget();
    ~K2YTarget() override;

    // Activates the keyboard over the first count orders (at most 10); a
    // count below 1 changes nothing. Entries of an earlier StartUp go.
    void StartUp(const KeyboardWorkOrder* orders, int32_t count, K2Y_INPUT_MAXIMUM kind);
    // The router variable told "next" or "prev" at the end; null keeps the
    // current one. Without one the keyboard stays active at the end.
    void SetRouterCompletionString(const char* name);

    // The text being typed; the empty text when none is.
    static const char16_t* GetCurrentEntry() { return m_currentEntryPtr ? m_currentEntryPtr : u""; }
    uint32_t GetCurrentMaxLength() const;
    // The most characters an entry of kind takes in the quick-data
    // manager's current language.
    static uint32_t CalculateMaxLengthFromEnum(K2Y_INPUT_MAXIMUM kind);
    // Bit i set when key i of the layout's row is a character key.
    static uint32_t GetKeybits(int32_t layout, int32_t row);
    // The interface string key of a keyboard key ("k2y_2311": layout 2, row
    // 3, key 11).
    static constexpr int32_t kKeyNameSize = 16;
    static void FormatKeyName(int32_t layout, int32_t row, int32_t key, char (&name)[kKeyNameSize]);

    void CommitEntry();
    void CleanupEntry();
    void CleanupRouterString();
    void InvokeRouterAcceptCommand();
    void InvokeRouterCancelCommand();

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    bool IsActive() const { return m_Initialized; }
    int32_t GetCurrentWorkItem() const { return m_currentWorkItem; }
    int32_t GetNumWorkItems() const { return m_numWorkItems; }
    // Tests: no keyboard, no text being typed.
    static void ResetForTest();

private:
    void Append(const char16_t* text, uint32_t length);

    eK2yboardMode m_Mode = eK2yboardMode_EnteringText;
    KeyboardInputItem* m_workItems = nullptr;
    int32_t m_numWorkItems = 1;
    int32_t m_currentWorkItem = 0;
    bool m_Initialized = false;
    bool m_screenLoaded = false;
    char* m_RouterSetVariable = nullptr;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "k2ySel", nullptr, nullptr};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};

    static inline char16_t* m_currentEntryPtr = nullptr;
    static inline int32_t s_liveKeyboards = 0;
};
