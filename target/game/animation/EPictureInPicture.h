// EPictureInPicture: the inset in the top-right corner of the screen that
// shows the house from a camera aimed at one object, inside a frame of eight
// pieces, for a limited time. The hub makes one with its defaults and
// deletes it at its reset; live mode updates it every frame and draws it
// after the house. The animator tests a person against its window while it
// shows. Nothing in the game turns it on: only DoPictureInPicture does.
#pragma once

#include "common/engine/graphics/E3DWindow.h"
#include "target/game/animation/MainHeapObject.h"

#include <cstdint>

class ERC;
class ERShader;
class cXObject;

class EPictureInPicture : public MainHeapObject {
public:
    static constexpr int32_t kCaptionUnits = 128;
    static constexpr int32_t kFramePieces = 8;
    // The frame's shaders in the order of m_pFrameShader: top-left,
    // top-right, bottom-left, bottom-right, top, bottom, left, right.
    static constexpr uint32_t kFrameShaderIds[kFramePieces] = {0xE5FF60A8, 0x1FF05DCB, 0xF967D57F, 0x0368E81C,
                                                                0x4AAC3900, 0x98374181, 0x8E36B498, 0x81950BA3};
    static constexpr float kShowDelay = 0.25f;
    static constexpr float kLongestShow = 120.0f;

    EPictureInPicture();
    virtual ~EPictureInPicture();
    EPictureInPicture(const EPictureInPicture&) = delete;
    EPictureInPicture& operator=(const EPictureInPicture&) = delete;

    virtual void DoPictureInPicture(bool inTurnOn, cXObject* inObject, bool, int inMSTimeout, int inZoom, int inSize,
                                    bool, bool justCenter, const unsigned short* inText, bool slowDownGame);
    void Update();
    void Draw(ERC* prc);

    bool IsPipActive() const { return m_IsPiPActive; }
    E3DWindow* GetWin() { return &m_Window; }
    bool SlowDownGame() const { return m_SlowDownGame; }
    void resetPiP();
    // {left, top, right, bottom} in screen units.
    void GetPIPRect(float rect[4]) const;
    void setupPortal();
    static float ClampToPixelX(float x);
    static float ClampToPixelY(float y);

    cXObject* GetObject() const { return m_pLastObject; }
    const unsigned short* GetCaption() const { return m_DisplayText; }
    bool HasCaption() const { return m_IsThereACaption; }
    float GetTime() const { return m_TimeAccumulator; }
    float GetDuration() const { return m_Duration; }
    int32_t GetZoom() const { return m_Zoom; }
    int32_t GetSize() const { return m_Size; }
    // Live drawables, for the hub's tests.
    static int32_t CountLive() { return s_Live; }

private:
    bool AimAtObject(cXObject* object);
    void DrawFrame(ERC* prc, float left, float top, float right, float bottom) const;

    bool m_IsPiPActive = false;
    cXObject* m_pLastObject = nullptr;
    int32_t m_Zoom = 1;
    int32_t m_Size = 0;
    unsigned short m_DisplayText[kCaptionUnits] = {};
    bool m_IsThereACaption = false;
    float m_TimeAccumulator = 0.0f;
    float m_Duration = 0.0f;
    bool m_SlowDownGame = false;
    E3DWindow m_Window;
    int16_t m_ObjectId = -1;
    ERShader* m_pFrameShader[kFramePieces] = {};
    // How long the inset has been active, counted apart from the timeout so
    // that an inset without one also passes the wait before it shows.
    float m_ActiveTime = 0.0f;

    static inline int32_t s_Live = 0;
};
