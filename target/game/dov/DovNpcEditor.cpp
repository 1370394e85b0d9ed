/*
 * Drives an in-game tool that steps through stored characters or through clothing and tattoo
 * icons, shows the choice on the mediator's model and writes TGA pictures of it. Update reads the
 * pad once per call; a step changes only indices and starts a countdown, and LoadCurrentCharacter
 * puts the choice on the model when that runs out. Single saves wait for the countdown, because
 * pictures are taken from the model as it stands. The batch saves skip the countdown and show and
 * save one entry after another. In icon mode m_pBodyPart holds the combination being edited, and
 * the configuration supplies the start values and a camera for each body part.
 */
#include "target/game/dov/DovNpcEditor.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/EFile.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/TGAWriter.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/ResourceManager.h"
#include "common/engine/utility/ConfigReader.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/SkinCompositor.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/dov/VokPartsMapSize.h"
#include "common/base/core/WideString.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/app/VoksApp.h"
#include "target/game/ui/core/UIAUDIO.h"



using namespace Character;

namespace {

constexpr int kLineLength = 64;

// Compares enum values, so both end parts and whatever is numbered between them pass. Part names
// from the configuration go through this before they are used.
bool InEditedRange(int32_t part) { return part >= kVOK_HEAD_MORVO && part <= kVOK_ADDON_LOWER_BODY_MORVO; }

// A start value of the icon's size or depth, or false to keep the old one.
bool IconSideFits(int32_t value) { return value >= 1 && value <= DovNpcEditor::kMaxIconSide; }
// Unlike the side length this is a set of exact values: 24 lies between two of them and is still
// refused.
bool IconDepthFits(int32_t value) { return value == 8 || value == 16 || value == 32; }

}  // namespace

// The views start at the defaults a reread gives, so that an icon made
// before any configuration is read still has a camera.
DovNpcEditor::DovNpcEditor() { ResetIconImageInfo(); }

// The editor owns m_pBodyPart. SetBodyPartData deletes and replaces it, so no pointer to it may be
// kept across that call.
DovNpcEditor::~DovNpcEditor() { delete m_pBodyPart; }

// An out-of-range type turns the editor off instead of keeping the old mode. For a valid type the
// three directories are cleared, so they have to be set after this call, not before it. A failed
// configuration read does not prevent icon mode, since ReadIconConfig puts the default views in
// place first.
void DovNpcEditor::Enable(eNPCEditTypeFlag type)
{
    if (type < kEDIT_NONE || type >= kEDIT_TYPES_END) {
        m_editType = kEDIT_NONE;
        return;
    }
    m_editType = type;
    m_strRootDir = "";
    m_strThumbnailsDir = "";
    m_strTexturesDir = "";
    if (type == kEDIT_ICONS) ReadIconConfig();
}

void DovNpcEditor::PlayResultSound(bool ok) const
{
    UIAUDIO::Instance()->PlaySound(ok ? SUCCESS_SOUND : FAILURE_SOUND);
}

// Null without a mediator, and callers test for it. Changes made through the pointer reach the
// model when ShowEditDescription posts the description again.
DovVokDescription* DovNpcEditor::GetEditDescription() const
{
    return m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
}

// Keeps the part and its database index in step. It does not rebuild m_pBodyPart, so
// SetBodyPartData has to follow before the new part is stepped, rendered or saved.
void DovNpcEditor::SetCurrentBodyPart(eBodyPart part)
{
    m_nCurrentBodyPart = part;
    m_nCurrentBodyPartIndex = DovUtils::GetBodyPartDBIndex(part);
}

// Works in a fixed order: one-time setup, then the countdown, then the buttons. A load that falls
// due in this call is therefore finished before a save button is looked at.
void DovNpcEditor::Update(float dt)
{
    if (m_editType == kEDIT_NONE) return;
    if (!m_bInitialLoadDone) DoInitialLoad();
    if (IsLoadInProgress()) {
        m_secondsUntilLoad -= dt;
        // With 0.02 seconds left and a dt of 0.03 the rest becomes -0.01, is set to zero and the
        // load runs in this same call. A further step before that sets the delay anew, so quick
        // presses load just the last choice.
        if (m_secondsUntilLoad <= 0.0f) {
            m_secondsUntilLoad = 0.0f;
            PlayResultSound(LoadCurrentCharacter());
        }
    }
    // Without a controller the countdown above has still advanced; only the buttons are skipped.
    const EController* const pad = _pCtrlMan ? _pCtrlMan->GetController(0) : nullptr;
    if (!pad) return;
    const bool next = pad->GetBtnPressed(s_buttonInfo[0].mask, 0);
    // There is no backward step for stored characters, so this button counts in the other modes
    // only.
    const bool previous = m_editType != kEDIT_NPC && pad->GetBtnPressed(s_buttonInfo[2].mask, 0);
    const bool save = pad->GetBtnPressed(s_buttonInfo[3].mask, 0);
    // Read as held, not as newly pressed, because it modifies the save button: holding it while
    // pressing save writes everything. Held alone it saves nothing, but it does block stepping.
    const bool saveAll = pad->GetBtnDown(s_buttonInfo[4].mask, 0);
    const bool nextPart = pad->GetBtnPressed(s_buttonInfo[5].mask, 0);
    const bool reread = pad->GetBtnPressed(s_buttonInfo[6].mask, 0);

    // Stepping is tested before the countdown and so stays possible while a load is pending. In
    // icon mode the delay is restarted even when there was no further icon to step to.
    if ((next || previous) && !save && !saveAll) {
        if (m_editType == kEDIT_ICONS) {
            if (!(next ? IncrementIcon() : DecrementIcon())) PlayResultSound(false);
            m_secondsUntilLoad = kStepLoadDelay;
        } else if (!StepToNextNpc()) {
            PlayResultSound(false);
        }
    } else if (IsLoadInProgress()) {
        // Until the load has run, the model still shows the previous choice while the indices
        // already name the next one. A save at this point would file the old picture under the new
        // name.
        return;
    } else if (save) {
        if (!saveAll)
            PlayResultSound(SaveVok());
        else
            PlayResultSound(m_editType == kEDIT_NPC ? SaveAllNpcs() : m_editType == kEDIT_ICONS && SaveAllIcons());
    } else if (nextPart) {
        if (m_editType == kEDIT_ICONS) NextBodyPart();
        PlayResultSound(m_editType == kEDIT_ICONS);
    } else if (reread) {
        PlayResultSound(m_editType == kEDIT_ICONS && ReadIconConfig());
    }
}

