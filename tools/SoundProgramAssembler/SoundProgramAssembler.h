// The sound-event program assembler: a listing of one command per line
// becomes a track program and a 'STRD' entry (through the sound writer),
// and a program or entry becomes a listing again that assembles to the same
// bytes. Used by the sound tests and the demo data set.
//
// A line is "label:", a command, or both; ';' starts a comment. A command is
// its name without the kSndCmd_ prefix and its operands, separated by commas
// or spaces: registers r0..r17, immediates 0..65535 (decimal or 0x hex),
// and for jumps a label further down (a jump only goes forward) or an
// immediate. "op N x y z" writes opcode N and the three bytes as given
// (-128..255), for opcodes without a name and registers past r17.
#pragma once

#include "tools/SoundEventWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The failure names the line.
WriteStatus AssembleSoundProgram(std::string_view listing, std::vector<SoundInstructionBytes>& program);
WriteStatus AssembleSoundTrackDataEntry(const std::string& name, std::string_view listing,
                                        std::vector<uint8_t>& entry);

std::string DisassembleSoundProgram(const std::vector<SoundInstructionBytes>& program);
// Fails for an entry the track-program reader would refuse.
WriteStatus DisassembleSoundTrackDataEntry(const std::vector<uint8_t>& entry, std::string& listing);
