// KFTTarget: the crafting screen, "KFT" (72). It lists the unlocked plans of
// one kind of craft as records built from the plan manager, shows for the
// highlighted plan what it costs, demands and gives, and crafts it: a plan
// whose thing must stand in the world is handed to placement (the screen
// hides), any other is paid for at once and the screen tells its parent
// "KFTNotifyComplete"; its interactor manager runs the placement and
// brings the list back, paid once the thing stands. The display's crafting
// launch and the plan menus make it with a kind and themselves as parent,
// and delete it after the notice; it holds one pause reference of the
// display for as long as it lives. Also the kinds of craft, the title icon
// of each and the table of hut plans, which the level's object manager
// reads. Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/simulator/object/Plan.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/KFTInteractorManager.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <memory>
#include <vector>

// The kinds of craft: a plan's kind and the kind of a crafting object in
// the world alike.
enum eKFTType : int32_t {
    eKFTType_none = 0,
    eKFTType_shelter = 1,
    eKFTType_clothingGroup = 2,
    eKFTType_tools = 3,
    eKFTType_hut = 4,
    eKFTType_first_shelter = eKFTType_hut,
    eKFTType_wallSegment = 5,
    eKFTType_last_shelter = eKFTType_wallSegment,
    eKFTType_wall = 6,
    eKFTType_door = 7,
    eKFTType_window = 8,
    eKFTType_roof = 9,
    eKFTType_seating = 10,
    eKFTType_first_objects = eKFTType_seating,
    eKFTType_beds = 11,
    eKFTType_lighting = 12,
    eKFTType_surface = 13,
    eKFTType_plumbing = 14,
    eKFTType_leisure = 15,
    eKFTType_otherPlans = 16,
    eKFTType_firepit_stove = 17,
    eKFTType_last_objects = eKFTType_firepit_stove,
    eKFTType_hats = 18,
    eKFTType_first_clothing = eKFTType_hats,
    eKFTType_glasses = 19,
    eKFTType_shirts = 20,
    eKFTType_pants = 21,
    eKFTType_shoes = 22,
    eKFTType_arm = 23,
    eKFTType_waist = 24,
    eKFTType_jewelry = 25,
    eKFTType_last_clothing = eKFTType_jewelry,
    eKFTType_forge = 26,
    eKFTType_first_crafting_bench = eKFTType_forge,
    eKFTType_benchRock = 27,
    eKFTType_bench1 = 28,
    eKFTType_bench2 = 29,
    eKFTType_hitchingPostRaft = 30,
    eKFTType_hitchingPostCanoe = 31,
    eKFTType_hitchingPostCatamaran = 32,
    eKFTType_ropeBridge = 33,
    eKFTType_last_crafting_bench = eKFTType_ropeBridge,
    eKFTType_cardinal = 34,
};

// One resource a plan takes: its icon and name, and the units the family
// held and the plan needs when the record was built.
struct KFTResourceRecord {
    virtual ~KFTResourceRecord() = default;
    uint32_t shaderId = 0;
    BString2 name;
    int32_t haveCount = 0;
    int32_t needCount = 0;
};

// One place, tool or skill a plan demands, and whether it was met when the
// record was built.
struct KFTPlaceToolSkillRecord {
    virtual ~KFTPlaceToolSkillRecord() = default;
    uint32_t shaderId = 0;
    BString2 name;
    bool satisfied = false;
};

// One plan as the screen shows it. Slots follow the plan's own: an empty
// resource or requirement slot is null; an empty motive entry is -1.
struct KFTRecord {
    static constexpr int32_t kNumResources = PlanLayout::kMaxResources;
    static constexpr int32_t kNumPTSs = 3;
    static constexpr int32_t kNumMotives = 3;

    virtual ~KFTRecord() = default;
    std::unique_ptr<KFTResourceRecord> resources[kNumResources];
    std::unique_ptr<KFTPlaceToolSkillRecord> PTSs[kNumPTSs];
    int16_t id = 0;
    int16_t type = 0;
    int32_t guid = 0;
    uint32_t shaderId = 0;
    uint32_t largeShaderId = 0;
    BString2 name;
    BString2 description;
    int32_t motives[kNumMotives] = {-1, -1, -1};
    BString2 motiveBenefit[kNumMotives];
    bool bNew = false;
    // The plan the record was built from, a view of the loaded table.
    Plan plan;
};

struct KFTModeShader {
    eKFTType mode;
    uint32_t shader;
};

// A hut plan: the recipe the hut-place tool reads, the type that stands in
// for the hut while it is placed, and the hut's memory cost.
struct HutData {
    int32_t planId = 0;
    int32_t binaryGuid = 0;
    int32_t placementObjectGuid = 0;
    int32_t RAMCount = 0;
    int32_t objectCount = 0;
    int32_t nodesCount = 0;
};