// Reads one stored character into out. The index is one-based: with 5 records 1 to 5 are accepted,
// while 0, the value for nothing loaded, and 6 are refused. The editor's own members stay as they
// are, so callers can try an index before adopting it.
bool DovNpcEditor::GetNpcData(unsigned index, UserDataSaveLoad* out) const
{
    NghResFile* const image = GetNghResFile();
    if (!image || !out || index == 0 || index > unsigned(image->Count(ObjectFolder::kUserResType))) return false;
    Memory::HandleNode* const h = image->GetByIndex(ObjectFolder::kUserResType, int16_t(index), nullptr);
    if (!h) return false;
    int16_t id = 0;
    // The record was found by its position, but ReconLoadObject wants a resource ID, and the two
    // need not be equal.
    image->GetID(h, id);
    if (ReconLoadObject(out, image, ObjectFolder::kUserResType, id) != 0) return false;
    out->fDescription.Verify();
    return true;
}

// Stores the narrow names that the thumbnail files and the on-screen text are built from. It has
// to run for a character before WriteNpcThumbnails does.
void DovNpcEditor::TakeNames(const DovVokDescription& desc)
{
    CopyWStringToCharStr(desc.GetFirstName().c_str(), m_firstName, kNameLength);
    CopyWStringToCharStr(desc.GetLastName().c_str(), m_lastName, kNameLength);
}

// Members are changed only after the record has been read, so a failed step leaves the current
// character in place. Names and GUID switch at once; the model follows when the countdown ends.
bool DovNpcEditor::StepToNextNpc()
{
    NghResFile* const image = GetNghResFile();
    const unsigned count = image ? unsigned(image->Count(ObjectFolder::kUserResType)) : 0;
    // Wraps to the first record: with 3 records, index 3 gives 4, which is over the count, so 1 is
    // next. With no records this also yields 1, which GetNpcData then refuses.
    const unsigned next = m_npcIndex + 1 > count ? 1 : m_npcIndex + 1;
    UserDataSaveLoad record;
    if (!GetNpcData(next, &record)) return false;
    m_npcIndex = next;
    m_secondsUntilLoad = kStepLoadDelay;
    TakeNames(record.fDescription);
    m_guid = uint32_t(record.fGUID);
    return true;
}

EString DovNpcEditor::GetNPCCompositeTextureName(const DovVokDescription& desc, uint8_t quadrant) const
{
    // Eight hex digits, four characters of suffix and the terminator need 13 bytes. A GUID of
    // 0x1A2B gives "00001a2b_npc".
    char base[16];
    Snprintf(base, int(sizeof base), "%08x_npc", unsigned(m_guid));
    return desc.GetCompositeTextureName(base, eVokPartsMapLocation(quadrant));
}

namespace {

// Work that still needs the image is flushed first, so that it is not destroyed under pending
// drawing.
void DestroyImage(ETexture* image)
{
    if (_pGfx->NeedFlushToDestroy(image)) _pGfx->Flush();
    _pGfx->Destroy(image);
}

// Joins without adding a separator, so a directory has to bring its own at the end. The directory
// is lowercased together with the name.
EString LowerPath(const EString& dir, const EString& name)
{
    EString path = dir + name;
    path.MakeLower();
    return path;
}

}  // namespace

// Composites the skin in four quadrants and writes each to its own file in the textures directory.
// The file names contain m_guid, so it must already belong to the character that desc describes.
bool DovNpcEditor::WriteCompositedTextures(const DovVokDescription& desc)
{
    if (!_pGfx) return false;
    ETextureDef def;
    GetSkinTextureDef(def, true);
    SkinCompositor compositor;
    bool ok = true;
    for (uint8_t quadrant = 0; quadrant < 4; ++quadrant) {
        const EString name = GetNPCCompositeTextureName(desc, quadrant);
        ETexture* const texture = _pGfx->CreateTexture(def);
        if (!texture) continue;
        auto* const resource = new (std::nothrow) ERTexture;
        if (!resource) {
            // The texture has not been attached to a resource yet, so it has to be destroyed by
            // hand here. After Attach, the DelRef at the end of the loop body is the one release
            // made.
            DestroyImage(texture);
            continue;
        }
        resource->Attach(texture);
        // Pixel bytes plus palette bytes: 256 by 256 at 8 bits with 256 palette entries of 32 bits
        // would be 65536 + 1024 = 66560.
        resource->SetResSize(uint32_t(def.xsize) * def.ysize * (def.bitsPerImagePixel / 8) +
                             uint32_t(def.paletteSize) * (def.bitsPerPaletteEntry / 8));
        compositor.CreateSkinQuadrantHiRes(resource, quadrant, desc);
        // After one failed write ok stays false and no further quadrant is written, though the
        // loop still creates and releases its textures.
        if (ok) {
            TGAWriter writer;
            ok = writer.Write(LowerPath(m_strTexturesDir, name).c_str(), texture, true, false, nullptr, false);
        }
        resource->DelRef();
    }
    return ok;
}

