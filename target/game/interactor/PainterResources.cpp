// The floor and wallpaper tools' resource sets and their entries in the
// house's draw list.
#include "target/game/interactor/InteractorVisualizer.h"

#include "target/game/interactor/FloorPainter.h"
#include "target/game/interactor/WallPainter.h"

namespace InteractorModule {

namespace {

// The floor preview covers a rectangle of the lot, not a point: sorted from
// far off, it draws before the house's own objects.
const EVec3 kFarOffLot(-1000.0f, -1000.0f, -1000.0f);

}  // namespace

bool InteractorVisualizer::CreateResources(FloorPainter& tool)
{
    InteractorResourceSet* const set = CreateResourceSet(tool);
    if (!set) return false;
    for (const uint32_t id : {kFloorAnchorModelId, kFloorCursorModelId}) set->AddModel(id);
    set->AddShader(kFloorRemovalShaderId);
    for (const uint32_t id : kBlueprintShaderIds) set->AddShader(id);
    AddOwnEntry(*set, tool, 0x1000, &kFarOffLot);
    return true;
}

bool InteractorVisualizer::DestroyResources(FloorPainter& tool)
{
    return DestroyResourceSet(tool);
}

void InteractorVisualizer::PreDraw(FloorPainter& tool)
{
    PreDrawOwnEntry(tool);
}

bool InteractorVisualizer::CreateResources(WallPainter& tool)
{
    InteractorResourceSet* const set = CreateResourceSet(tool);
    if (!set) return false;
    for (const uint32_t id : {kPaperAnchorModelId, kPaperCursorModelId, kPaperEndModelId}) set->AddModel(id);
    for (const uint32_t id : {kPaperRemovalShaderId, kValidOutlineShaderId, kInvalidOutlineShaderId})
        set->AddShader(id);
    AddOwnEntry(*set, tool, 0x2000, &tool.GetPos());
    return true;
}

bool InteractorVisualizer::DestroyResources(WallPainter& tool)
{
    return DestroyResourceSet(tool);
}

void InteractorVisualizer::PreDraw(WallPainter& tool)
{
    PreDrawOwnEntry(tool);
}

}  // namespace InteractorModule
