// VokRenderer: draws one person model posed by an animation controller,
// bringing the morphs of its parts up to date first. No state: the person
// drawable, character creation, the image makers, the cached renderers and
// the ray picker (which draws without shaders) all come through here.
#pragma once

#include <cstdint>

class EAnimController;
class EIStaticModel;
class EShader;
class ERC;
class VokModelMorvo;
struct EMat4;

class VokRenderer {
public:
    // The description's part indices a part list is indexed by.
    static constexpr int32_t kNumPartSlots = 15;

    // Parts that morph targets change (the head) are morphed only with
    // morphHead; with bRenderBody false the pose is loaded but nothing drawn.
    static void Render(ERC* prc, VokModelMorvo* pVokModel, const EAnimController& animController, EShader* shader,
                       const EMat4* animNodes, unsigned int numAnimNodes, bool morphHead, bool bRenderBody, bool);
    // Draws only the parts the list still holds as the model's own.
    static void Render(ERC* prc, VokModelMorvo* pVokModel, const EIStaticModel* const* pRenderableModels,
                       const EAnimController& animController, EShader* shader, const EMat4* animNodes,
                       unsigned int numAnimNodes);
    static void RenderNoShader(ERC* prc, VokModelMorvo* pVokModel, const EAnimController& animController,
                               EShader* shader, EMat4* animNodes, unsigned int numAnimNodes, bool morphHead);
    static void MorphParts(VokModelMorvo* pVokModel, bool morphHead);

private:
    static void Prepare(ERC* prc, VokModelMorvo* pVokModel, const EAnimController& animController, EShader* shader,
                        const EMat4* animNodes, unsigned int numAnimNodes, bool morphHead);
};