// Takes one 128 by 128 portrait of whatever the renderer shows now and writes it at two smaller
// sizes. The caller must have put the right character on the model and called TakeNames, as
// neither is checked here.
bool DovNpcEditor::WriteNpcThumbnails()
{
    DovVokRenderer* const renderer = m_pMediator ? m_pMediator->GetVokRenderer() : nullptr;
    ETexture* const image = renderer ? renderer->CreateImage(kIMAGE_MODEL_SET_TYPE_PORTRAIT, 128, 128, 32, 0) : nullptr;
    if (!image) return false;
    bool ok = true;
    const struct {
        const char* format;
        int32_t side;
    } thumbs[] = {{"npc_bigthumb_%s_%s", 64}, {"npc_thumb_%s_%s", 32}};
    for (const auto& thumb : thumbs) {
        TDF_INFO info;
        info.width = info.height = thumb.side;
        info.filter = "Mitchell";
        info.clamp = "Clamp";
        EString name;
        name.Format(thumb.format, m_firstName, m_lastName);
        name.MakeLegalSymbolName();
        TGAWriter writer;
        ok = writer.Write(LowerPath(m_strThumbnailsDir, name).c_str(), image, true, true, &info, false);
        // Leaves the loop instead of returning, so that the portrait is destroyed on failure too.
        if (!ok) break;
    }
    DestroyImage(image);
    return ok;
}

bool DovNpcEditor::SaveVok()
{
    if (m_editType == kEDIT_NPC) return SaveNpc();
    if (m_editType == kEDIT_ICONS) return SaveIcon();
    return false;
}

// Replaces one record in the neighborhood and then writes that character's pictures. The files are
// saved before the pictures are made, so false can also mean that the record was stored but a
// picture was not.
bool DovNpcEditor::SaveNpc()
{
    if (m_editType != kEDIT_NPC || m_npcIndex == 0) return false;
    NghResFile* const image = GetNghResFile();
    // The image is read from disk again first, so the save starts from the stored state plus this
    // one record. An edit left in memory by an earlier attempt that failed before writing is
    // dropped.
    if (!image || image->LoadFromFile(EVoksApp::GetNghName()) != 0) return false;
    // The index was chosen against the image as it was before the reload, so it is checked against
    // the new count.
    if (m_npcIndex > unsigned(image->Count(ObjectFolder::kUserResType))) return false;
    const DovVokDescription* const desc = GetEditDescription();
    if (!desc) return false;
    Memory::HandleNode* const stored = image->GetByIndex(ObjectFolder::kUserResType, int16_t(m_npcIndex), nullptr);
    if (!stored) return false;
    int16_t id = 0;
    image->GetID(stored, id);

    UserDataSaveLoad record;
    record.fGUID = int32_t(m_guid);
    record.fDescription = *desc;
    // Only the low byte of each character survives, as the names the
    // editor shows and files its pictures under.
    char narrow[kNameLength];
    char16_t wide[kNameLength];
    CopyWStringToCharStr(desc->GetFirstName().c_str(), narrow, kNameLength);
    CopyCharStrToWString(narrow, wide, kNameLength);
    record.fDescription.SetFirstName(wide);
    CopyWStringToCharStr(desc->GetLastName().c_str(), narrow, kNameLength);
    CopyCharStrToWString(narrow, wide, kNameLength);
    record.fDescription.SetLastName(wide);
    // Has to be set before the record is serialized. The textures this flag speaks of are written
    // further down, by WriteCompositedTextures.
    record.fDescription.SetFlag(DovVokDescription::kFlagPrecompositedSkin, true);
    // Uses the ID the record was found under, so the character keeps its place in the
    // neighborhood.
    if (ReconSaveObject(&record, image, ObjectFolder::kUserResType, id, GetSaveFileVersion()) != 0) return false;

    Neighborhood* const hood = GetNeighborhood();
    ObjectFolder* const folder = GetObjectFolder();
    if (!hood || !folder) return false;
    hood->Load(image);
    // A GUID for which the object folder has no selector ends the save here, before either file on
    // disk is touched.
    if (!folder->GetSelectorByGUID(int32_t(m_guid))) return false;
    // The image is packed once and each file written whole under a
    // temporary name: a failed write keeps that file as it was.
    EString neighborhood = EVoksApp::GetNghName();
    neighborhood.MakeLower();
    const char* const files[] = {kNewDefaultNghName, neighborhood.c_str()};
    if (image->SaveToHostFiles(files, 2) != 0) return false;

    // Takes the names from the narrowed record, so that the thumbnails are filed under the names
    // just stored.
    TakeNames(record.fDescription);
    bool ok = WriteCompositedTextures(record.fDescription);
    // The call stands before ok so that thumbnails are tried even if a texture failed; swapping
    // the operands would skip them.
    ok = WriteNpcThumbnails() && ok;
    return ok && m_pMediator && m_pMediator->GetVokRenderer();
}

