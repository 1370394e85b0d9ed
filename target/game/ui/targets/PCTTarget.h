// PCTTarget: the build-and-buy catalogue, as the pause menu's tools page or
// its object catalogue. Until the screen lands this is its least form: its
// mode, how often its static data was reset, and in tools mode the object
// tools for player 0 with their answers. Made in tools mode it turns build
// and buy on and puts the comfort box in the place tool's hand; a placement
// is charged and hands over to the grab tool where the place tool was; an
// object taken off the lot is sold at once; the catalogue button starts the
// place tool again; leaving the tool leaves build and buy for the display.
// Every notification is printed. Application thread only.
#pragma once

#include "target/game/interactor/Interactor.h"
#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

enum ePCTMode : int32_t {
    kPCTMode_Tools = 0,
    kPCTMode_ObjectCatalog = 1,
};

class PCTTarget : public UIObjectBase, public FlashScreen<PCTTarget> {
public:
    // What the least catalogue sells: the demo's comfort kind.
    static constexpr int32_t kToolsObjectGUID = 0x7E000011;
    static constexpr uint32_t kBuySound = 0x80E1A9CD;
    static constexpr uint32_t kBackSound = 0x048AE94F;

    explicit PCTTarget(ePCTMode mode);
    ~PCTTarget() override;
    ePCTMode GetMode() const { return m_mode; }

    // The place tool holding a new object of the type; false when the
    // manager refuses the change.
    bool enter_place_mode(int32_t guid);
    // The grab tool; with restart it starts where player 0's place tool is.
    bool enter_object_tool(bool restart);
    // Drops the tool, leaves build and buy, asks for the ray tool and goes
    // back to the display.
    void exit_build_buy();

    // The tools' callbacks: the notification goes to the live screen named
    // in its user data. The members take the place and the grab tool's own
    // records; false for a state not answered.
    using ToolData = InteractorModule::Interactor::CallbackData;
    static void static_PlaceManipulatorCallback(ToolData* data);
    static void static_GrabManipulatorCallback(ToolData* data);
    bool PlaceManipulatorCallback(ToolData& data);
    bool GrabManipulatorCallback(ToolData& data);

    static void InitializeStaticData() { ++s_StaticDataResets; }
    static inline int32_t s_StaticDataResets = 0;

private:
    static PCTTarget* ScreenOf(const ToolData* data);
    // What the place and the grab tool are answered alike: leaving, the
    // catalogue button and undo; false for any other state.
    bool AnswerEitherTool(const char* tool, int32_t state);
    void OnUndo();

    ePCTMode m_mode;
    static inline PCTTarget* s_pToolsInstance = nullptr;
};
