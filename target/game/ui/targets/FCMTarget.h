// FCMTarget: screen "FCM" (63), the fire-code meter of build and buy: a
// vertical gauge whose bar rises with how near the lot is to its object
// limit, a cap riding on the bar and a flame near the top. The build and
// buy display makes it, shows and hides it and asks it every frame to
// follow the lot's value; it refuses nothing itself, the fire marshal does.
// It takes no buttons, no pointer and no texts. Application thread only.
#pragma once

#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class FCMTarget : public UIObjectBase {
public:
    // The bar at full height, in the movie's units, and the level at which
    // the flame shows (above it).
    static constexpr int32_t kMaxBarHeight = 53;
    static constexpr int32_t kBarCentreY = 104;
    static constexpr int32_t kCapRise = 11;
    static constexpr int32_t kFlameLevel = 96;
    static constexpr uint32_t kFadeDuration = 100;
    static constexpr uint32_t kFlameDuration = 250;
    static constexpr uint32_t kBarBaseDuration = 33;
    static constexpr uint32_t kBarDurationPerLevel = 6;

    static constexpr uint32_t kOverlayShader = 0x9E6FFDFFu;
    static constexpr uint32_t kFullBarShader = 0x417577B4u;
    static constexpr uint32_t kCapShader = 0x99E804CBu;
    static constexpr uint32_t kBottomShader = 0x4B0A9D08u;
    static constexpr uint32_t kFireShader = 0x081FC6AFu;

    // Where a level puts the bar and the cap.
    struct Geometry {
        int32_t height;
        int32_t barY;
        int32_t capY;
    };
    static Geometry GeometryOf(int32_t level);
    // The tween of the bar from one level to another lasts this long.
    static uint32_t BarDuration(int32_t from, int32_t to);

    FCMTarget();
    ~FCMTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // 100 times the lot's fire-code value, walls and fences not counted; it
    // may pass 100.
    static int32_t GetFireCodeMeterLevel();
    // The level to show, kept within 0..100.
    void SetMeterHeight(int32_t level);
    // Jumps to the lot's level at once and asks for the gauge to fade in.
    void ShowFireCodeMeter();
    void HideFireCodeMeter() { m_displayState = false; }
    // Follows the lot's level while the gauge shows.
    void UpdateFireCodeMeter();

    bool IsLoaded() const { return m_FCMLoaded; }
    bool IsActive() const { return m_FCMActive; }
    bool IsWanted() const { return m_displayState; }
    bool IsFireShown() const { return m_fireActive; }
    bool IsBarTweening() const { return m_tweenZenith; }
    int32_t GetNewZenith() const { return m_newZenith; }
    int32_t GetCurrentZenith() const { return m_currentZenith; }

private:
    void Fade(uint32_t alpha, const char* callback);
    void FadeFire(uint32_t alpha, const char* callback);

    bool m_FCMLoaded = false;
    bool m_FCMActive = false;
    bool m_tweenActive = false;
    bool m_displayState = false;
    bool m_tweenFire = false;
    bool m_fireActive = false;
    bool m_tweenZenith = false;
    int32_t m_newZenith = 0;
    int32_t m_currentZenith = 0;
    UIReflow m_reflow;
};