// A row of the hut table, its ids written as the unsigned resource ids they
// are.
constexpr HutData HutRow(int32_t planId, uint32_t binary, uint32_t placement, int32_t ram, int32_t objects,
                         int32_t nodes)
{
    return {planId, int32_t(binary), int32_t(placement), ram, objects, nodes};
}

class KFTTarget : public UIObjectBase, public HelpDialogCallback {
public:
    static constexpr int32_t kNumGridCells = 20;
    static constexpr int32_t kRecordRoom = 32;
    static constexpr int32_t kNumModeShaders = 34;
    static constexpr int32_t kNumHutPlans = 39;
    static constexpr uint32_t kOpenSound = 0xFEF93D04u;
    static constexpr uint32_t kAcceptSound = 0xD0776A23u;
    static constexpr uint32_t kRefuseSound = kErrorSoundID;
    // A resource whose token has no icon of its own.
    static constexpr uint32_t kResourceIcon = 0xD59C7BB5u;
    static constexpr uint32_t kDefaultTitleIcon = 0x9A08339Eu;
    // The camera's range while the screen is up.
    static constexpr float kMinZoom = 8.0f, kMaxZoom = 20.0f, kMinTilt = 20.0f, kMaxTilt = 60.0f;

    // The title icon by kind; the last row, of mode 0, is the default.
    static constexpr KFTModeShader ModeShaderTable[kNumModeShaders] = {
        {eKFTType_shelter, 0x25D415EFu},
        {eKFTType_clothingGroup, 0x8677B641u},
        {eKFTType_tools, 0x15EF7543u},
        {eKFTType_hut, 0x25D415EFu},
        {eKFTType_wallSegment, 0x05F5A6A2u},
        {eKFTType_wall, 0x05F5A6A2u},
        {eKFTType_door, 0xA14EDD1Eu},
        {eKFTType_window, 0xB723F773u},
        {eKFTType_roof, 0xFF8CCCEAu},
        {eKFTType_seating, 0x63B0D282u},
        {eKFTType_beds, 0x2C2B2383u},
        {eKFTType_lighting, 0x5EE39B83u},
        {eKFTType_surface, 0x24534C3Au},
        {eKFTType_plumbing, 0xD443B4E3u},
        {eKFTType_leisure, 0xBBE0332Cu},
        {eKFTType_otherPlans, 0x65665E43u},
        {eKFTType_firepit_stove, 0x0773CDFCu},
        {eKFTType_hats, 0x2209D027u},
        {eKFTType_glasses, 0x9A08339Eu},
        {eKFTType_shirts, 0xF35C8D23u},
        {eKFTType_pants, 0xF1397628u},
        {eKFTType_shoes, 0xE39B4327u},
        {eKFTType_arm, 0x11769DAEu},
        {eKFTType_waist, 0x84CD099Eu},
        {eKFTType_jewelry, 0x2538C6C5u},
        {eKFTType_forge, 0x65665E43u},
        {eKFTType_benchRock, 0x65665E43u},
        {eKFTType_bench1, 0x65665E43u},
        {eKFTType_bench2, 0x65665E43u},
        {eKFTType_hitchingPostRaft, 0x65665E43u},
        {eKFTType_hitchingPostCanoe, 0x65665E43u},
        {eKFTType_hitchingPostCatamaran, 0x65665E43u},
        {eKFTType_ropeBridge, 0x65665E43u},
        {eKFTType_none, kDefaultTitleIcon},
    };

