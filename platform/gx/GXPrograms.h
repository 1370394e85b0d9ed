// Compiled pixel programs kept between draws, found again by the registers
// they were compiled from: most draws of a frame use one of a few dozen
// programs, and compiling one writes some 5 KB. A kept program is used
// again only when the registers it read are the same and its textures'
// samplers come out as they did, so it is always the program those
// registers would compile to. Internal to platform/gx.
#pragma once

#include "platform/gx/GXState.h"

namespace gx_internal {

// The program for the registers as they are. It stays as it is until the
// bins have drained (or, with one raster thread, until the next call).
const PixelProgram& ProgramFor(const State& st);
// The program ProgramFor gave last is read by the bins until they next
// drain (they may have drained while its primitives were binned).
void ProgramBinned(const PixelProgram& prog);
// Forgets every kept program and gives their memory back; only when the
// bins are empty.
void ReleasePrograms();

}  // namespace gx_internal
