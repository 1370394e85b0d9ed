// sndasm: assembles a sound-event program listing into a track-program
// entry ('STRD'), or prints an entry back as a listing.
//
//   sndasm <listing> <name> <out>   writes the entry of that name to <out>
//   sndasm -d <in>                  prints the listing of the entry <in>
#include "common/engine/ngc/ENgcEngine.h"
#include "tools/SoundProgramAssembler/SoundProgramAssembler.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool ReadSndFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int SndFail(const std::string& message)
{
    std::fprintf(stderr, "sndasm: %s\n", message.c_str());
    return 1;
}

int SndAssemble(const std::string& listingPath, const std::string& name, const std::string& out)
{
    std::string listing;
    if (!ReadSndFile(listingPath, listing)) return SndFail("cannot read " + listingPath);
    std::vector<uint8_t> entry;
    const WriteStatus status = AssembleSoundTrackDataEntry(name, listing, entry);
    if (!status.Ok()) return SndFail(listingPath + ": " + status.Message());
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(entry.data()), std::streamsize(entry.size()));
    return file ? 0 : SndFail("cannot write " + out);
}

int SndDisassemble(const std::string& in)
{
    std::string bytes;
    if (!ReadSndFile(in, bytes)) return SndFail("cannot read " + in);
    std::string listing;
    const WriteStatus status = DisassembleSoundTrackDataEntry(std::vector<uint8_t>(bytes.begin(), bytes.end()), listing);
    if (!status.Ok()) return SndFail(in + ": " + status.Message());
    std::fputs(listing.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The entry's reader keeps its name on the main heap.
    if (!ENgcEngine::InitMemoryManager()) return SndFail("the memory window could not be carved into the heaps");
    if (argc == 3 && std::string(argv[1]) == "-d") return SndDisassemble(argv[2]);
    if (argc == 4) return SndAssemble(argv[1], argv[2], argv[3]);
    std::fprintf(stderr, "usage: sndasm <listing> <name> <out>  |  sndasm -d <in>\n");
    return 2;
}