// Writes pictures for the stored characters and leaves the neighborhood files alone. It moves
// m_npcIndex, the names and m_guid along, so the editor ends on the last record that could be
// read.
bool DovNpcEditor::SaveAllNpcs()
{
    if (!m_pMediator || !m_pMediator->GetVokRenderer()) return false;
    NghResFile* const image = GetNghResFile();
    const unsigned count = image ? unsigned(image->Count(ObjectFolder::kUserResType)) : 0;
    bool ok = true;
    for (unsigned index = 1; index <= count; ++index) {
        UserDataSaveLoad record;
        // A record that cannot be read is passed over and does not make the result false.
        if (!GetNpcData(index, &record)) continue;
        m_npcIndex = index;
        TakeNames(record.fDescription);
        m_guid = uint32_t(record.fGUID);
        // The character must be posted and its clothing updated before any pictures are taken, as
        // the thumbnails show the renderer's current model.
        m_pMediator->PostEvent(DovEventInitCharacter(record.fDescription, true, 0, true));
        m_pMediator->GetVokRenderer()->UpdateClothingChange();
        ok = ok && WriteCompositedTextures(record.fDescription);
        ok = WriteNpcThumbnails() && ok;
    }
    return ok;
}

// Cycles through the parts and visits the head twice. From the last part it goes to the head with
// the tattoo pass on; the next call only turns that pass off and stays on the head; the one after
// moves to the following part.
void DovNpcEditor::NextBodyPart()
{
    if (m_bTattooPass) {
        m_bTattooPass = false;
        return;
    }
    int32_t part = int32_t(m_nCurrentBodyPart) + 1;
    // A current part from below the edited range is sent to the last part, not the first.
    if (part < kVOK_HEAD_MORVO) part = kVOK_ADDON_LOWER_BODY_MORVO;
    if (part > kVOK_ADDON_LOWER_BODY_MORVO) {
        part = kVOK_HEAD_MORVO;
        m_bTattooPass = true;
    }
    SetCurrentBodyPart(eBodyPart(part));
    SetBodyPartData();
}

// Applies the start values once. The sex has to be settled before SetBodyPartData, which reads it
// from the description to create the matching part.
void DovNpcEditor::DoInitialLoad()
{
    if (InEditedRange(m_initialBodyPart)) SetCurrentBodyPart(m_initialBodyPart);
    DovVokDescription* const desc = GetEditDescription();
    if (m_initialSpecies != kInvalidSpecies && desc) {
        const bool male = desc->GetFlag(DovVokDescription::kFlagMale);
        // The default costume is applied only when the sex differs, so a description that already
        // matches keeps its clothes.
        if (m_initialSpecies == kVokMale && !male) desc->InitializeToDefaultCostume(true);
        if (m_initialSpecies != kVokMale && male) desc->InitializeToDefaultCostume(false);
    }
    SetBodyPartData();
    if (m_pBodyPart) {
        m_pBodyPart->SetClothingSetIndex(m_nInitialClothingSetIndex);
        m_pBodyPart->StyleIndex() = m_nInitialStyleIndex;
        // The order matters: the model code is derived from the style, and the model from both,
        // within the clothing set chosen first.
        m_pBodyPart->ModelCodeIndex() = m_pBodyPart->CalculateModelCodeIndexFromStyleIndex(m_nInitialStyleIndex);
        m_pBodyPart->ModelIndex() = m_pBodyPart->CalculateModelIndexFromModelCodeIndexAndStyleIndex(
            m_pBodyPart->GetModelCodeIndex(), m_nInitialStyleIndex);
        m_pBodyPart->TextureIndex() = m_nInitialTextureIndex;
        m_pBodyPart->DegradationState() = m_nInitialDegradationState;
    }
    m_bInitialLoadDone = true;
    m_secondsUntilLoad = kFirstLoadDelay;
}

// Builds a fresh part for the current type and sex, so the indices reached on the old one are
// lost. Without a description m_bMale keeps its last value.
void DovNpcEditor::SetBodyPartData()
{
    if (const DovVokDescription* const desc = GetEditDescription()) m_bMale = desc->GetFlag(DovVokDescription::kFlagMale);
    delete m_pBodyPart;
    m_pBodyPart = VokBodyPart::CreateInstance(m_nCurrentBodyPart, m_bMale);
}

// Puts the current choice on the model. True also covers the cases with nothing to show; false
// means the record, its neighbor, the description or the part was missing.
bool DovNpcEditor::LoadCurrentCharacter()
{
    if (m_editType == kEDIT_NONE) return true;
    if (m_editType == kEDIT_NPC) {
        UserDataSaveLoad record;
        if (!GetNpcData(m_npcIndex, &record)) return false;
        const Neighborhood* const hood = GetNeighborhood();
        const Neighbor* const neighbor = hood ? hood->FindNeighborByGUID(record.fGUID) : nullptr;
        if (!neighbor) return false;
        // Only adult persons are shown; the others still count as loaded.
        if (neighbor->GetVokType() != 0 || !m_pMediator) return true;
        m_pMediator->PostEvent(DovEventInitCharacter(record.fDescription, true, 0, true));
        if (DovVokRenderer* const renderer = m_pMediator->GetVokRenderer()) {
            renderer->UpdateClothingChange();
            renderer->SetFaceImage(renderer->CreateImage(eImageModelSetType(0), 32, 32, 8, 0));
        }
        return true;
    }
    DovVokDescription* const desc = GetEditDescription();
    if (!desc || !m_pBodyPart) return false;
    if (m_bTattooPass) {
        const eTattooLocation location = m_pBodyPart->GetTattooLocation();
        // In the tattoo pass the clothes are left as they are and just the tattoo at the part's
        // location changes.
        if (location != kTATTOO_NONE) desc->TattooIndex(location) = m_nCurrentTattooIndex;
    } else if (VokBodyPart* const worn = desc->GetBodyPart(m_nCurrentBodyPart)) {
        // The description gets a copy and Validate runs on that copy, so m_pBodyPart keeps the
        // indices that stepping continues from.
        worn->CopyFrom(m_pBodyPart);
        worn->Validate();
    }
    ShowEditDescription();
    // If the description's sex no longer matches, the part was made for the wrong one and is built
    // again.
    if (desc->GetFlag(DovVokDescription::kFlagMale) != m_bMale) SetBodyPartData();
    if (DovVokRenderer* const renderer = m_pMediator ? m_pMediator->GetVokRenderer() : nullptr)
        renderer->SetFaceImage(RenderIcon());
    return true;
}

