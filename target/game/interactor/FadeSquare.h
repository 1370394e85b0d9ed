// FadeSquare: one floor square of the person cursor's trail. It is lit on
// the tile the cursor enters and fades once the cursor leaves; the first one
// of a start plays a larger blink before its ordinary fade, so it blinks
// twice. Each square takes one reference on the square model the first time
// it finds the model wanted and gives it back when it goes (with its tool).
// Application thread only.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class ERC;
class ERModel;

namespace InteractorModule {

class FadeSquare {
public:
    static constexpr uint32_t kModelId = 0x967660ea;
    // Seconds a square shows before it is gone; the first-placement blink
    // runs this long again before the ordinary fade.
    static constexpr float kShowTime = 0.5f;

    FadeSquare() = default;
    ~FadeSquare() { ReleaseModel(); }
    FadeSquare(const FadeSquare&) = delete;
    FadeSquare& operator=(const FadeSquare&) = delete;

    void StartDraw(const EVec3& pos, bool init);
    void StartFade() { m_fading = true; }
    void StopDraw();
    bool ShouldDraw() const { return m_time > 0.0f; }
    // Asks for the model until it is there, then runs the fade down.
    void Update(float dt);
    // Lit from beside the camera in the colour; nothing without the model.
    void Draw(ERC* rc, const EVec3& colour) const;
    // Gives back the reference taken on the model, if any.
    void ReleaseModel();

    const EVec3& GetPos() const { return m_pos; }
    float GetTime() const { return m_time; }
    bool IsFading() const { return m_fading; }
    bool HasInitEffect() const { return m_initEffect; }
    ERModel* GetModel() const { return m_model; }

private:
    EVec3 m_pos{0.0f};
    ERModel* m_model = nullptr;
    float m_time = 0.0f;
    bool m_fading = false;
    bool m_initEffect = false;
    // The one reference is asked for once; the load may still be under way.
    bool m_modelRequested = false;
};

}  // namespace InteractorModule
