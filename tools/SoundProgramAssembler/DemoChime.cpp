/*
 * Assembles the built-in listing into the track-program entry, then fills in a sound event that
 * refers to that program by resource id and builds the event's own entry.
 */
#include "tools/SoundProgramAssembler/DemoChime.h"

#include "common/base/core/ResourceId.h"
#include "tools/SoundEventWriter.h"
#include "tools/SoundProgramAssembler/SoundProgramAssembler.h"

namespace {

constexpr const char kDemoChimeListing[] = R"(
  ChoosePatch r4        ; the one patch of the first hit list
  CopyRegister r11, r4  ; makes its sound
  NoteOn
  WaitForNote
  End
)";

}  // namespace

WriteStatus BuildDemoChime(std::vector<uint8_t>& event, std::vector<uint8_t>& program)
{
    if (WriteStatus s = AssembleSoundTrackDataEntry(kDemoChimeName, kDemoChimeListing, program); !s.Ok()) return s;
    SoundEventFields f;
    f.eventType = 2;
    f.volume = 1024;
    f.controlGroup = 1;
    f.prob = 100;
    f.maxRange = 40;
    f.hitLists = {{{0, CalcResourceId("beep")}}};
    // The id comes from the same name the program's entry was built under, so renaming one without
    // the other breaks the link.
    f.trackId = CalcResourceId(kDemoChimeName);
    return BuildSoundEventEntry(kDemoChimeName, f, event);
}