// Renders m_pBodyPart with the camera configured for it. Null means there was no renderer, no part
// or no image. SaveIcon destroys the result after writing it, while LoadCurrentCharacter passes it
// on to the renderer as the face image.
ETexture* DovNpcEditor::RenderIcon() const
{
    DovVokRenderer* const renderer = m_pMediator ? m_pMediator->GetVokRenderer() : nullptr;
    if (!renderer || !m_pBodyPart) return nullptr;
    // The remainder keeps the lookup inside the array for any database index, so an index beyond
    // the table borrows another part's view.
    const _IconImageInfo& info = m_iconImageInfo[m_pBodyPart->GetBodyPartDBIndex() % kNumIconInfos];
    return m_pBodyPart->CreateIcon(renderer->GetVokModel(), &info.cameraPos, &info.cameraTarget, info.fCameraFOV,
                                   info.nBackgroundImageID, info.nAnimationID, uint32_t(m_nIconWidth),
                                   uint32_t(m_nIconHeight), uint32_t(m_nIconDepth), m_bUseShadowMap);
}

// Renders the icon first and works out its file name afterwards. For arm accessories the two use
// different models: with actual model 3, the picture is made with the part at 0, the part is set
// to 3 for the name and then put back to 0.
bool DovNpcEditor::SaveIcon()
{
    if (m_editType != kEDIT_ICONS || !GetEditDescription() || !m_pBodyPart) return false;
    if (m_pBodyPart->GetBodyPartDBIndex() == kNoBodyPartDBIndex) return false;
    if (!m_pMediator || !m_pMediator->GetVokRenderer()) return false;
    ETexture* const image = RenderIcon();
    VokBodyPart& part = *m_pBodyPart;
    const bool accessory = part.GetType() == kVOK_ARM_ACCESSORY_MORVO;
    // The name is the actual model's, which the part only holds while it
    // is named.
    if (accessory) {
        part.ModelIndex() = m_nCurrentActualModelIndex;
        RecomputeFromModelIndex();
    }
    bool ok = false;
    if (image) {
        TDF_INFO info;
        info.width = info.height = 64;
        info.filter = "Mitchell";
        info.clamp = "Clamp";
        EString name;
        if (m_bTattooPass)
            name = DovUtils::GetTattooIconTextureName(m_bMale, part.GetTattooLocation(), m_nCurrentTattooIndex).c_str();
        else
            name = part.GetIconTextureName();
        name.MakeLegalSymbolName();
        TGAWriter writer;
        ok = writer.Write(LowerPath(m_strThumbnailsDir, name).c_str(), image, true, false, &info, false);
        DestroyImage(image);
    }
    // Runs even if rendering or writing failed, because stepping expects an accessory's own model
    // index to be 0.
    if (accessory) {
        part.ModelIndex() = 0;
        RecomputeFromModelIndex();
    }
    return ok;
}

// The event has to come before the clothing update, so that the update works on the description
// just posted.
void DovNpcEditor::ShowEditDescription()
{
    DovVokDescription* const desc = GetEditDescription();
    if (!desc || !m_pMediator) return;
    m_pMediator->PostEvent(DovEventInitCharacter(*desc, true, 0, true));
    if (DovVokRenderer* const renderer = m_pMediator->GetVokRenderer()) renderer->UpdateClothingChange();
}

