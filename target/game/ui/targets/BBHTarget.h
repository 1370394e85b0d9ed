// BBHTarget: screen "BBH" (46), the build and buy heads-up display: the
// current tool's name and icon, five animated button icons telling what
// each remote button does in the tool, the price of what is built, placed
// or sold, the family's money and the fire-code meter, which it makes and
// owns. The screen that runs the tools (the build catalogue, the
// inventory's and crafting's tools) makes one, asks it to show or hide,
// sets its mode and price, updates it every frame while it is active and
// deletes it. The panel follows the owner's wishes only between tweens.
// Application thread only.
#pragma once

#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class FCMTarget;

// The money a tool screen hands the panel.
struct BBHPriceInfo {
    BBHPriceInfo() = default;
    // unitValue is left to the caller.
    BBHPriceInfo(int32_t value_, int32_t count_, bool toolActive_)
        : value(value_), count(count_), toolActive(toolActive_)
    {
    }
    int32_t value = 0;
    int32_t count = 0;
    // -1: none.
    int32_t unitValue = -1;
    bool toolActive = false;
};

class BBHTarget : public UIObjectBase {
public:
    enum eBBHMode : int32_t {
        eBBHMode_Place = 0,
        eBBHMode_HutPlace = 1,
        eBBHMode_Grab = 2,
        eBBHMode_Wall = 3,
        eBBHMode_Floor = 4,
        eBBHMode_Wallpaper = 5,
        eBBHMode_Wall_Remove = 6,
        eBBHMode_Floor_Remove = 7,
        eBBHMode_Wallpaper_Remove = 8,
        eBBHMode_Clone = 9,
        eBBHMode_COUNT = 10,
    };
    static constexpr int32_t kIconCount = 5;
    static constexpr int32_t kIconStateCount = 26;
    static constexpr uint32_t kTweenLength = 100;
    static constexpr uint32_t kDisarmSound = 0x80E1A9CDu;
    // The funds the panels remember having written at program start.
    static constexpr int32_t kInitialMoneyWritten = 999999;
    // Room for the longest price text: two money texts, a count and the
    // marks between them.
    static constexpr int32_t kPriceTextUnits = 640;

    // The pictures the panel installs as it is made.
    struct Picture {
        const char* name;
        uint32_t id;
    };
    static constexpr int32_t kPictureCount = 22;
    static const Picture Pictures[kPictureCount];
    static const char* const SwfNameTable[kIconCount];
    static const char* const IconStateNames[kIconStateCount];
    // [tool armed][mode][icon]: the IconStateNames index each icon shows.
    static const int32_t ToolStates[2][eBBHMode_COUNT][kIconCount];
    static const uint32_t ToolIcons[eBBHMode_COUNT];
    static const char* const ToolNames[eBBHMode_COUNT];

    explicit BBHTarget(bool inventoryMode);
    ~BBHTarget() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    void ShowBuildBuyHUD();
    void HideBuildBuyHUD();
    bool IsBuildBuyHUDActive() const { return m_BBHActive; }
    // A mode outside 0..9 is ignored; the icons change in a later Update.
    void SetBBHMode(int32_t mode);
    void SetSellingPig(bool sell) { m_sellMode = sell; }
    // Null info shows no price and disarms the tool; shader 0 shows the
    // blank item picture.
    void SetCurrentPriceAndShaderID(const BBHPriceInfo* info, uint32_t shader);
    // The money and the fire-code meter, once a frame while active.
    void UpdateBuildBuyHUD();

    // The price text for the panel's mode, into out (kPriceTextUnits).
    void MakeBBHPriceInfoString(char16_t* out) const;

    bool IsLoaded() const { return m_BBHLoaded; }
    bool IsWanted() const { return m_displayState; }
    bool IsToolActive() const { return m_toolActive != 0; }
    bool IsSellMode() const { return m_sellMode; }
    bool IsInventoryMode() const { return m_inventoryMode; }
    eBBHMode GetMode() const { return m_mode; }
    eBBHMode GetNextMode() const { return m_next_mode; }
    int32_t GetCurrentPrice() const { return m_currentPrice; }
    int32_t GetCurrentCount() const { return m_currentCount; }
    int32_t GetCurrentUnitPrice() const { return m_currentUnitPrice; }
    FCMTarget* GetFireCodeMeter() const { return m_pFCMTarget; }

    static int32_t GetMoneyWrittenForTest() { return s_moneyWritten; }
    static void ResetMoneyForTest()
    {
        s_moneyWritten = kInitialMoneyWritten;
        s_moneyForgotten = false;
    }

private:
    void OnLoaded();
    void ReflowIconsOpen();
    void ReflowIconAnimation(int32_t icon, eBBHMode mode, const char* prefix);
    void UpdateCornerIcon();
    void ReflowWiiWidgets(bool grabButtons, bool selectCallout, bool animate);
    void ReflowPriceWidgets();
    void Fade(uint32_t alpha, const char* callback);

    bool m_BBHLoaded = false;
    bool m_BBHActive = false;
    bool m_tweenActive = false;
    bool m_displayState = false;
    // Kept for the owner; nothing here reads it.
    bool m_recalculateLotValue = false;
    int32_t m_currentPrice = 0;
    int32_t m_currentCount = 0;
    int32_t m_currentUnitPrice = -1;
    int32_t m_toolActive = 0;
    bool m_sellMode = false;
    bool m_inventoryMode;
    eBBHMode m_mode = eBBHMode_Place;
    eBBHMode m_next_mode = eBBHMode_Place;
    FCMTarget* m_pFCMTarget = nullptr;
    UIReflow reflow;
    bool m_existsAnswered = false;

    // Shared by every panel: the funds last written to "glims".
    static inline int32_t s_moneyWritten = kInitialMoneyWritten;
    static inline bool s_moneyForgotten = false;
};
