// DovNpcEditor: the developer's NPC and icon editor inside character
// creation. In NPC mode it steps through the save image's 'User' persons and
// shows each on the stage. In icon mode it steps, as an odometer, through every clothing option of the
// body parts 26..38 (wear, texture, model, clothing set) and through the
// tattoos of each part's own location, and reads per-part camera, pose and
// batch choices from "dov_icon_editor.ini" on the host. It listens to the
// mediator but answers no event. Main thread only.
#pragma once

#include "common/base/core/EString.h"
#include "target/game/dov/DovListener.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/VokBodyPart.h"

#include <cstdint>

class ConfigReader;
class ERC;
class ETexture;
class UserDataSaveLoad;

class DovNpcEditor : public DovListener {
public:
    enum eNPCEditTypeFlag : int32_t {
        kEDIT_NONE = 0,
        kEDIT_TYPES_START = kEDIT_NONE,
        kEDIT_NPC = 1,
        kEDIT_ICONS = 2,
        kEDIT_TYPES_END = 3,
    };
    struct _IconImageInfo {
        EVec3 cameraPos;
        EVec3 cameraTarget;
        float fCameraFOV = 0.0f;
        uint32_t nBackgroundImageID = 0;
        uint32_t nAnimationID = 0;
        bool bExclude = false;
        bool bTattooPass = false;
    };
    struct ButtonInfo {
        const char* label;
        uint32_t mask;
    };
    static constexpr const char* DOV_ICON_EDITOR_CONFIG_FILENAME = "dov_icon_editor.ini";
    static constexpr uint32_t SUCCESS_SOUND = 0xB2AD3ECDu;
    static constexpr uint32_t FAILURE_SOUND = 0xC8CEDA2Fu;
    static constexpr int32_t kNumButtons = 7;
    static constexpr ButtonInfo s_buttonInfo[kNumButtons] = {
        {"R", 0x08}, {"Y", 0x10}, {"Y", 0x10}, {"Z", 0x02}, {"Y + Z", 0x12}, {"A", 0x20}, {"B", 0x80},
    };
    static constexpr int32_t kNumIconInfos = 13;
    static constexpr float kStepLoadDelay = 3.0f;
    static constexpr float kFirstLoadDelay = 0.01f;
    // An icon's side and depth outside these keep the old value.
    static constexpr int32_t kMaxIconSide = 1024;
    static constexpr int32_t kNameLength = 32;
    static constexpr const char* kNewDefaultNghName = "new-default.ngh";

    DovNpcEditor();
    ~DovNpcEditor() override;

    void Enable(eNPCEditTypeFlag type);
    void Update(float dt);
    bool IsLoadInProgress() const { return m_secondsUntilLoad > 0.0f; }

    void Draw(ERC* rc);
    // False for an index past the 'User' persons or one that is missing.
    bool GetNpcData(unsigned index, UserDataSaveLoad* out) const;
    // The stored person's name of the quadrant's skin texture: its base is
    // the GUID, "%08x_npc".
    EString GetNPCCompositeTextureName(const DovVokDescription& desc, uint8_t quadrant) const;
    // The four skin quadrants under those names; false after the first
    // failed write, whose later quadrants are composited but not written.
    bool WriteCompositedTextures(const DovVokDescription& desc);
    // The next stored person, wrapping to the first, its load scheduled;
    // false when none loads.
    bool StepToNextNpc();
    // The person or icon being edited saved: SaveNpc or SaveIcon by mode.
    bool SaveVok();
    // The edited person stored as the NPC last stepped to (flag 1 set,
    // names cut to 8 bits), the save image written whole to
    // "new-default.ngh" and over the neighbourhood file on the host, then
    // the person's skin quadrants and thumbnails; false when any of it
    // failed (a file that could not be written keeps what it held).
    bool SaveNpc();
    // The current option's (or tattoo's) icon written under its name.
    bool SaveIcon();
    // Every option of every part not excluded, then every tattoo of the
    // parts in the tattoo batch; the tattoo pass stays on.
    bool SaveAllIcons();
    // Every stored person in turn shown, with its skin quadrants (until one
    // fails) and thumbnails (always) written; false when anything failed.
    bool SaveAllNpcs();
    void DoInitialLoad();
    void SetBodyPartData();
    bool LoadCurrentCharacter();
    bool IncrementIcon();
    bool DecrementIcon();
    // False when the file cannot be read or a start value is refused; the
    // values read before and after a refused one still count.
    bool ReadIconConfig();
    // The same over a configuration already read.
    bool ReadIconConfig(const ConfigReader& config);
    // One press of the next-part button in icon mode.
    void NextBodyPart();

