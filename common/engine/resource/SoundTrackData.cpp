#include "common/engine/resource/SoundTrackData.h"

#include "common/base/core/EDataHeader.h"
#include "common/engine/resource/EntryFile.h"

ESTORABLE_DEFINE(ERSoundTrackData)
ESTORABLE_REGISTER_AT_STARTUP(ERSoundTrackData, 1, EResource)

void ERSoundTrackData::Destruct(void* p)
{
    if (p) static_cast<ERSoundTrackData*>(p)->~ERSoundTrackData();
}

bool ERSoundTrackData::Load(EFile* file, uint32_t length)
{
    if (!file) return false;
    m_prog.Deallocate();
    EEntryFile entry(*file, length);
    EDataHeader header;
    if (!header.Read(entry, kSoundTrackDataSignature, kSoundTrackDataVersion, kSoundTrackDataVersion)) return false;
    // The console kept size / 4 instructions and read the whole payload into
    // them, past their end when the size was not whole instructions.
    const uint32_t size = header.GetSize();
    if (size % kSndInstructionSize != 0) return false;
    const int32_t count = int32_t(size / kSndInstructionSize);
    m_prog.SetSize(count, 0);
    if (m_prog.GetSize() == count && entry.ReadExact(static_cast<SndInstruction*>(m_prog), size)) return true;
    m_prog.Deallocate();
    return false;
}
