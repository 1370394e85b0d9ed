// DOVTargetMorvo: the person editor's screen. Until character creation lands
// this is its least stand-in: it keeps whether it was made without its user
// interface, records the bonus clothing items it was given, in order, counts
// the calls the game flow makes on it and shuts down as soon as it is asked
// to. What the child screens ask of it is real: the 17 grid shader ids,
// the editor as the navigation target, and the UI focus (which a test
// sets, since the editor's screen states are not here yet); the slots that
// hold a person (slot 0 unless a test says otherwise), the mirror view and
// the input switch; and, at Init when the editing tweakables ask for it,
// the developer's NPC and icon editor, registered with the mediator the
// editor is given, updated and drawn with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class DovMediator;
class DovNpcEditor;
class ERC;

class DOVTargetMorvo {
public:
    // The clothing grid's sixteen cell shaders, then its blank cell.
    static constexpr int32_t kNumGridShaders = 17;
    static constexpr uint32_t kGRID_SHADERS_IDS[kNumGridShaders] = {
        0xCECE5AF2u, 0xB9C96A64u, 0x20C03BDEu, 0x57C70B48u, 0xC9A39EEBu, 0xBEA4AE7Du,
        0x27ADFFC7u, 0x50AACF51u, 0xC015D2C0u, 0xB712E256u, 0xD7D56BB3u, 0xA0D25B25u,
        0x39DB0A9Fu, 0x4EDC3A09u, 0xD0B8AFAAu, 0xA7BF9F3Cu, 0x2DF01676u,
    };

    explicit DOVTargetMorvo(bool skipUI);
    DOVTargetMorvo(const DOVTargetMorvo&) = delete;
    DOVTargetMorvo& operator=(const DOVTargetMorvo&) = delete;
    virtual ~DOVTargetMorvo();

    // Makes the NPC editor (NPC mode when m_dovEnableVokNpcEditing is set,
    // else icon mode when m_dovEnableIconEditing is) and adds it to the
    // mediator; nothing when neither is set or an editor exists already.
    void Init(DovMediator* mediator);
    void Update(float dt);
    void Draw(ERC* rc);
    DovNpcEditor* GetNpcEditor() const { return m_pNpcEditor.get(); }

    virtual DOVTargetMorvo* GetDOVTarget() { return this; }
    virtual int32_t GetCurrentUIFocus() const { return m_nUIFocusForTest; }
    // The edited family's slots that hold a person, the mirror view and
    // the input switch the stage renderer asks for while it changes clothes.
    virtual bool HasCharacterInSlot(int32_t slot) const { return slot >= 0 && slot < 32 && (m_nSlotsForTest >> slot) & 1u; }
    virtual bool IsViewingMirror() const { return m_bViewingMirrorForTest; }
    virtual void SetHandleInput(bool b) { m_bHandleInput = b; }
    bool GetHandleInput() const { return m_bHandleInput; }

    void AddBonusClothingItem(int32_t cheat) { m_BonusItems.push_back(cheat); }
    void GotoInitialScreen() { ++m_InitialScreens; }
    void GobackAndRestore() { ++m_Restores; }
    // The edited people are the neighbourhood's already: nothing to copy.
    void SaveDOVDataToNeighborhood() { ++m_SavesToNeighborhood; }
    void Shutdown() { m_bShutdown = true; }
    bool IsShuttingdown() const { return false; }
    bool IsShutdown() const { return m_bShutdown; }

    bool m_bSkipUI;
    std::vector<int32_t> m_BonusItems;
    int32_t m_InitialScreens = 0;
    int32_t m_Restores = 0;
    int32_t m_SavesToNeighborhood = 0;
    bool m_bShutdown = false;
    int32_t m_nUIFocusForTest = 0;
    uint32_t m_nSlotsForTest = 1;
    bool m_bViewingMirrorForTest = false;
    bool m_bHandleInput = true;

private:
    std::unique_ptr<DovNpcEditor> m_pNpcEditor;
};