    static constexpr HutData HutDataTable[kNumHutPlans] = {
        HutRow(244, 0x57F67D7Au, 0x82C66B05u, 40, 4, 4),     HutRow(245, 0x105607AAu, 0x40BF09D2u, 71, 11, 12),
        HutRow(246, 0x2D362E1Au, 0x6CFC9438u, 123, 16, 17),  HutRow(247, 0x9F16F20Au, 0xB19F39AEu, 116, 19, 21),
        HutRow(248, 0xA276DBBAu, 0x995A253Fu, 27, 4, 3),     HutRow(249, 0xE5D6A16Au, 0x1724AC2Fu, 59, 11, 11),
        HutRow(250, 0xD8B688DAu, 0x87CD7BAEu, 91, 16, 17),   HutRow(251, 0x5AE61F0Bu, 0xB6CF33C2u, 94, 19, 20),
        HutRow(252, 0x678636BBu, 0x320FF04Bu, 119, 21, 22),  HutRow(253, 0xA1CA876Fu, 0x29D0EE61u, 116, 25, 27),
        HutRow(254, 0x9CAAAEDFu, 0x0B377427u, 171, 30, 30),  HutRow(255, 0xDB0AD40Fu, 0x49130959u, 278, 59, 67),
        HutRow(256, 0xE66AFDBFu, 0xCB47BBDDu, 170, 38, 46),  HutRow(257, 0x544A21AFu, 0x4F01B7AAu, 155, 39, 46),
        HutRow(258, 0x692A081Fu, 0x425179D0u, 287, 49, 56),  HutRow(259, 0x2E8A72CFu, 0xFA0ABFE9u, 314, 56, 68),
        HutRow(260, 0x13EA5B7Fu, 0x787D1006u, 409, 71, 81),  HutRow(261, 0x91BACCAEu, 0x03910C0Bu, 443, 81, 94),
        HutRow(262, 0xACDAE51Eu, 0x3E0B455Eu, 337, 63, 72),  HutRow(263, 0x275EF5C1u, 0x5DCFF04Bu, 432, 78, 92),
        HutRow(264, 0x1A3EDC71u, 0x810BF4B8u, 394, 60, 75),  HutRow(265, 0x5D9EA6A1u, 0x364A4713u, 521, 100, 116),
        HutRow(266, 0x60FE8F11u, 0xEE1FA095u, 237, 54, 63),  HutRow(267, 0xD2DE5301u, 0xD475C34Au, 389, 71, 81),
        HutRow(268, 0x7757668Fu, 0xC1994D6Du, 19, 3, 2),     HutRow(269, 0xF6C6CC7Fu, 0x9D57F81Au, 19, 3, 2),
        HutRow(270, 0xA6E8A158u, 0xE751B5DCu, 19, 3, 2),     HutRow(271, 0x662B85E4u, 0x09D519C1u, 19, 3, 2),
        HutRow(272, 0xF817932Fu, 0x47036736u, 26, 5, 4),     HutRow(273, 0x798639DFu, 0x6C0345B1u, 26, 5, 4),
        HutRow(274, 0x29A854F8u, 0x43C9BC27u, 26, 5, 4),     HutRow(275, 0xE96B7044u, 0x1B455C89u, 26, 5, 4),
        HutRow(276, 0x82D7C04Fu, 0x3EFD0D62u, 34, 7, 6),     HutRow(277, 0x03466ABFu, 0x51CB048Eu, 34, 7, 6),
        HutRow(278, 0x53680798u, 0x0D5124DCu, 34, 7, 6),     HutRow(279, 0x93AB2324u, 0x7CA0AE71u, 34, 7, 6),
        HutRow(280, 0x4861E91Au, 0xB1EC38C3u, 11, 1, 0),     HutRow(281, 0x8E0EE09Du, 0xDFA4C3F1u, 19, 3, 2),
        HutRow(282, 0xCC2BE7E0u, 0xC9A3D668u, 26, 5, 4),
    };

    KFTTarget(eKFTType kind, UIObjectBase* parent);
    ~KFTTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // ---- The records.
    // Fills the records (emptied first) with the unlocked plans of the kind
    // made at m_object, in the plan manager's order; a crafting-bench kind
    // becomes m_object and lists plans of every kind made there.
    void PopulateRecordsForMode(eKFTType kind);
    // Builds the plan's record from the selected family's inventory and
    // appends it; true.
    bool AddRecord(const Plan* plan);
    void DeleteAllRecords();
    // The highlighted record; null when m_currentCell names none.
    KFTRecord* GetCurrentItem() const;
    // Whether the record can be crafted, by the counts taken when it was
    // built; false for none.
    bool IsCraftingRequirementsMet(const KFTRecord* record) const;
    // "%2.2d," for each record that cannot be crafted, in a zeroed block of
    // the movie runtime's heap of five bytes per record and one; null when
    // the heap is full.
    char* GetUnavailableList() const;

    static bool IsClothingType(int32_t kind) { return kind >= eKFTType_first_clothing && kind <= eKFTType_last_clothing; }
    static bool IsCraftingBenchType(int32_t kind)
    {
        return kind >= eKFTType_first_crafting_bench && kind <= eKFTType_last_crafting_bench;
    }
    // Whether the plan manager has an unlocked plan of the kind made at the
    // object.
    static bool HasPlanType(eKFTType kind, eKFTType object);
    // The title icon of a kind: the first row of its mode or of mode 0.
    static uint32_t ModeShader(int32_t kind);
    // The hut row of a plan id; null for a plan that is no hut.
    static constexpr const HutData* FindHutData(int32_t planId)
    {
        for (const HutData& row : HutDataTable)
            if (row.planId == planId) return &row;
        return nullptr;
    }

