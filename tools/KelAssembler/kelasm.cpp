// kelasm: assembles a movie-script listing into a movie image, its ".const"
// file and its stream table, or prints the three back as a listing.
//
//   kelasm <listing> <out>   writes <out>.kel, <out>.const and <out>.streams
//   kelasm -d <in>           prints the listing of <in>.kel, <in>.const and <in>.streams
#include "tools/KelAssembler/KelAssembler.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

bool ReadFile(const std::string& path, std::string& bytes)
{
    // Binary mode matters: text mode may translate line ends on some platforms and so change image
    // bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::string& path, const void* bytes, size_t size)
{
    // A failed open needs no test of its own: it sets the stream's fail state, the write then does
    // nothing, and the return value reports it.
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return bool(out);
}

// Returns the exit status 1, so callers can report and leave in one statement.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "kelasm: %s\n", message.c_str());
    return 1;
}

int Assemble(const std::string& listingPath, const std::string& out)
{
    std::string listing;
    if (!ReadFile(listingPath, listing)) return Fail("cannot read " + listingPath);
    KelAssembly assembly;
    const WriteStatus status = KelAssemble(listing, assembly);
    if (!status.Ok()) return Fail(listingPath + ": " + status.Message());
    const std::string table = KelStreamTableText(assembly.streams);
    // Nothing is written until the listing has assembled. The files go out in this order and the
    // first failure stops the rest, so earlier ones may already be on disk.
    if (!WriteFile(out + ".kel", assembly.image.data(), assembly.image.size()) ||
        !WriteFile(out + ".const", assembly.constFile.data(), assembly.constFile.size()) ||
        !WriteFile(out + ".streams", table.data(), table.size())) {
        return Fail("cannot write " + out + ".*");
    }
    return 0;
}

int Disassemble(const std::string& in)
{
    std::string image;
    std::string constFile;
    std::string table;
    if (!ReadFile(in + ".kel", image) || !ReadFile(in + ".const", constFile) || !ReadFile(in + ".streams", table)) {
        return Fail("cannot read " + in + ".kel, .const and .streams");
    }
    KelAssembly assembly;
    // ReadFile fills strings, while KelAssembly holds byte vectors, hence the copies.
    assembly.image.assign(image.begin(), image.end());
    assembly.constFile.assign(constFile.begin(), constFile.end());
    WriteStatus status = KelParseStreamTable(table, assembly.streams);
    if (!status.Ok()) return Fail(in + ".streams: " + status.Message());
    std::string listing;
    status = KelDisassemble(assembly, listing);
    if (!status.Ok()) return Fail(in + ": " + status.Message());
    std::fputs(listing.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Tested before the plain form, which also has three arguments and would take "-d" as the
    // listing's path.
    if (argc == 3 && std::string(argv[1]) == "-d") return Disassemble(argv[2]);
    if (argc == 3) return Assemble(argv[1], argv[2]);
    std::fprintf(stderr, "usage: kelasm <listing> <out>  |  kelasm -d <in>\n");
    // Wrong usage exits with 2, to tell it from the 1 of a failed run.
    return 2;
}
