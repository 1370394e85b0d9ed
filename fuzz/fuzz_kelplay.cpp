// Plays and draws arbitrary bytes as a movie: the host answers the load of
// level 0 with the image and ".const" file, the runtime resolves and links
// it, plays ten frames of 33 ms and draws each into a host that checks
// every draw; then the runtime shuts down. Every handle the host drew or
// bound must be live, every one it made must be freed once by the end, and
// every pool item and host block must be back. The display list, clip events,
// members and the render walk thus see fuzzed bytes, which the
// load-and-unresolve target never lets them.
//
// Input: a little-endian word (the image's size), the image, then the
// ".const" file. Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus
// (played movies from the movie writer, among them a sprite placing itself
// and two sprites placing each other) into <dir> and stop.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzKelMovie.h"
#include "fuzz/FuzzSeeds.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "tests/target/external/kel/KelTestRuntime.h"
#include "tools/KelMovieWriter/KelMovieWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMaxImage = 1u << 16;
constexpr int kFrames = 10;
constexpr unsigned kFrameMilliseconds = 33;

std::vector<uint8_t> gImage;
std::vector<uint8_t> gConstFile;
char gUserData[] = "fuzz";

// The host's objects: each load makes a new handle; a free, a bind or a
// draw must name a live one.
struct FuzzPlayHost {
    static inline std::set<uintptr_t> sLive;
    static inline uintptr_t sNext = 1;

    static void* Load()
    {
        sLive.insert(sNext);
        return reinterpret_cast<void*>(sNext++);
    }
    static void Check(void* handle, const char* what)
    {
        FuzzCheck(handle == nullptr || sLive.count(reinterpret_cast<uintptr_t>(handle)) == 1, what);
    }
    static void Free(void* handle)
    {
        Check(handle, "a handle freed that is not live");
        sLive.erase(reinterpret_cast<uintptr_t>(handle));
    }
    static void Install()
    {
        gKelFuncs.pfnLoadRenderingUnit = [](void*, int) { return Load(); };
        gKelFuncs.pfnLoadSound = [](void*, int, char*) { return Load(); };
        gKelFuncs.pfnLoadTexture = [](void*, int) { return Load(); };
        gKelFuncs.pfnBindTexture = [](void*, int, void* texture) { Check(texture, "a texture bound that is not live"); };
        gKelFuncs.pfnFreeRenderingUnit = Free;
        gKelFuncs.pfnFreeSound = Free;
        gKelFuncs.pfnFreeTexture = Free;
        gKelFuncs.pfnStartSound = [](void* sound, char*) { Check(sound, "a sound started that is not live"); };
        gKelFuncs.pfnSetVertexMatrix = [](KelMatrix*) {};
        gKelFuncs.pfnSetColourTransform = [](KelCXForm*) {};
        gKelFuncs.pfnDrawRenderingUnit = [](void* unit, KelMaskRenderOperation) {
            Check(unit, "a unit drawn that is not live");
        };
        // Only level 0's file is on the disc; every other name never answers.
        gKelFuncs.pfnLoadAnimation = [](char* name, KelSharedPtr<KelFile> file) {
            if (std::string(name) != gUserData) return;
            KelCompleteAnimationAsyncLoad(file, gImage.data(), uint32_t(gImage.size()), gConstFile.data(),
                                          uint32_t(gConstFile.size()), gUserData);
        };
        gKelFuncs.pfnFreeAnimation = [](void*) {};
        gKelFuncs.pfnFreeConstantTable = [](void*) {};
    }
};

KelWriterCharacter Of(KelCharacterType type, std::vector<KelWriterFrame> frames = {})
{
    KelWriterCharacter character = KelWriterCharacter::Of(type);
    character.frames = std::move(frames);
    return character;
}

// The main timeline places character 1 at depth 1 and the given characters follow.
KelWriterMovie Placing(std::vector<KelWriterCharacter> characters)
{
    KelWriterMovie movie;
    movie.version = '6';
    movie.characters[0].frames = {{KelWriterControl::Place(1, 1)}, {}};
    movie.characters.insert(movie.characters.end(), characters.begin(), characters.end());
    return movie;
}

