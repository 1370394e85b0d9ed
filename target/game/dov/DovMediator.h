// DovMediator: the one meeting point of character creation. The screens post
// events here and the mediator hands each, synchronously, to every listener
// in registration order (scene, screen, then the edited person's state and
// renderer, so the state has changed the description before the renderer
// reads it); a handler may post again, and that event reaches every listener
// before the outer one goes on. It also holds, not owning them, the edited
// person's state and renderer, the two screens, the controller filters and
// the mode, and one reference on the stage's scene. Application thread.
#pragma once

#include <cstdint>
#include <vector>

class CAFTarget;
class DOVTargetMorvo;
class DovEvent;
class DovListener;
class DovScene;
class DovVokDescription;
class DovVokRenderer;
class DovVokState;
class EController;
class ERC;

class DovMediator {
public:
    static constexpr uint32_t kNumControllerFilters = 2;

    DovMediator() = default;
    DovMediator(const DovMediator&) = delete;
    DovMediator& operator=(const DovMediator&) = delete;
    // Detaches every listener and lets the scene go.
    virtual ~DovMediator();

    // Null and a listener already registered are ignored.
    void AddListener(DovListener* listener);
    void RemoveListener(DovListener* listener);
    void RemoveAllListeners();
    // The listeners must not change while an event is delivered.
    void PostEvent(const DovEvent& event) const;

    void SetScene(DovScene* scene);
    DovScene* GetScene() const { return m_pMediatorScene; }
    DovVokRenderer* GetVokRenderer() const { return m_pMediatorVokRenderer; }
    void SetVokRenderer(DovVokRenderer* renderer) { m_pMediatorVokRenderer = renderer; }
    DovVokState* GetVokState() const { return m_pMediatorVokState; }
    void SetVokState(DovVokState* state) { m_pMediatorVokState = state; }
    DOVTargetMorvo* GetNavTarget() const { return m_pNavTarget; }
    void SetNavTarget(DOVTargetMorvo* target) { m_pNavTarget = target; }
    CAFTarget* GetCAFTarget() const { return m_pCAFTarget; }
    void SetCAFTarget(CAFTarget* target) { m_pCAFTarget = target; }
    // Slots other than 0 and 1 are ignored (and read 0).
    void SetControllerFilterId(unsigned filterId, unsigned slot);
    unsigned GetControllerFilterId(unsigned slot) const;
    // The state's edited description; null without a state.
    DovVokDescription* GetEditVokDescription() const;
    // Also written to the interface value "DOV_mode".
    void SetDovMode(int32_t mode);
    int32_t GetDovMode() const { return m_nDOVMode; }
    void DrawVok(ERC* rc);
    int32_t GetPlayerNumber() const { return 0; }
    // The controller the stage reads: the player's mapped one or, with none
    // mapped, the first active one unless it is the player's own port; null
    // for none. Its commands pass the player's filter.
    static const EController* GetPlayerController();
    unsigned GetPlayerFilterId() const { return GetControllerFilterId(unsigned(GetPlayerNumber())); }

    // Posts during which a listener was added or removed.
    static int32_t GetListenerChangesDuringPostForTest() { return s_nListenerChangesDuringPost; }
    static void ResetForTest() { s_nListenerChangesDuringPost = 0; }

private:
    std::vector<DovListener*> m_listeners;
    DovVokState* m_pMediatorVokState = nullptr;
    DovVokRenderer* m_pMediatorVokRenderer = nullptr;
    DovScene* m_pMediatorScene = nullptr;
    DOVTargetMorvo* m_pNavTarget = nullptr;
    CAFTarget* m_pCAFTarget = nullptr;
    unsigned m_filterId[kNumControllerFilters] = {};
    int32_t m_nDOVMode = 0;
    // Bumped by every change of the list, so a post can tell one happened.
    uint32_t m_nListenerGeneration = 0;

    static inline int32_t s_nListenerChangesDuringPost = 0;
};
