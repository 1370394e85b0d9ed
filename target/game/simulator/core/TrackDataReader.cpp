/*
 * Steps through a track program one command at a time, copying each instruction's register fields
 * into a small struct.
 */
#include "target/game/simulator/core/TrackDataReader.h"

#include "target/game/simulator/core/SndCommands.h"

namespace {

SndCommandBytes CommandAt(const ERSoundTrackData& program, int32_t index)
{
    const auto view = program.GetInstruction(index).AsRegInst();
    SndCommandBytes c;
    c.m_cmd = view.Get<SndRegInstLayout::m_cmd>();
    c.m_reg1 = view.Get<SndRegInstLayout::m_reg1>();
    c.m_reg2 = view.Get<SndRegInstLayout::m_reg2>();
    c.m_reg3 = view.Get<SndRegInstLayout::m_reg3>();
    return c;
}

}  // namespace

SndCommandBytes TrackDataReader::ReadCommand()
{
    const int32_t size = m_trackData ? m_trackData->GetProgramSize() : 0;
    if (size <= 0) return SndCommandBytes{kSndCmd_End, 0, 0, 0};
    // After three reads of a three-command program the index rests at 3, so one step back reads
    // the last command again.
    if (m_index < uint32_t(size)) return CommandAt(*m_trackData, int32_t(m_index++));
    return CommandAt(*m_trackData, size - 1);
}