// A stage of every kind of instance, with clip events, a jump back, a mask,
// text, a button, a sound and members set and read by script.
KelWriterMovie Stage()
{
    KelWriterControl clip = KelWriterControl::Place(1, 1);
    clip.eFlags |= KelPlaceObjectFlag_Name | KelPlaceObjectFlag_Actions;
    clip.text = "a";
    clip.eventActions = std::vector<KelWriterEventAction>{
        {0x1, 0, "Push s:\"this\"\nGetVariable\nPush s:\"_x\" i:5\nSetMember"},
        {0x2, 0, "Push s:\"n\"\nGetVariable\nPush i:1\nAdd2\nPush s:\"n\"\nStackSwap\nSetVariable"}};
    KelWriterControl mask = KelWriterControl::Place(3, 2);
    mask.nClipDepth = 5;
    KelWriterControl sound;
    sound.eType = KelControlType_StartSound;
    sound.nValue = 5;
    KelWriterMovie movie = Placing({});
    movie.characters[0].frames = {
        {clip, mask, KelWriterControl::Place(4, 3), KelWriterControl::Place(6, 4), sound},
        {KelWriterControl::DoAction("Push s:\"a\"\nGetVariable\nPush s:\"_alpha\" i:50\nSetMember")},
        {KelWriterControl::DoAction("GotoFrame 0")},
    };
    KelWriterCharacter sprite = Of(KelCharacterType_Sprite, {{KelWriterControl::Place(1, 2)}, {}});
    KelWriterCharacter text = Of(KelCharacterType_Text);
    text.initialText = "hi";
    text.variable = "v";
    KelWriterCharacter button = Of(KelCharacterType_Button);
    button.buttonRecords = {KelWriterButtonRecord{KelCharacterButtonRecordState_Up, 2, 0, {}, {}}};
    for (const KelWriterCharacter& c : {sprite, Of(KelCharacterType_Shape), text, button, Of(KelCharacterType_Sound)}) {
        movie.characters.push_back(c);
    }
    return movie;
}

void WriteSeeds(const std::string& dir)
{
    KelWriterMovie selfImport = Placing({Of(KelCharacterType_Sprite, {{}})});
    selfImport.characters.emplace_back();
    selfImport.exports = {{"clip", 1}};
    selfImport.imports = {{gUserData, "clip", 2}};
    const struct {
        const char* name;
        KelWriterMovie movie;
    } seeds[] = {
        {"sprite-placing-itself", Placing({Of(KelCharacterType_Sprite, {{KelWriterControl::Place(1, 1)}})})},
        {"sprites-placing-each-other", Placing({Of(KelCharacterType_Sprite, {{KelWriterControl::Place(1, 2)}}),
                                                 Of(KelCharacterType_Sprite, {{KelWriterControl::Place(1, 1)}})})},
        {"stage", Stage()},
        {"self-import", selfImport},
    };
    for (const auto& seed : seeds) {
        KelWrittenMovie written;
        const WriteStatus status = KelWriteMovie(seed.movie, written);
        if (!status.Ok()) std::fprintf(stderr, "%s: %s\n", seed.name, status.Message().c_str());
        FuzzCheck(status.Ok(), seed.name);
        WriteFuzzSeed(dir, seed.name, FuzzKelMovieInput(written));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

// Each input gets a runtime of its own, so no state of one reaches the next,
// and its shut-down must give back every pool item.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    const uint32_t imageSize = in.Long();
    if (size < 4 || imageSize > kMaxImage || imageSize > size - 4) return 0;
    gImage.assign(data + 4, data + 4 + imageSize);
    gConstFile.assign(data + 4 + imageSize, data + size);
    // The runtime's blocks come from the host, so a large input cannot exhaust its heap.
    KelTestStartUp(KelInitParmsT(), false, true);
    FuzzPlayHost::Install();
    KelLoadAnimation(gUserData, "_level0");
    for (int frame = 0; frame < kFrames; ++frame) {
        KelUpdate(kFrameMilliseconds);
        KelRender();
    }
    FuzzCheck(KelTestShutDown() == 0, "pool items left at shut-down");
    FuzzCheck(FakeKelHost::sBlocks == 0, "host blocks left at shut-down");
    FuzzCheck(FuzzPlayHost::sLive.empty(), "host handles left at shut-down");
    return 0;
}
