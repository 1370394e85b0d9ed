// EVok: a person's drawable. Until the person drawables land this is its
// headless least stand-in: its model counts as loaded at once, its update
// runs the person's animator, no skin change or model operation is ever
// under way, and it keeps whether it is shown and counts the rebuilds it is
// asked for; its body parts, its draw matrix and the ground under it are
// what a test gives it (none, identity, no hit). It is the object's drawable
// interface as well, so the machine's two links to a person's drawable lead
// to one object, and it may hold the selection marker. A drawable made for a
// person has the person's shadow instance, which goes with it.
#pragma once

#include "common/base/core/EMat4.h"
#include "target/game/animation/EVokShadow.h"
#include "target/game/animation/Halomark.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/level/IVokInstance.h"

#include <cstdint>
#include <new>

class cXPerson;

class EVok : public IVokInstance, public HalomarkOwner {
public:
    // A person's drawable, with its shadow unless that cannot be made.
    explicit EVok(cXPerson* person);
    ~EVok() override { delete m_pShadow; }
    EVok(const EVok&) = delete;
    EVok& operator=(const EVok&) = delete;

    cXPerson* GetPerson() const { return m_pPerson; }
    EVokShadow* GetShadow() override { return m_pShadow; }
    EVokShadow* GetShadow() const { return m_pShadow; }

    void DrawVok(bool on) { m_bDrawn = on; }
    bool IsDrawn() const { return m_bDrawn; }
    void UpdateVokModel() { ++m_ModelUpdates; }
    bool GetIsModelLoaded() const { return true; }
    // The frame's update: the person's animator runs its own.
    void Update() override;
    bool HasQueuedOperation() const { return false; }

    // The outfit change the animator watches: -1 while no skin change runs.
    int32_t m_SkinChangeStage = -1;
    bool m_bCurrentlyChangingOutfit = false;
    bool m_bDontDrawCurtainWhenChangingSkin = false;
    bool m_bVokIsHidden = false;

    int32_t m_ModelUpdates = 0;

    // The person data manager's model commands: those still queued, and the
    // ones run so far (the last of them kept).
    void tProcessCommand(unsigned int command)
    {
        m_LastCommand = command;
        ++m_CommandsProcessed;
    }
    int32_t m_iQueueCount = 0;
    int32_t m_CommandsProcessed = 0;
    unsigned int m_LastCommand = 0;

private:
    bool m_bDrawn = true;
    cXPerson* m_pPerson = nullptr;
    EVokShadow* m_pShadow = nullptr;

public:
    // The body that camera moves aim at: parts 26..40 are the ones they read.
    static constexpr int32_t kNumModelParts = 41;

    EVok() { m_DrawMatrix.Id(); }
    // Null outside 0..kNumModelParts - 1 and for a part the body lacks.
    EIStaticModel* GetModelPart(int32_t i) const { return i >= 0 && i < kNumModelParts ? m_ModelParts[i] : nullptr; }
    const EMat4& GetDrawMatrix() const { return m_DrawMatrix; }

    EIStaticModel* m_ModelParts[kNumModelParts] = {};
    EMat4 m_DrawMatrix;
};
