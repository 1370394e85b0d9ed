// A body part's icon: the part's image set of the model, seen from the
// part's camera unless the caller gives one.
#include "target/game/dov/VokBodyPart.h"

#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/dov/VokModelMorvo.h"

ETexture* VokBodyPart::CreateIcon(VokModelMorvo* model, const EVec3* camPos, const EVec3* camTarget, float fov,
                                  uint32_t nBackgroundImageID, uint32_t, uint32_t nIconWidth, uint32_t nIconHeight,
                                  uint32_t nIconDepth, bool bUseShadowMap) const
{
    if (!model) return nullptr;
    // Position and target fall back separately: a caller that gives a position only still gets the
    // part's own target.
    const EVec3 pos = camPos ? *camPos : GetDefaultCameraPos();
    const EVec3 target = camTarget ? *camTarget : GetDefaultCameraTarget();
    VokImageMaker maker(model);
    // SetSpecies also writes the gender's default pose animation, so it has to run before the
    // part's own pose is put in.
    maker.SetSpecies(model->GetVokDescriptionRef().GetSpecies());
    maker.SetImageModels(GetImageModelSetType());
    maker.OverrideCamera(pos, target, CharacterImageMaker::kDefaultCameraUp, fov);
    // An animation ID of 0 leaves the species' default pose in place, just as a background ID of 0
    // below keeps the maker's own background.
    if (const uint32_t pose = GetIconPoseAnimID()) maker.OverridePose(pose);
    maker.OverrideImageSize(nIconWidth, nIconHeight, nIconDepth);
    maker.SetUseShadowMapAsRenderSurface(bUseShadowMap);
    if (nBackgroundImageID != 0) maker.OverrideBackground(nBackgroundImageID);
    return maker.CreateImage(false);
}
