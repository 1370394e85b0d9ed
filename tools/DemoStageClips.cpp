/*
 * Appends one still clip for each distinct id in the female and male stage animation tables. The
 * ids are gathered first, then each is built into an "animations" entry; a failed build returns at
 * once and keeps the clips already added.
 */
#include "tools/DemoStageClips.h"

#include "target/game/dov/DovVokRenderer.h"
#include "tools/AnimWriter.h"
#include "tools/DemoPersonModels.h"

#include <algorithm>
#include <cstdio>
#include <string>

WriteStatus AddDemoStageClips(std::vector<ResourceEntry>& entries)
{
    constexpr int32_t kSoundNoteKind = 5;
    std::vector<uint32_t> ids;
    // An id that occurs twice, within a table or across both, is taken once, so no two entries
    // share an id or the name made from it.
    for (const uint32_t* table : {DovVokRenderer::s_nDovFemaleVokAnimations, DovVokRenderer::s_nDovMaleVokAnimations})
        for (int32_t i = 0; i < DovVokRenderer::kNumAnimationsPerGender; ++i)
            if (std::find(ids.begin(), ids.end(), table[i]) == ids.end()) ids.push_back(table[i]);
    for (const uint32_t id : ids) {
        AnimFields f;
        f.frames = demo_stage::kClipFrames;
        f.fps = 30.0f;
        f.radius = demo_people::kClipRadius;
        f.flags = 0;
        f.nodes.assign(size_t(demo_people::kAdultNodes), {0, 0, 0, 0, 0, 0, 0, 0});
        // At 30 frames a second the note's 300 ms is frame 9, inside the 16-frame clip; a shorter
        // clip could end before it.
        if (id == DovVokRenderer::s_nDovFemaleVokAnimations[0])
            f.notes.push_back({demo_stage::kIdleSoundTime, kSoundNoteKind, demo_stage::kIdleSoundName});
        char name[32];
        std::snprintf(name, sizeof name, "dov-stage-%08x", unsigned(id));
        std::vector<uint8_t> bytes;
        if (WriteStatus s = BuildAnimEntry(name, 22, f, bytes); !s.Ok()) return s;
        entries.push_back({"animations", name, std::move(bytes), id});
    }
    return WriteStatus::Success();
}