// Makes two runs over the body parts, first clothing and then tattoos. Each icon is loaded
// directly before it is saved, which is why no countdown is needed.
bool DovNpcEditor::SaveAllIcons()
{
    m_nCurrentActualModelIndex = m_nCurrentActualStyleIndex = m_nCurrentActualModelCodeIndex = 0;
    m_bTattooPass = false;
    for (int32_t type = kVOK_FACIALFEATURE_MORVO; type <= kVOK_ADDON_LOWER_BODY_MORVO; ++type) {
        SetCurrentBodyPart(eBodyPart(type));
        // The bound is tested before the array is read, as a part's database index may lie outside
        // the table.
        if (m_nCurrentBodyPartIndex >= kNumIconInfos || m_iconImageInfo[m_nCurrentBodyPartIndex].bExclude) continue;
        SetBodyPartData();
        if (!m_pBodyPart) continue;
        // The loop body comes before the step so that the starting combination is saved as well.
        // Skipped combinations still reach IncrementIcon; a continue would also go there.
        do {
            const bool genericHair = type == kVOK_HAIR_MORVO && m_pBodyPart->IsGeneric() &&
                                     AsciiCompareNoCaseN(m_pBodyPart->GetClothingSetName(), "generic", 20) == 0;
            const bool womansFeature = type == kVOK_FACIALFEATURE_MORVO && !m_bMale;
            if (!genericHair && !womansFeature) {
                LoadCurrentCharacter();
                SaveIcon();
            }
        } while (IncrementIcon());
        // Puts this type back to its default on the character, so that the last item tried on does
        // not appear in the icons of the next type.
        m_pBodyPart->SetToDefault(m_bMale);
        if (DovVokDescription* const desc = GetEditDescription()) {
            if (VokBodyPart* const worn = desc->GetBodyPart(eBodyPart(type))) {
                worn->CopyFrom(m_pBodyPart);
                worn->Validate();
            }
        }
        ShowEditDescription();
    }
    // Must be set before the second run, because loading, naming and stepping all choose their
    // tattoo branch by this flag.
    m_bTattooPass = true;
    for (int32_t type = kVOK_HEAD_MORVO; type <= kVOK_ADDON_LOWER_BODY_MORVO; ++type) {
        const uint8_t db = DovUtils::GetBodyPartDBIndex(eBodyPart(type));
        // Tattoos are made only for parts whose configuration asks for them, whereas the clothing
        // run takes every part not excluded.
        if (db >= kNumIconInfos || m_iconImageInfo[db].bExclude || !m_iconImageInfo[db].bTattooPass) continue;
        SetCurrentBodyPart(eBodyPart(type));
        m_nCurrentTattooIndex = 0;
        SetBodyPartData();
        do {
            LoadCurrentCharacter();
            SaveIcon();
        } while (IncrementIcon());
    }
    return true;
}

// The highest model index of the current set, where hair is counted by styles. An empty count
// gives 0 instead of wrapping round to 255. It needs a part, so callers check m_pBodyPart first.
uint8_t DovNpcEditor::LastModelIndex() const
{
    const uint8_t count = m_nCurrentBodyPart == kVOK_HAIR_MORVO ? m_pBodyPart->GetNumPossibleStyles(0)
                                                                : m_pBodyPart->GetNumPossibleModels();
    return count ? uint8_t(count - 1) : 0;
}

// The model index leads, and model code and style follow from it. Call this after writing
// ModelIndex(), or the other two still describe the previous model.
void DovNpcEditor::RecomputeFromModelIndex()
{
    const uint8_t model = m_pBodyPart->GetModelIndex();
    m_pBodyPart->ModelCodeIndex() = m_pBodyPart->CalculateModelCodeIndexFromModelIndex(model);
    m_pBodyPart->StyleIndex() = m_pBodyPart->CalculateStyleIndexFromModelIndex(model);
}

// Counts like an odometer: degradation turns fastest, then texture, model and clothing set. With 2
// degradation states, 3 textures and a further set to come, D0 T0 goes to D1 T0 and then to D0 T1.
// False means there is nothing further, which ends the loops in SaveAllIcons.
bool DovNpcEditor::IncrementIcon()
{
    if (!m_pBodyPart) return false;
    if (m_bTattooPass) {
        // The part's own location: the face's count would skip or overrun
        // another location's tattoos.
        const eTattooLocation location = m_pBodyPart->GetTattooLocation();
        if (location == kTATTOO_NONE) return false;
        // With 4 textures, index 2 moves to 3, and at 3 the test 4 < 4 fails and the index stays.
        // With no textures it fails at once.
        if (m_nCurrentTattooIndex + 1u < DovUtils::GetNumTattooTextures(m_bMale, location)) {
            ++m_nCurrentTattooIndex;
            return true;
        }
        return false;
    }
    VokBodyPart& part = *m_pBodyPart;
    const bool lastSet = part.GetClothingSetIndex() + 1 >= part.GetNumPossibleClothingSets();
    if (part.GetDegradationState() + 1 < part.GetNumPossibleDegradationStates()) {
        ++part.DegradationState();
        return true;
    }
    if (!lastSet) part.DegradationState() = 0;
    if (part.GetTextureIndex() + 1 < part.GetNumPossibleTextureVariations()) {
        ++part.TextureIndex();
        return true;
    }
    if (!lastSet) part.TextureIndex() = 0;
    if (m_nCurrentBodyPart == kVOK_HAIR_MORVO) {
        if (part.GetModelIndex() + 1 < part.GetNumPossibleStyles(0)) {
            ++part.ModelIndex();
            RecomputeFromModelIndex();
            return true;
        }
    } else if (m_nCurrentBodyPart == kVOK_ARM_ACCESSORY_MORVO) {
        if (m_nCurrentActualModelIndex + 1 < part.GetNumPossibleModels()) {
            // For accessories the position is kept in these members while the part stays at model
            // 0. SaveIcon brings the two together when it needs the name.
            ++m_nCurrentActualModelIndex;
            m_nCurrentActualModelCodeIndex = part.CalculateModelCodeIndexFromModelIndex(m_nCurrentActualModelIndex);
            m_nCurrentActualStyleIndex = part.CalculateStyleIndexFromModelIndex(m_nCurrentActualModelIndex);
            part.ModelIndex() = 0;
            part.ModelCodeIndex() = 0;
            part.StyleIndex() = 0;
            return true;
        }
    } else if (part.GetModelIndex() + 1 < part.GetNumPossibleModels()) {
        ++part.ModelIndex();
        RecomputeFromModelIndex();
        return true;
    }
    if (!lastSet) {
        part.ModelIndex() = 0;
        if (m_nCurrentBodyPart == kVOK_ARM_ACCESSORY_MORVO) m_nCurrentActualModelIndex = 0;
    }
    RecomputeFromModelIndex();
    if (lastSet) return false;
    part.SetClothingSetIndex(uint8_t(part.GetClothingSetIndex() + 1));
    // Comes after the set has changed, since the first stage available is a matter of the new set.
    part.SwitchToFirstAvailableDegradationStage();
    return true;
}

