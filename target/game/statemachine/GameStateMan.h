// The game-mode manager: the older mode mechanism that still carries live
// play. It owns the modes (live mode 1, the empty dummy mode 2), keeps one of
// them current and forwards the frame's update and drawing to it. Modes come
// zero-filled from the main heap and go back to it; DeleteAllStates is the
// only place they are destroyed.
#pragma once

#include "common/base/core/NodeList.h"

#include <cstddef>
#include <cstdint>

class ERC;
class EGameStateMan;

class EGameStateId {
public:
    constexpr EGameStateId() = default;
    constexpr EGameStateId(uint32_t id) : m_id(id) {}
    constexpr operator uint32_t() const { return m_id; }

private:
    uint32_t m_id = 0;
};

class EGameState {
public:
    EGameState(const EGameState&) = delete;
    EGameState& operator=(const EGameState&) = delete;
    virtual ~EGameState() = default;

    virtual void Init(int32_t id) = 0;
    virtual void Update() = 0;
    virtual void Draw(ERC* rc) = 0;
    virtual void Reset(int32_t id) = 0;
    virtual void PauseAllSounds() {}

    EGameStateId GetState() const { return m_state; }
    EGameStateMan* GetStateMan() const { return m_pStateMan; }
    void SetStateMan(EGameStateMan* man) { m_pStateMan = man; }

    // Zero-filled, so a mode's fields start at 0 before its constructor.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

protected:
    explicit EGameState(EGameStateId id) : m_state(id) {}

    EGameStateId m_state;
    EGameStateMan* m_pStateMan = nullptr;
};

// The mode the manager falls back to when a mode is killed.
class DummyMode : public EGameState {
public:
    static constexpr uint32_t kId = 2;
    DummyMode() : EGameState(kId) {}
    void Init(int32_t) override {}
    void Update() override {}
    void Draw(ERC*) override {}
    void Reset(int32_t) override {}
};

class EGameStateMan {
public:
    EGameStateMan() = default;
    EGameStateMan(const EGameStateMan&) = delete;
    EGameStateMan& operator=(const EGameStateMan&) = delete;
    // Frees the list's nodes; the modes are DeleteAllStates'.
    ~EGameStateMan() = default;

    void AddState(EGameState* mode);
    // The first mode with the id becomes current: the old one's Reset(id),
    // the hub's current game state, then the new one's Init(id). An id no
    // mode has is ignored.
    void SetState(EGameStateId id);
    // Falls back to the dummy mode when a mode is current.
    void KillState();
    void Update();
    void Draw(ERC* rc);
    void DeleteAllStates();

    EGameState* GetCurState() const;

private:
    TNodeList<EGameState*>::Iterator m_nliCurGame = nullptr;
    TNodeList<EGameState*> m_gameStateList{true};
};
