// SWSTarget: screen "SWS" (76), the person switcher: one column per member
// of the household, each the person's portrait and name on its first row
// and, below, the person's queued actions or a note (at work, off the lot,
// a ghost). The player moves a highlight over the grid with the pointer,
// removes queued actions and picks the person to control; the tools read
// that person through GetVokSwitcherPlayer. The heads-up display's manager
// makes it with its first panel, opens and closes it and forwards the
// queued actions the people send it while it fills its grid. Showing it
// holds the game paused and loads screen 75, which hides the panels it
// covers; the movie's hide callback gives both back. Application thread
// only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <array>
#include <cstdint>
#include <memory>

class ERShader;
class Interaction;
class Neighbor;
class cXPerson;

class SWSTarget : public UIObjectBase {
public:
    static constexpr int32_t kMaxColumns = 6;
    static constexpr int32_t kMaxRows = 9;
    static constexpr int32_t kCells = kMaxColumns * kMaxRows;
    static constexpr float kStartDelaySeconds = 1.0f;

    static constexpr uint32_t kDPadShader = 0x173B68F8u;
    static constexpr uint32_t kCellShader = 0xDD35680Eu;
    static constexpr uint32_t kHighlightShader = 0x3E8D4B55u;
    static constexpr uint32_t kDeletedShader = 0x3ABEFC5Au;
    static constexpr uint32_t kNavigateSound = 0x4332346Au;
    static constexpr uint32_t kDeleteSound = 0x048AE94Fu;
    static constexpr uint32_t kNoDeleteSound = 0x2AAFF358u;
    static constexpr uint32_t kSelectedSound = 0x374BDCEAu;
    static constexpr uint32_t kOpenSound = 0x649E20F6u;
    static constexpr uint32_t kCloseSound = 0xA9FA57FCu;

    // The notes' pictures.
    static constexpr uint32_t kGhostNoteShader = 0xCFE35F01u;
    static constexpr uint32_t kCookNoteShader = 0x94598C5Du;
    static constexpr uint32_t kFishermanNoteShader = 0xA79D958Au;
    static constexpr uint32_t kGathererNoteShader = 0x520A0D84u;
    static constexpr uint32_t kCollectorNoteShader = 0x617B9F53u;
    static constexpr uint32_t kAwayNoteShader = 0x42FC76FDu;
    static constexpr uint32_t kOffLotNoteShader = 0xEBED3E8Eu;

    // One cell of the grid.
    struct SWSRecord {
        SWSRecord() = default;
        SWSRecord(const SWSRecord&) = delete;
        SWSRecord& operator=(const SWSRecord&) = delete;
        ~SWSRecord();

        cXPerson* pPerson = nullptr;
        // Looked up again by id before use: the queue moves its entries.
        const Interaction* pAction = nullptr;
        int32_t actionID = 0;
        BString2 strName;
        uint32_t shaderID = 0;
        ERShader* pShader = nullptr;  // a reference is held
        const char* shaderName = nullptr;
        bool deleted = false;
        bool fake = false;
    };

    // The cells' picture slots: "SWS_sn", the column digit, the row digit;
    // the entry of column c and row r is c * 9 + r.
    static const std::array<const char*, kCells> s_SWSShaderNames;

    SWSTarget();
    ~SWSTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    void ActivateVokSwitcher();
    void DeactivateVokSwitcher() { m_displayState = false; }
    bool IsVokSwitcherActive() const { return m_SWSActive || m_displayState; }
    // The highlighted person once shown, when the selection may switch to
    // them; else null. A highlighted person the selection cannot reach
    // gives way to the selected person.
    cXPerson* GetVokSwitcherPlayer();

    // Fills the grid from the household of the selected person.
    void InitVokSwitcher();
    // The next cell of the column being filled, for an interaction with an
    // id; nothing past the grid's end or over a filled cell.
    void AddAction(const Interaction* ia, const BString2& name, uint32_t shaderId, ERShader* shader,
                   int32_t insertBefore);
    // The same for a note, which has no interaction.
    void AddFakeAction(const BString2& name, uint32_t shaderId, ERShader* shader);
    // The person's queued action of that id, the running one included.
    static const Interaction* GetInteractionFromID(cXPerson* person, int32_t id);
    void PushControllerButtonFilter();
    void PopControllerButtonFilter();
    void CleanupVokSwitcherAllocations();

    // ---- State the manager, the tools and the tests read.
    bool IsShown() const { return m_SWSActive; }
    bool IsWanted() const { return m_displayState; }
    bool IsMovieLoaded() const { return m_SWSLoaded; }
    bool IsAnimationPending() const { return m_loadUnloadPending; }
    const SWSRecord* GetCell(int32_t column, int32_t row) const;
    int32_t GetDisplayColumns() const { return m_displayColumns; }
    // Rows used in the column, its name row included.
    int32_t GetDisplayRows(int32_t column) const;
    int32_t GetStartColumn() const { return m_startColumn; }
    int32_t GetHighlightedColumn() const { return m_highlighted_column; }
    int32_t GetHighlightedRow() const { return m_highlighted_row; }
    cXPerson* GetCameraPerson() const { return m_cameraPerson; }
    uint32_t GetFilterId() const { return m_filterId; }
    const InteractorModule::WiiMoteToGridInteractor& GetCellMapper() const { return m_WiiMoteToGridInteractor; }

private:
    // A cell at (m_column, m_row) for m_currentPerson, its picture in the
    // cell's slot; false past the grid's end or over a filled cell.
    bool AddCell(const Interaction* ia, const BString2& name, uint32_t shaderId, ERShader* shader, bool fake);
    void AddMemberColumn(int32_t column, int32_t guid);
    void AddNote(int32_t column, const cXPerson* person, const Neighbor* neighbor);
    SWSRecord* Cell(int32_t column, int32_t row) const;
    SWSRecord* HighlightedCell() const { return Cell(m_highlighted_column, m_highlighted_row); }
    void Highlight(const char* value);
    void DeleteHighlightedAction();
    bool CanActOnHighlightedCell() const;
    void Show();
    void Hide();

    bool m_SWSLoaded = false;
    bool m_SWSActive = false;
    bool m_displayState = false;
    uint32_t m_filterId = 0;
    cXPerson* m_cameraPerson = nullptr;
    bool m_loadUnloadPending = false;
    int32_t m_column = 0;
    int32_t m_row = 0;
    int32_t m_highlighted_column = 0;
    int32_t m_highlighted_row = 0;
    int32_t m_displayRows[kMaxColumns] = {};
    int32_t m_displayColumns = 0;
    int32_t m_startColumn = 0;
    std::unique_ptr<SWSRecord> m_array[kMaxColumns][kMaxRows];
    cXPerson* m_currentPerson = nullptr;
    bool m_SWSFlashLoaded = false;
    float m_timer = kStartDelaySeconds;
    BString2 m_fakeNameArray[kMaxColumns];
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor;
    InteractorModule::CursorMovementTracker m_CursorTracker;
    EVec2 m_CursorPoint{0.0f, 0.0f};
};