// The reverse of counting up: when a counter is at 0, the next slower one goes down and the faster
// ones jump to their top. At the very first combination it returns false and changes nothing.
bool DovNpcEditor::DecrementIcon()
{
    if (!m_pBodyPart) return false;
    VokBodyPart& part = *m_pBodyPart;
    const auto last = [](uint8_t count) { return count ? uint8_t(count - 1) : uint8_t(0); };
    if (part.GetDegradationState() > 0) {
        --part.DegradationState();
        return true;
    }
    if (part.GetTextureIndex() > 0) {
        --part.TextureIndex();
        part.DegradationState() = last(part.GetNumPossibleDegradationStates());
        return true;
    }
    if (part.GetModelIndex() > 0) {
        --part.ModelIndex();
        RecomputeFromModelIndex();
        // The counts are asked for after the model has changed, as they may depend on it. From M2
        // T0 D0, if model 1 has 4 textures and 2 states, the result is M1 T3 D1.
        part.TextureIndex() = last(part.GetNumPossibleTextureVariations());
        part.DegradationState() = last(part.GetNumPossibleDegradationStates());
        return true;
    }
    if (part.GetClothingSetIndex() == 0) return false;
    part.SetClothingSetIndex(uint8_t(part.GetClothingSetIndex() - 1));
    // The set is changed first, so that the last model is that of the set being entered.
    part.ModelIndex() = LastModelIndex();
    RecomputeFromModelIndex();
    part.TextureIndex() = last(part.GetNumPossibleTextureVariations());
    part.DegradationState() = last(part.GetNumPossibleDegradationStates());
    return true;
}

void DovNpcEditor::ResetIconImageInfo()
{
    for (_IconImageInfo& info : m_iconImageInfo) {
        info.cameraPos = EVec3(0.3f, -3.05f, 1.52f);
        info.cameraTarget = EVec3(-1.52f, 2.74f, 0.61f);
        info.fCameraFOV = 14.0f;
        info.nBackgroundImageID = 0;
        info.nAnimationID = 0;
        info.bExclude = false;
    }
    // Before the initial load the head is the fallback start part. Afterwards a reread must not
    // move the editor away from the part being worked on.
    if (!m_bInitialLoadDone) SetCurrentBodyPart(kVOK_HEAD_MORVO);
}

// The reset comes first, so a view setting dropped from the file, or a file that cannot be opened,
// leaves the default view instead of the previous one.
bool DovNpcEditor::ReadIconConfig()
{
    ResetIconImageInfo();
    ConfigReader config;
    if (!config.Init(DOV_ICON_EDITOR_CONFIG_FILENAME, EFile::DT_HOST)) return false;
    return ReadSections(config);
}

bool DovNpcEditor::ReadIconConfig(const ConfigReader& config)
{
    ResetIconImageInfo();
    return ReadSections(config);
}

// One bad icon size makes the result false, but the remaining keys and sections are still read and
// applied.
bool DovNpcEditor::ReadSections(const ConfigReader& config)
{
    bool ok = true;
    for (int32_t s = 0; s < config.GetNumSections(); ++s) {
        const char* const section = config.GetSectionName(s);
        if (!section) continue;
        // Start values are taken only until the initial load has used them. The icon sizes and the
        // shadow setting belong to this section, so a later reread does not change them.
        if (!m_bInitialLoadDone && AsciiCompareNoCaseN(section, "start", 100) == 0) {
            const char* text = nullptr;
            if (config.GetStringValue(s, "gender", text))
                m_initialSpecies = AsciiCompareNoCaseN(text, "male", 10) == 0 ? kVokMale : kVokFemale;
            if (config.GetStringValue(s, "bodyPart", text)) {
                const eBodyPart part = DovUtils::GetBodyPartByName(text);
                // An unknown or unedited part name leaves the start part as it was.
                if (InEditedRange(part)) m_initialBodyPart = part;
            }
            int32_t value = 0;
            if (config.GetIntValue(s, "clothingSetIndex", value)) m_nInitialClothingSetIndex = uint8_t(value);
            if (config.GetIntValue(s, "styleIndex", value)) m_nInitialStyleIndex = uint8_t(value);
            if (config.GetIntValue(s, "textureIndex", value)) m_nInitialTextureIndex = uint8_t(value);
            if (config.GetIntValue(s, "degradationState", value)) m_nInitialDegradationState = uint8_t(value);
            // The whole integer, not its low byte: 256 would give an image
            // nothing renders into.
            const struct {
                const char* key;
                int32_t* field;
                bool (*fits)(int32_t);
            } sizes[] = {{"iconHeight", &m_nIconHeight, IconSideFits},
                         {"iconWidth", &m_nIconWidth, IconSideFits},
                         {"iconDepth", &m_nIconDepth, IconDepthFits}};
            for (const auto& size : sizes) {
                if (!config.GetIntValue(s, size.key, value)) continue;
                if (size.fits(value))
                    *size.field = value;
                else
                    ok = false;
            }
            bool shadow = false;
            // The local starts as false, so a start section without this key turns the shadow map
            // off.
            m_bUseShadowMap = config.GetBoolValue(s, "useShadowMap", shadow) && shadow;
            continue;
        }
        const eBodyPart part = DovUtils::GetBodyPartByName(section);
        if (!InEditedRange(part)) continue;
        const uint8_t db = DovUtils::GetBodyPartDBIndex(part);
        if (db >= kNumIconInfos) continue;
        _IconImageInfo& info = m_iconImageInfo[db];
        float x = 0, y = 0, z = 0;
        // The position is replaced only if all three coordinates are present. With px and py alone
        // the test stops at pz and the default camera position remains.
        if (config.GetFloatValue(s, "px", x) && config.GetFloatValue(s, "py", y) && config.GetFloatValue(s, "pz", z))
            info.cameraPos = EVec3(x, y, z);
        if (config.GetFloatValue(s, "tx", x) && config.GetFloatValue(s, "ty", y) && config.GetFloatValue(s, "tz", z))
            info.cameraTarget = EVec3(x, y, z);
        config.GetFloatValue(s, "fov", info.fCameraFOV);
        const char* name = nullptr;
        if (config.GetStringValue(s, "BackgroundTexture", name))
            info.nBackgroundImageID = EResourceManager::CalcId(name, true);
        if (config.GetStringValue(s, "Animation", name)) info.nAnimationID = EResourceManager::CalcId(name, true);
        config.GetBoolValue(s, "Exclude", info.bExclude);
        config.GetBoolValue(s, "IncludeTattooPass", info.bTattooPass);
    }
    return ok;
}

