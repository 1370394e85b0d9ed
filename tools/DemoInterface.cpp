/*
 * Turns fixed tables into resource entries. BuildDemoInterfaceEntries appends the tones of
 * kSounds, then the two ambient sets, then the icon shaders, all to the caller's vector. The
 * ambient sets share one set of written ids, which both drops repeats and picks the pitch. Only
 * the shader step can report a failure, and what was appended before it stays in the vector.
 */
#include "tools/DemoInterface.h"

#include "target/game/ui/core/UIAmbientSets.h"
#include "target/game/ui/core/UIButtonImages.h"
#include "tools/DspAdpcm/DemoSamples.h"
#include "tools/DspAdpcm/SampleEntryWriter.h"
#include "tools/ShaderWriter.h"

#include <set>
#include <string>

namespace {

// Short enough that a move or a select is over before the next frame's
// music would start under it.
constexpr DemoInterfaceSound kSounds[] = {
    {0x0064AC15u, "ui move", 1320.0f, 0.06f},
    {0x374BDCEAu, "ui select", kDemoSelectSoundHz, 0.1f},
    {0x2AAFF358u, "ui cancel", 523.0f, 0.1f},
    {0x649E20F6u, "ui open panel", 1047.0f, 0.08f},
    {0xA9FA57FCu, "ui close", 698.0f, 0.08f},
    {0x6E2778B7u, "ui error", 196.0f, 0.15f},
    {0x3804219Fu, "ui out of bounds", 247.0f, 0.1f},
    {0x93914889u, "ui tab", 1568.0f, 0.05f},
    {0xCD34ABDCu, "ui open", 1175.0f, 0.08f},
    {0xAE80F928u, "ui dialog open", 784.0f, 0.12f},
    {0xCF99DB1Eu, "ui dialog accept", 988.0f, 0.12f},
    // The family screen's own, beside the cancel and error above.
    {0x6BBC4ACBu, "caf tab changed", 880.0f, 0.06f},
    {0xD2EA5CE5u, "caf browse", 1397.0f, 0.05f},
    {0xE5C52C1Au, "caf hit", 659.0f, 0.1f},
};

constexpr float kAmbientSeconds = 0.3f;
constexpr float kAmbientLevel = 0.15f;
constexpr float kSoundLevel = 0.5f;

void AddAmbientSet(const uint32_t* ids, int32_t count, const char* set, std::set<uint32_t>& written,
                   std::vector<ResourceEntry>& entries)
{
    for (int32_t i = 0; i < count; ++i) {
        // A failed insert means an earlier index or an earlier set already wrote this id, so it
        // gets no second entry. The insert has to come before the pitch is worked out, since the
        // size then counts this id: the first sound gets 150 + 4.5 = 154.5 Hz, the second 159 Hz.
        if (!written.insert(ids[i]).second) continue;
        // A low pitch of its own for each sound of the bank.
        const float hz = 150.0f + 4.5f * float(written.size());
        entries.push_back({"samples", std::string("ambient ") + set + " " + std::to_string(i),
                           BuildSampleEntryFromPcm(DemoTonePcm(hz, kAmbientSeconds, kAmbientLevel),
                                                   kDemoSampleRate, false),
                           ids[i]});
    }
}

WriteStatus AddIconShaders(std::vector<ResourceEntry>& entries)
{
    std::set<std::string> written;
    for (int i = 0; i < UIButtonImages::kButtonCount; ++i) {
        const char* const name = kButtonIconNames[i];
        // Buttons that share an icon name get one shader. The size of this set, already counting
        // the new name, also chooses the colour below.
        if (!written.insert(name).second) continue;
        // Each icon a flat colour of its own, from a small hue wheel.
        ShaderFields fields;
        fields.passes.resize(1);
        // For the third name step is 3 / 8 = 0.375: red is 0.3 + 0.7 * (3 % 2) = 1.0, green 0.3 +
        // 0.7 * (1 % 2) = 1.0 and blue 0.3 + 0.7 * 0.375 = 0.5625. The 0.3 keeps a channel from
        // going fully dark.
        const float step = float(written.size()) / 8.0f;
        fields.diffuse[0] = 0.3f + 0.7f * float(written.size() % 2);
        fields.diffuse[1] = 0.3f + 0.7f * float((written.size() / 2) % 2);
        // Taking off the whole part keeps blue below 1.0 once step reaches 1.
        fields.diffuse[2] = 0.3f + 0.7f * (step - float(int(step)));
        std::vector<uint8_t> entry;
        if (WriteStatus s = BuildShaderEntry(name, fields, entry); !s.Ok()) return s;
        entries.push_back({"shaders", name, std::move(entry), 0});
    }
    return WriteStatus::Success();
}

}  // namespace

std::span<const DemoInterfaceSound> DemoInterfaceSounds() { return kSounds; }

WriteStatus BuildDemoInterfaceEntries(std::vector<ResourceEntry>& entries)
{
    for (const DemoInterfaceSound& sound : kSounds) {
        entries.push_back({"samples", sound.name,
                           BuildSampleEntryFromPcm(DemoTonePcm(sound.hz, sound.seconds, kSoundLevel), kDemoSampleRate,
                                                   false),
                           sound.id});
    }
    // One set for both calls, so an id found in both is labelled "frontend" and the pitches go on
    // rising through "rez". Swapping the calls would change both.
    std::set<uint32_t> written;
    AddAmbientSet(UIAMBIENT_frontend, kNumAmbientFrontend, "frontend", written, entries);
    AddAmbientSet(UIAMBIENT_rez, kNumAmbientRez, "rez", written, entries);
    return AddIconShaders(entries);
}