    eNPCEditTypeFlag GetEditType() const { return m_editType; }
    uint32_t GetNpcIndex() const { return m_npcIndex; }
    uint32_t GetGuid() const { return m_guid; }
    const char* GetFirstName() const { return m_firstName; }
    const char* GetLastName() const { return m_lastName; }
    VokBodyPart* GetCurrentBodyPart() const { return m_pBodyPart; }
    eBodyPart GetCurrentBodyPartType() const { return m_nCurrentBodyPart; }
    bool IsTattooPass() const { return m_bTattooPass; }
    void SetTattooPass(bool b) { m_bTattooPass = b; }
    uint8_t GetCurrentTattooIndex() const { return m_nCurrentTattooIndex; }
    const _IconImageInfo& GetIconImageInfo(int32_t dbIndex) const { return m_iconImageInfo[dbIndex]; }
    int32_t GetIconWidth() const { return m_nIconWidth; }
    int32_t GetIconHeight() const { return m_nIconHeight; }
    int32_t GetIconDepth() const { return m_nIconDepth; }
    eSpecies GetInitialSpecies() const { return m_initialSpecies; }
    eBodyPart GetInitialBodyPart() const { return m_initialBodyPart; }
    bool GetUseShadowMap() const { return m_bUseShadowMap; }
    bool IsInitialLoadDone() const { return m_bInitialLoadDone; }

private:
    void ResetIconImageInfo();
    bool ReadSections(const ConfigReader& config);
    void PlayResultSound(bool ok) const;
    // The current part's icon as its view asks, or null.
    ETexture* RenderIcon() const;
    // The edited person put on the stage again.
    void ShowEditDescription();
    void TakeNames(const DovVokDescription& desc);
    // The stage person's 64- and 32-texel thumbnails; the second only after
    // the first was written.
    bool WriteNpcThumbnails();
    void SetCurrentBodyPart(eBodyPart part);
    DovVokDescription* GetEditDescription() const;
    // The model index's last value: hair counts its styles, the rest models.
    uint8_t LastModelIndex() const;
    void RecomputeFromModelIndex();

    eNPCEditTypeFlag m_editType = kEDIT_NONE;
    uint32_t m_guid = 0;
    uint32_t m_npcIndex = 0;
    float m_secondsUntilLoad = 0.0f;
    char m_firstName[kNameLength] = {};
    char m_lastName[kNameLength] = {};
    EString m_strRootDir;
    EString m_strThumbnailsDir;
    EString m_strTexturesDir;
    _IconImageInfo m_iconImageInfo[kNumIconInfos];
    VokBodyPart* m_pBodyPart = nullptr;
    bool m_bMale = false;
    eBodyPart m_nCurrentBodyPart = Character::kVOK_HEAD_MORVO;
    uint8_t m_nCurrentBodyPartIndex = 0;
    uint8_t m_nCurrentActualModelIndex = 0;
    uint8_t m_nCurrentActualStyleIndex = 0;
    uint8_t m_nCurrentActualModelCodeIndex = 0;
    bool m_bTattooPass = false;
    uint8_t m_nCurrentTattooIndex = 0;
    eBodyPart m_initialBodyPart = Character::kVOK_HEAD_MORVO;
    eSpecies m_initialSpecies = Character::kInvalidSpecies;
    uint8_t m_nInitialClothingSetIndex = 0;
    uint8_t m_nInitialStyleIndex = 0;
    uint8_t m_nInitialTextureIndex = 0;
    uint8_t m_nInitialDegradationState = 0;
    int32_t m_nIconHeight = 128;
    int32_t m_nIconWidth = 128;
    int32_t m_nIconDepth = 32;
    bool m_bInitialLoadDone = false;
    bool m_bUseShadowMap = false;
};