// Text and panel are placed in fractions of the screen. The first line tells the state, and the
// other two describe the current character or icon when there is one.
void DovNpcEditor::Draw(ERC* rc)
{
    ERFont* const font = GetULMGlobals() ? GetULMGlobals()->m_pFont : nullptr;
    if (m_editType == kEDIT_NONE || !rc || !font) return;
    font->Select(rc);
    font->SetSize(15.0f, 1.0f, false);
    font->SetColor(EVec4(1, 1, 1, 1));
    const EVec4 panel(0.1f, 0.1f, 0.1f, 0.5f);
    rc->Rect(EVec2(0.43f, 0.85f), EVec2(1, 1), &panel, EVec2(0, 0), EVec2(0, 0), 0.0f);
    // Zeroed so that a line nobody fills stays empty and is skipped by the drawing loop.
    char lines[3][kLineLength] = {};
    const DovVokDescription* const desc = GetEditDescription();
    if (!desc) {
        Snprintf(lines[0], kLineLength, "No character description");
    } else if (m_editType == kEDIT_NPC && m_npcIndex == 0) {
        Snprintf(lines[0], kLineLength, "No NPC loaded");
        Snprintf(lines[1], kLineLength, "%s=Load Next, %s=Save", s_buttonInfo[0].label, s_buttonInfo[3].label);
        Snprintf(lines[2], kLineLength, "%s: Saves All NPCs", s_buttonInfo[4].label);
    } else if (IsLoadInProgress()) {
        Snprintf(lines[0], kLineLength, "Loading in %1.2f seconds:", double(m_secondsUntilLoad));
    } else {
        Snprintf(lines[0], kLineLength, "Press %s to save:", s_buttonInfo[3].label);
    }
    if (desc && m_editType == kEDIT_NPC && m_npcIndex != 0) {
        NghResFile* const image = GetNghResFile();
        Snprintf(lines[1], kLineLength, "NPC %s %s (%d of %d)", m_firstName, m_lastName, int(m_npcIndex),
                      image ? int(image->Count(ObjectFolder::kUserResType)) : 0);
        Snprintf(lines[2], kLineLength, "guid: %d (0x%X)", int(m_guid), unsigned(m_guid));
    }
    if (desc && m_editType == kEDIT_ICONS && m_pBodyPart) {
        const char* const partName = DovUtils::GetBodyPartName(m_nCurrentBodyPart);
        const eTattooLocation location = m_pBodyPart->GetTattooLocation();
        // A part without a tattoo location falls through to the clothing text even in the tattoo
        // pass. Both texts count from zero, so the first of five sets reads 00/04.
        if (m_bTattooPass && location != kTATTOO_NONE) {
            Snprintf(lines[1], kLineLength, "%s [%s:%02i/%02i]", partName,
                          desc->GetTattooClothingSetName(location).c_str(), int(m_nCurrentTattooIndex),
                          int(DovUtils::GetNumTattooTextures(m_bMale, location)) - 1);
        } else {
            Snprintf(lines[1], kLineLength, "%s [%s:%02i/%02i]", partName,
                          m_pBodyPart->GetClothingSetName(), int(m_pBodyPart->GetClothingSetIndex()),
                          int(m_pBodyPart->GetNumPossibleClothingSets()) - 1);
            Snprintf(lines[2], kLineLength, "[M:%02i/%02i] [T:%02i/%02i] [D:%02i/%02i]",
                          int(m_pBodyPart->GetModelIndex()), int(LastModelIndex()),
                          int(m_pBodyPart->GetTextureIndex()), int(m_pBodyPart->GetNumPossibleTextureVariations()) - 1,
                          int(m_pBodyPart->GetDegradationState()),
                          int(m_pBodyPart->GetNumPossibleDegradationStates()) - 1);
        }
    }
    // The lines sit at heights 0.86, 0.90 and 0.94, inside the panel that begins at 0.85. A
    // skipped line keeps its place, so the others do not move up.
    for (int32_t line = 0; line < 3; ++line) {
        if (lines[line][0])
            font->Draw(rc, lines[line], EVec2(0.44f, 0.86f + 0.04f * float(line)), E_FAX_LEFT, E_FAY_TOP, nullptr,
                       nullptr, E_MATTYPE_APPLYCHAR, nullptr, true);
    }
}