    // ---- The screen.
    // The highlighted plan's picture, resource, requirement and motive icons.
    void UpdatedSelectedItemInfo();
    // Shows the list again, or hides it for placement.
    void VisibilityCallFunction(bool show);
    // Answers the crafting object's pending dialog when opened for one and
    // tells the parent "KFTNotifyComplete": "0" crafted, "1" not.
    void end_dialog(bool crafted);
    void EnterToolMode();
    void ExitToolMode();
    // The list's side of the placement's end: once placed the plan is paid
    // and the records built again (held counts and availability change);
    // either way the list shows again with its return sound.
    void ExitBBHMode(bool placed);
    KFTInteractorManager& GetInteractorManager() { return m_InteractorManager; }
    bool InToolMode() const { return m_bInToolMode; }
    void UpdateFireCode() { m_FireMarshall.UpdateFireCode(); }

    eKFTType GetMode() const { return m_mode; }
    eKFTType GetObject() const { return m_object; }
    UIObjectBase* GetParent() const { return m_parent; }
    int32_t GetCurrentCell() const { return m_currentCell; }
    const std::vector<std::unique_ptr<KFTRecord>>& GetRecords() const { return m_records; }
    uint32_t GetFilterId() const { return m_filterId; }
    bool IsMovieLoaded() const { return m_KFTLoaded; }

    // The id of the plan last accepted with its needs met; 0 at each
    // construction. The display hands it to the crafting object's tree.
    static inline int16_t m_planCrafted = 0;
    // The kind of the last screen and the cell it closed on.
    static inline eKFTType m_lastMode = eKFTType_none;
    static inline int32_t m_lastIndex = 0;

private:
    void InstallVariables();
    void BlankAllGridItemShaders();
    void ShowGridCell(int32_t cell, int32_t recordIndex);
    void Accept();
    // The movie hid the list for placement: build and buy on, and the
    // record handed to the tool its hut row names, else the object tool.
    void StartPlacement();
    void SetupCraftingCamera();
    void RestoreCamera();
    char* ColourAnswer(int32_t index, bool resource) const;
    // The indices, each written by format, of the records that cannot be
    // crafted (unavailable) or else of those marked new, in a zeroed block
    // of size bytes of the movie runtime's heap.
    char* IndexList(uint32_t size, const char* format, bool unavailable) const;
    char16_t* ScreenTitle() const;
    char16_t* ResourceValue(int32_t index) const;

    UIStringGenerator m_gridShaderTable{"KFT_item%s", kNumGridCells, 2};
    UIStringGenerator m_resourceIconTable{"KFT_ResourceIcon%s", 6, 1};
    UIStringGenerator m_ptsIconTable{"KFT_PTSIcon%s", KFTRecord::kNumPTSs, 1};
    UIStringGenerator m_motiveIconTable{"KFT_MotiveIcon%s", KFTRecord::kNumMotives, 1};
    UIStringGenerator m_motiveValueTable{"KFT_MotiveValue%s", KFTRecord::kNumMotives, 1};
    UIStringGenerator m_resourceValueTable{"KFT_ResourceValue%s", KFTRecord::kNumResources, 1};
    UIStringGenerator m_resourceColorTable{"KFT_ResourceColor%s", KFTRecord::kNumResources, 1};
    UIStringGenerator m_resourceNameTable{"KFT_ResourceName%s", KFTRecord::kNumResources, 1};
    UIStringGenerator m_ptsColorTable{"KFT_PTSColor%s", KFTRecord::kNumPTSs, 1};
    UIStringGenerator m_ptsNameTable{"KFT_PTSName%s", KFTRecord::kNumPTSs, 1};
    uint32_t m_filterId = 0;
    eKFTType m_mode = eKFTType_none;
    eKFTType m_object = eKFTType_none;
    int32_t m_currentCell = 0;
    std::vector<std::unique_ptr<KFTRecord>> m_records;
    bool m_bInToolMode = false;
    bool m_KFTLoaded = false;
    UISimulatorSupport::FireMarshall m_FireMarshall;
    UIObjectBase* m_parent = nullptr;
    // The player camera's state before the screen changed its range; saved
    // only when there was a camera to save.
    bool m_bCameraSaved = false;
    int32_t m_PrevCameraMode = 0;
    float m_PrevZoom = 0.0f;
    float m_PrevTilt = 0.0f;
    float m_PrevMinZoom = 0.0f;
    float m_PrevMaxZoom = 0.0f;
    float m_PrevMinTilt = 0.0f;
    float m_PrevMaxTilt = 0.0f;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{16, "kftSel", nullptr, "kftDeSelectAll"};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
    // Last: it goes first, while the screen it hands back to still stands.
    KFTInteractorManager m_InteractorManager;
};
