/*
 * Turns the header's two tables into disc entries: one white skin shared by the markers, a box
 * model per marker, then a blended one-colour shader per preview row, stopping at the first failed
 * write.
 */
#include "tools/DemoBuildToolModels.h"

#include "common/base/core/ResourceId.h"
#include "tools/DemoObjectModels.h"
#include "tools/ModelWriter.h"

namespace {

constexpr const char* kMarkerSkin = "build_tool_marker";
constexpr uint8_t kWhite[4] = {255, 255, 255, 255};

}  // namespace

WriteStatus AddDemoBuildToolEntries(std::vector<ResourceEntry>& entries)
{
    using namespace demo_build_tools;
    if (WriteStatus s = AddDemoSkin(kMarkerSkin, kWhite, entries); !s.Ok()) return s;
    const uint32_t skin = CalcResourceId(kMarkerSkin);
    std::vector<uint8_t> bytes;
    for (const Marker& m : kMarkers) {
        // A failure returns at once, and the entries pushed before it stay in the caller's list.
        if (WriteStatus s = BuildModelEntry(m.name, 69, DemoBoxModel(skin, m.hx, m.hy, m.top), bytes); !s.Ok())
            return s;
        entries.push_back({"models", m.name, bytes, m.id});
    }
    for (const PreviewShader& p : kShaders)
        if (WriteStatus s = AddDemoSkin(p.name, p.colour, entries, p.id, demo_objects::kBlendedRasterModes); !s.Ok())
            return s;
    return WriteStatus::Success();
}
