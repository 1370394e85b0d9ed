/*
 * Builds the demo disc in memory as a list of entries, each with its kind, name, bytes and id, and
 * then writes it under a root folder. BuildDemoDiscEntries fills the list, partly from the small
 * builders here and partly from other writers, and the first step that fails ends the work and
 * hands its status to the caller. Entries refer to one another by the id calculated from a name,
 * so a renamed entry must be renamed wherever it is referred to. WriteDemoDisc trims or silences
 * the finished list as its options ask, before the game's own files join it and the tree is
 * written.
 */
#include "tools/DemoDisc.h"

#include "common/base/core/ResourceId.h"
#include "common/base/core/StoredRecord.h"
#include "common/engine/graphics/ESubModel.h"
#include "tools/AmbientScoreWriter.h"
#include "tools/DemoAmbientScore.h"
#include "tools/BigWriter.h"
#include "tools/BinaryWriter.h"
#include "tools/AnimWriter.h"
#include "tools/CharacterWriter.h"
#include "tools/DatasetWriter.h"
#include "tools/DemoBootScreens.h"
#include "tools/DemoMenuMusic.h"
#include "tools/DspAdpcm/DemoSamples.h"
#include "tools/DspAdpcm/SampleEntryWriter.h"
#include "tools/DemoFontPage.h"
#include "tools/DemoGameDisc.h"
#include "tools/DemoInterface.h"
#include "tools/DemoLevel.h"
#include "tools/DemoLocomotion.h"
#include "tools/DemoStageClips.h"
#include "tools/DemoObjectClips.h"
#include "tools/DemoParticles.h"
#include "tools/DemoTreeBranches.h"
#include "tools/DemoWorldMap.h"
#include "tools/DemoWalls.h"
#include "tools/DemoWorldSounds.h"
#include "tools/DemoMenuMovie.h"
#include "tools/DemoMovie.h"
#include "tools/DemoBuildToolModels.h"
#include "tools/DemoObjectModels.h"
#include "tools/DemoPersonModels.h"
#include "tools/DemoPersonTextures.h"
#include "tools/DemoSprites.h"
#include "tools/EffectsWriter.h"
#include "tools/FlashWriter.h"
#include "tools/FontWriter.h"
#include "tools/HomeButtonFiles.h"
#include "tools/ModelWriter.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/ShaderWriter.h"
#include "tools/SocialAnimationSetWriter.h"
#include "tools/SoundEventWriter.h"
#include "tools/SoundProgramAssembler/DemoChime.h"
#include "tools/TextureWriter.h"
#include "tools/TreeAssembler.h"
#include "tools/TreeSetWriter.h"
#include "tools/ThpWriter/ThpWriterIntro.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A motive's tuning: how fast it decays and where it stops.
struct DemoMotiveRowLayout {
    enum Field : uint32_t { decayPerHour, maximum, label };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    // Three four-byte fields at 0, 4 and 8 fill the 12 stored bytes. A new field needs its
    // enumerator, its offset and a larger stored size together. The label's four bytes hold a slot
    // for a localised text, not the text itself.
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(decayPerHour, "decayPerHour", 0),
        StoredScalar<float>(maximum, "maximum", 4),
        StoredLocText(label, "label", 8),
    };
};
static_assert(StoredRecordIsSound<DemoMotiveRowLayout>());

// One number per row.
struct DemoValueRowLayout {
    // Shared by the "Speeds" and the "Prices" tables, so a change to this layout alters both.
    enum Field : uint32_t { value };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<int32_t>(value, "value", 0)};
};
static_assert(StoredRecordIsSound<DemoValueRowLayout>());

WriteStatus BuildTuning(std::vector<uint8_t>& entry)
{
    QuickdataImageBuilder b;
    b.SetImageName("tuning");
    // The single language has index 0, the index the labels are set under below.
    b.SetLanguageCount(1);
    const uint32_t motives = b.AddTable<DemoMotiveRowLayout>("Motives");
    const struct {
        const char* name;
        float decay;
        const char16_t* label;
    } motiveRows[] = {{"energy", 4.0f, u"Energy"}, {"hunger", 6.5f, u"Hunger"}, {"social", 3.0f, u"Social"}};
    for (const auto& r : motiveRows) {
        TStoredRecord<DemoMotiveRowLayout> record;
        record.Set<DemoMotiveRowLayout::decayPerHour>(r.decay);
        record.Set<DemoMotiveRowLayout::maximum>(100.0f);
        // The row goes in with its label still unset. The text gets a key, the key gets its words,
        // and only then is the label written into the stored row through the reference AddRow
        // returned.
        const QuickdataRef row = b.AddRow(motives, r.name, record);
        const uint32_t key = b.AddLocText();
        b.SetLocText(0, key, r.label);
        b.SetField<DemoMotiveRowLayout, DemoMotiveRowLayout::label>(row, QuickdataImageBuilder::LocSlot(key));
    }
    const uint32_t speeds = b.AddTable<DemoValueRowLayout>("Speeds", false);
    // Rows keep the order of this list, row 0 holding 0 and row 3 holding 30, so reordering it
    // renumbers them.
    for (const int32_t speed : {0, 1, 5, 30}) {
        TStoredRecord<DemoValueRowLayout> record;
        record.Set<DemoValueRowLayout::value>(speed);
        b.AddRow(speeds, "", record);
    }
    return b.Build(entry);
}

// Built twice for the disc: once as the entry "prices" and once inside the village dataset as
// "village-prices". A price changed here changes in both, and the image inside keeps the name
// "prices" either way.
WriteStatus BuildPrices(std::vector<uint8_t>& entry)
{
    QuickdataImageBuilder b;
    b.SetImageName("prices");
    const uint32_t prices = b.AddTable<DemoValueRowLayout>("Prices");
    const struct {
        const char* name;
        int32_t price;
    } priceRows[] = {{"bed", 300}, {"campfire", 40}, {"hut", 1200}};
    for (const auto& r : priceRows) {
        TStoredRecord<DemoValueRowLayout> record;
        record.Set<DemoValueRowLayout::value>(r.price);
        b.AddRow(prices, r.name, record);
    }
    return b.Build(entry);
}

// An audio stream's or a movie's bytes are streamed by their players, which
// read them later: a pattern stands for the sound and the pictures.
std::vector<uint8_t> StreamBytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    // The cast keeps the low byte. With seed 40 the bytes run 40, 71, 102 and so on, and the
    // eighth is 217 + 40 = 257, stored as 1. As 31 is odd, the pattern repeats only after 256
    // bytes, and another seed shifts it.
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 31 + seed);
    return bytes;
}

// A small tree: a primitive node per opcode given, each continuing to the
// next and the last returning true, then a call of tree callee (none for 0).
WriteStatus Tree(uint16_t id, const char* name, std::vector<int16_t> opcodes, int16_t callee, TreeSetBlock& block)
{
    AssembledTree tree;
    tree.treeVersion = 1;
    for (const int16_t opcode : opcodes) {
        // The size is read before the push, so adding one gives the index of the node that will
        // follow. For {8, 0} with a callee, node 0 leads to 1 and node 1 to 2, where the call is
        // placed. The index is a single byte, which limits a tree to few nodes.
        const auto next = uint8_t(tree.nodes.size() + 1);
        tree.nodes.push_back(AssembledNode{opcode, next, kBehaviorReturnFalse, {}});
    }
    // A call takes the very index the last primitive already points to, so that link can stay.
    // Without a call the same link would lead past the end, and it is replaced by the return of
    // true. With neither opcodes nor callee the tree stays empty, and the middle test keeps back()
    // from being called on it.
    if (callee != 0) {
        tree.nodes.push_back(AssembledNode{callee, kBehaviorReturnTrue, kBehaviorReturnFalse, kDefaultTreeCallParams});
    } else if (!tree.nodes.empty()) {
        tree.nodes.back().trueTrans = kBehaviorReturnTrue;
    }
    return AssembleTreeBlock(id, name, tree, block);
}

// Grass: 16 x 16 RGBA8 with a second level. Bark: 8 x 8 with four bits a
// texel into a palette of 16 16-bit colours.
WriteStatus BuildTextures(std::vector<ResourceEntry>& entries)
{
    // The texel count is worked out from these fields, so a new size or level count carries
    // through to the pattern below.
    const TextureFields grass = TextureFieldsOf(16, 16, 32, 1, 2);
    std::vector<uint8_t> entry;
    if (WriteStatus s = BuildTextureEntry("grass", grass, StreamBytes(size_t(TextureTexelBytes(grass)), 40), {}, entry);
        !s.Ok()) {
        return s;
    }
    entries.push_back({"textures", "grass", std::move(entry), 0});
    TextureFields bark = TextureFieldsOf(8, 8, 4, 131);
    // Sixteen colours of 16 bits make the 32 palette bytes passed below. That 32 is written by
    // hand, so it has to change along with the palette's size or depth.
    bark.paletteFormat = 1;
    bark.paletteSize = 16;
    bark.bitsPerPaletteEntry = 16;
    if (WriteStatus s = BuildTextureEntry("bark", bark, StreamBytes(size_t(TextureTexelBytes(bark)), 50),
                                          StreamBytes(32, 60), entry);
        !s.Ok()) {
        return s;
    }
    entries.push_back({"textures", "bark", std::move(entry), 0});
    return WriteStatus::Success();
}

// One pass showing one texture. Only the id calculated from the name goes in, so nothing at this
// point checks that such a texture is on the list.
ShaderFields TexturedShader(const char* texture)
{
    ShaderFields f;
    ShaderPassFields pass;
    pass.textureId = CalcResourceId(texture);
    f.passes.push_back(pass);
    return f;
}

// Ground and trunk show the textures; the sky follows the time of day, dark
// until 6:30 and light from then on.
WriteStatus BuildShaders(std::vector<ResourceEntry>& entries)
{
    ShaderFields night;
    night.passes.resize(1);
    for (float& c : night.diffuse) c = 0.1f;
    ShaderFields day;
    day.passes.resize(1);
    MultiShaderFields sky;
    sky.type = 1;
    // The first number counts quarter hours: 26 x 15 minutes is 390 minutes, the 6:30 at which the
    // day's shader takes over. The state at 0 covers the time from midnight until then.
    sky.states = {{0, CalcResourceId("skynight")}, {26, CalcResourceId("skyday")}};
    std::vector<uint8_t> entry;
    // The fields are references, and two of them bind to temporaries returned by TexturedShader.
    // Brace initialisation makes those live as long as the array; a constructor taking references
    // would leave them dangling by the time the loop runs.
    const struct {
        const char* name;
        const ShaderFields& fields;
    } singles[] = {{"ground", TexturedShader("grass")}, {"trunk", TexturedShader("bark")}, {"skynight", night},
                   {"skyday", day}};
    for (const auto& single : singles) {
        if (WriteStatus s = BuildShaderEntry(single.name, single.fields, entry); !s.Ok()) return s;
        entries.push_back({"shaders", single.name, std::move(entry), 0});
    }
    if (WriteStatus s = BuildMultiShaderEntry("sky", sky, entry); !s.Ok()) return s;
    entries.push_back({"shaders", "sky", std::move(entry), 0});
    return WriteStatus::Success();
}

// A person's skeleton: a root with a spine, and a head on the spine.
WriteStatus BuildSkeleton(std::vector<uint8_t>& entry)
{
    // Each link is stored from both ends, as the parent's list of children and the child's parent,
    // and the two must agree. The order root, spine, head is also a contract with BuildGreeting,
    // which fills its node list by the same numbers.
    CharacterFields f;
    f.nodes.resize(3);
    f.nodes[0].children = {1};
    f.nodes[0].name = "Root";
    f.nodes[1].parent = 0;
    f.nodes[1].children = {2};
    f.nodes[1].pivot = {0.0f, 0.0f, 0.9f};
    f.nodes[1].name = "Spine";
    f.nodes[2].parent = 1;
    f.nodes[2].pivot = {0.0f, 0.0f, 0.6f};
    f.nodes[2].name = "Head";
    f.center = {0.0f, 0.0f, 0.9f};
    f.radius = 1.0f;
    f.outerRadius = 1.2f;
    return BuildCharacterEntry("vok", f, entry);
}

// A greeting the skeleton plays: its head turns about z by turn radians and
// back over a second, its spine nods with a curved rotation, and the root
// steps forward; the head's note names the chime.
WriteStatus BuildGreeting(const char* name, float turn, std::vector<uint8_t>& entry)
{
    AnimFields f;
    // Frames 0 to 30 make 31, and 30 steps at 30 a second last exactly one second.
    f.frames = 31;
    f.fps = 30.0f;
    f.constants = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    // Places in the stream are stored negated in the node list below. A channel starting at bit 0
    // would be stored as 0, the same number that fills the slots with no channel, so one bit is
    // spent first.
    f.stream.Put(0, 1);  // bit 0 cannot be named
    // The place is noted before the selector is written, so that a reader starting there meets the
    // selector first and the channel after it. The spine's place is taken the same way.
    const int32_t headAt = int32_t(f.stream.BitCount());
    WriteRotSelector(f.stream, true);
    AnimChannelKey a0, a1, a2;
    // A scale of 2 and an offset of -1 cover -1 to 1 in ten bits. No turn lies at (0 + 1) / 2,
    // half of the range, and a turn of 0.6 at four fifths. A turn outside -1 to 1 has no place in
    // this range.
    a0.v[0] = QuantiseUnsigned(0.0f, 2.0f, -1.0f, 10);
    a1.delta = 14;
    a1.v[0] = QuantiseUnsigned(turn, 2.0f, -1.0f, 10);
    a2.delta = 14;
    // The last key repeats the first one's value, which brings the head back to where it began.
    a2.v[0] = a0.v[0];
    // The range 2, -1 and the width of 10 bits must be those the keys were quantised with above,
    // or the head would turn by another angle.
    WriteRot1DofChannel(f.stream, {0.0f, 0.0f, 1.0f}, {4, 0, 10, {}}, 2.0f, -1.0f, {a0, a1, a2});
    const int32_t spineAt = int32_t(f.stream.BitCount());
    // The selector goes with the kind of channel that follows: true before the head's rotation
    // about a single axis, false before this full rotation.
    WriteRotSelector(f.stream, false);
    AnimChannelKey q0, q1, q2;
    q0.smooth = q1.smooth = q2.smooth = true;
    q1.delta = 14;
    // Only the middle key has a value. The outer two keep their zeros, so the spine leaves its
    // rest pose and returns to it. The 12 bits must match the width given to the channel.
    q1.v = {QuantiseSigned(0.2f, 12), 0, 0};
    q2.delta = 14;
    WriteRotChannel(f.stream, {4, 0, 12, {}}, {q0, q1, q2});
    const int32_t stepAt = int32_t(f.stream.BitCount());
    AnimChannelKey p0, p1;
    p1.delta = 29;
    // 255 is the largest value eight bits hold, so with a scale of 0.5 and no offset the second
    // key stands half a unit along y, and the first at the origin.
    p1.v = {0, 255, 0};
    WriteVec3Channel(f.stream, {5, 0, 8, {}}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, {p0, p1});
    // One row per node in the skeleton's order. The first number is the place of the rotation, as
    // the spine's and the head's rows show, and the third is that of the root's step.
    f.nodes = {{1, 0, -stepAt, 0, 0, 0, 0, 0}, {-spineAt, 0, 0, 0, 0, 0, 0, 0}, {-headAt, 0, 0, 0, 0, 0, 0, 0}};
    f.radius = 1.2f;
    f.notes.push_back(AnimNoteFields{500, 5, "chime"});
    // The event sits on node 2, the head, at frame 15, half a second in.
    f.events.emplace_back();
    f.events.back().node = 2;
    f.events.back().frame = 15;
    return BuildAnimEntry(name, 22, f, entry);
}

WriteStatus BuildJungle(std::vector<uint8_t>& entry)
{
    AmbientScoreFields f;
    f.name = "jungle";
    f.minSounds = 1;
    f.maxSounds = 2;
    f.volume = 180;
    // The two sounds equal maxSounds, so both may play together. The first has a probability and a
    // single sample, while the second loops and has two samples to draw on.
    f.sounds.resize(2);
    f.sounds[0].point2 = {10.0f, 10.0f, 0.0f};
    f.sounds[0].probability = 40;
    f.sounds[0].samples = {CalcResourceId("parrot")};
    f.sounds[1].looping = 1;
    f.sounds[1].samples = {CalcResourceId("rain"), CalcResourceId("wind")};
    return BuildAmbientScoreEntry(f, entry);
}

// A sound cue played by the track program named.
WriteStatus BuildCue(const char* name, const char* track, std::vector<uint8_t>& entry)
{
    SoundEventFields f;
    f.eventType = 2;
    f.volume = 0x7FFF;
    f.prob = 100;
    f.maxRange = 40;
    f.hitLists = {{{1, CalcResourceId("drum")}}, {{2, CalcResourceId("flute")}, {2, 0}}};
    // The id has to be that of a "soundtrackdatas" entry, such as the "birdsong" that
    // BuildSmallKinds adds for the village's bird.
    f.trackId = CalcResourceId(track);
    return BuildSoundEventEntry(name, f, entry);
}

std::vector<uint8_t> RecipeBytes()
{
    const char text[] = "hut: 4 wood, 2 leaves";
    // Leaves out the closing zero of the literal, so the entry holds just the 21 characters of the
    // text.
    return std::vector<uint8_t>(text, text + sizeof text - 1);
}

// A dataset holding a table, a binary and a sound event, read from it by
// their own kinds' managers.
WriteStatus BuildVillage(std::vector<uint8_t>& entry)
{
    // Each part has a vector of its own because all three must still hold their bytes when the
    // dataset is put together at the end. The parts are complete entries, made by the same
    // builders that serve entries standing alone.
    std::vector<uint8_t> table;
    if (WriteStatus s = BuildPrices(table); !s.Ok()) return s;
    std::vector<uint8_t> recipe;
    if (WriteStatus s = BuildBinaryEntry("campfire-recipe", RecipeBytes(), recipe); !s.Ok()) return s;
    std::vector<uint8_t> cue;
    if (WriteStatus s = BuildCue("bird", "birdsong", cue); !s.Ok()) return s;
    return BuildDatasetEntry("village",
                             {{"quickdatas", "village-prices", table, {}},
                              {"binaries", "campfire-recipe", recipe, {}},
                              {"soundevents", "bird", cue, {}}},
                             entry);
}

WriteStatus BuildSmallKinds(std::vector<ResourceEntry>& entries)
{
    // One buffer serves each step in turn. The entries take copies of it, so the next build can
    // overwrite it without touching what is already on the list.
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildSkeleton(bytes); !s.Ok()) return s;
    entries.push_back({"characters", "vok", bytes, 0});
    if (WriteStatus s = BuildVillage(bytes); !s.Ok()) return s;
    entries.push_back({"datasets", "village", bytes, 0});
    if (WriteStatus s = BuildBinaryEntry("recipes", RecipeBytes(), bytes); !s.Ok()) return s;
    entries.push_back({"binaries", "recipes", bytes, 0});
    // The ids are those of the clips built just below, so "wave", "bow" and "hug" must be spelt
    // the same in both lists.
    const std::vector<SocialAnimationPair> greetings = {
        {9, CalcResourceId("wave")}, {10, CalcResourceId("bow")}, {18, CalcResourceId("hug")}};
    if (WriteStatus s = BuildSocialAnimationSetEntry("greetings", greetings, bytes); !s.Ok()) return s;
    entries.push_back({"socialanimationsets", "greetings", bytes, 0});
    const struct {
        const char* name;
        float turn;
    } clips[] = {{"wave", 0.6f}, {"bow", -0.3f}, {"hug", 0.9f}};
    for (const auto& clip : clips) {
        if (WriteStatus s = BuildGreeting(clip.name, clip.turn, bytes); !s.Ok()) return s;
        entries.push_back({"animations", clip.name, bytes, 0});
    }
    if (WriteStatus s = AddDemoLocomotionClips(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoStageClips(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoObjectClips(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoParticleEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = BuildJungle(bytes); !s.Ok()) return s;
    entries.push_back({"ambientscores", "jungle", bytes, 0});
    // Instructions of both stored forms.
    const std::vector<SoundInstructionBytes> program = {
        SoundRegValInstruction(1, 0, 120), SoundRegInstruction(2, 1, 2, 3), SoundRegInstruction(0, 0, 0, 0)};
    if (WriteStatus s = BuildSoundTrackDataEntry("birdsong", program, bytes); !s.Ok()) return s;
    entries.push_back({"soundtrackdatas", "birdsong", bytes, 0});
    std::vector<uint8_t> chimeProgram;
    // Fills two outputs at once, the sound event in bytes and its track program in chimeProgram.
    // The entries share one name and are told apart by their kind, so swapping the two buffers
    // would file each under the wrong manager.
    if (WriteStatus s = BuildDemoChime(bytes, chimeProgram); !s.Ok()) return s;
    entries.push_back({"soundtrackdatas", kDemoChimeName, chimeProgram, 0});
    entries.push_back({"soundevents", kDemoChimeName, bytes, 0});
    entries.push_back({"samples", "beep", BuildSampleEntryFromPcm(DemoBeepPcm(), kDemoSampleRate, false), 0});
    entries.push_back({"samples", "chirp", BuildSampleEntryFromPcm(DemoChirpPcm(), kDemoSampleRate, false), 0});
    entries.push_back({"samples", "surf", BuildSampleEntryFromPcm(DemoSurfPcm(), kDemoSampleRate, true), 0});
    return WriteStatus::Success();
}

// The main menu's movie: its image and constants, its geometry file and
// its bitmap's texture.
WriteStatus BuildFlashes(std::vector<ResourceEntry>& entries)
{
    // The work is nested: the movie's files are gathered, packed into one archive, and the archive
    // is wrapped as a single entry.
    std::vector<BigMemberFile> files;
    if (WriteStatus s = BuildDemoMovieFiles("mainmenu", files); !s.Ok()) return s;
    std::vector<uint8_t> archive;
    if (WriteStatus s = BuildBigArchive({}, files, archive); !s.Ok()) return s;
    std::vector<uint8_t> entry;
    if (WriteStatus s = BuildFlashEntry("mainmenu", archive, entry); !s.Ok()) return s;
    entries.push_back({"flashes", "mainmenu", std::move(entry), 0});
    return WriteStatus::Success();
}

// The rock's one sub-model: a 16-bit indexed quad with the bark of the
// "trunk" shader, facing +z, its normals giving its colours.
SubModelFields RockSubModel()
{
    SubModelShaderFields bark;
    bark.shaderId = CalcResourceId("trunk");
    // The flags announce what the strip below carries, its indices, normals and texture
    // coordinates, and must change whenever one of these is added or removed.
    bark.flags = ESubModelShader::kIntVerts | ESubModelShader::kIndexed | ESubModelShader::kNormals |
                 ESubModelShader::kTexcoords;
    SubModelStripFields quad;
    // In strip order vertices 0, 1, 2 and 1, 2, 3 form the two triangles. The texture coordinates
    // are pairs in the same order, so vertex 0 at the upper left has 0, 0 and vertex 3 at the
    // lower right has 1, 1.
    quad.positions = {{-1, 1, 0, 1}, {-1, -1, 0, 1}, {1, 1, 0, 1}, {1, -1, 0, 1}};
    quad.texcoords = {0, 0, 0, 1, 1, 0, 1, 1};
    quad.normals.assign(4, {0, 0, 127, 0});
    // Positions, normals and texture coordinates all have four items in the same order, so each
    // corner uses one number for all three indices.
    for (uint16_t v = 0; v < 4; ++v) quad.listIndices.push_back({v, v, v});
    bark.strips = {quad};
    SubModelFields sub;
    sub.shaders = {bark};
    return sub;
}

// A rock with a textured sub-model, a dummy and a camera, and a vine bent
// by a lattice, with a dummy of its own and no sub-models.
WriteStatus BuildModels(std::vector<ResourceEntry>& entries)
{
    ModelFields rock;
    rock.subModels = {RockSubModel()};
    rock.scaler = 2.0f;
    NodeFields hold;
    hold.name = "hold";
    hold.keys.resize(1);
    NodeFields view;
    view.name = "Camera 01";
    view.keys.resize(1);
    view.keys[0].fov = 0.8f;
    rock.dummies = {hold};
    rock.cameras = {view};
    rock.flags = 0x80;
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildModelEntry("rock", 69, rock, bytes); !s.Ok()) return s;
    entries.push_back({"models", "rock", bytes, 0});

    ModelFields vine;
    LatticeRecordFields bend;
    bend.name = "bend_1";
    // The product 4 x 4 x 4 must stay equal to the 64 points pushed for each key.
    bend.numX = bend.numY = bend.numZ = 4;
    for (int k = 0; k < 2; ++k) {
        bend.keys.emplace_back();
        // Unrolls i into a grid point, with z running fastest and x slowest. Point 27 is 27 / 16 =
        // 1, 27 / 4 % 4 = 2 and 27 % 4 = 3. The second key adds 1 to each z, so the whole lattice
        // moves up by one unit between the keys.
        for (int i = 0; i < 64; ++i) bend.keys.back().push_back({float(i / 16), float(i / 4 % 4), float(i % 4 + k)});
    }
    vine.lattices = {bend};
    NodeFields tip;
    tip.name = "tip";
    vine.dummies = {tip};
    vine.flags = 0x20;
    if (WriteStatus s = BuildModelEntry("vine", 66, vine, bytes); !s.Ok()) return s;
    entries.push_back({"models", "vine", bytes, 0});
    return WriteStatus::Success();
}

// The system font: one size of 24 pixels, the capitals and the digits on one
// page, drawn with a shader of its own over the page's texture that tests
// alpha so only the strokes show, and a kerning pair.
WriteStatus BuildFonts(std::vector<ResourceEntry>& entries)
{
    // The page's texture and shader share this name under different kinds, and the font's page
    // gives the same id, so one change here renames all of them together.
    constexpr const char* kPageName = "systemfont";
    std::vector<uint8_t> bytes;
    const TextureFields pageTexture = TextureFieldsOf(kDemoFontPageWidth, kDemoFontPageHeight, 32, 1);
    if (WriteStatus s = BuildTextureEntry(kPageName, pageTexture, DemoFontPageTexels(), {}, bytes); !s.Ok()) return s;
    entries.push_back({"textures", kPageName, bytes, 0});
    // The font turns the alpha test off whenever it selects a page, so the
    // glyphs' clear surroundings must blend away by their alpha.
    ShaderFields pageShader = TexturedShader(kPageName);
    // The bit is added with an or, which leaves the pass's other raster modes as they were.
    pageShader.passes[0].rasterModes |= 0x40;
    if (WriteStatus s = BuildShaderEntry(kPageName, pageShader, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", kPageName, bytes, 0});

    FontFields font;
    FontSizeFields size;
    size.lineSize = kDemoFontLineSize;
    // A string_view made from the codes ends before the closing zero, so no glyph is written for
    // it. The places come from the same source as the page's texels, which keeps glyphs and
    // drawing in step.
    for (const char c : std::string_view(kDemoFontCodes)) {
        DemoFontPlace place;
        DemoFontPlaceOf(c, place);
        FontGlyphFields g;
        g.code = uint32_t(c);
        g.left = place.left;
        g.right = place.right;
        g.line = place.line;
        size.glyphs.push_back(g);
    }
    size.pages = {FontPageFields{CalcResourceId(kPageName), kDemoFontPageWidth, kDemoFontPageHeight}};
    font.sizes = {size};
    // Draws a V that follows an A two pixels closer. The pair is ordered, so V followed by A is
    // not affected.
    font.kerning = {{KerningKey('A', 'V'), -2}};
    if (WriteStatus s = BuildFontEntry("system", font, true, bytes); !s.Ok()) return s;
    entries.push_back({"fonts", "system", bytes, 0});
    return WriteStatus::Success();
}

// A campfire's sparks: the emitter draws with the grass texture, and the
// attachment puts it on bone 0. Three orange sparks a tenth of a second, each
// flung out in a random direction of the emitter's plane, drifting up (the
// particle's acceleration is the speed it tends to under its drag) and
// fading as they go, drawn additively. The particle kind is left out: its
// manager is never started.
WriteStatus BuildEffects(std::vector<ResourceEntry>& entries)
{
    using PB = FastParticleBirthLayout;
    using EI = FastParticleEmitterInitLayout;
    ParticleBirthRecord particle;
    particle.Set<PB::MaxSize>(1.5f);
    particle.SetAt<PB::Acceleration>(1, 0.9f);
    const float birth[4] = {255.0f, 200.0f, 80.0f, 127.0f};
    for (uint32_t c = 0; c < 4; ++c) {
        particle.SetAt<PB::RGBA0>(c, birth[c]);
        // Alpha is capped at 127, the value it starts from, while the colours may reach 255.
        particle.SetAt<PB::RGBAmax>(c, c == 3 ? 127.0f : 255.0f);
    }
    particle.SetAt<PB::RGBA_delta>(1, -50.0f);
    particle.SetAt<PB::RGBA_delta>(3, -30.0f);
    particle.Set<PB::AlphaIn0>(1000.0f);
    particle.Set<PB::Drag>(2.0f);
    // The reciprocal of the drag on the line above, 1 / 2.0. The two are stored separately and
    // must be changed together.
    particle.Set<PB::oneOverDrag>(0.5f);
    particle.Set<PB::offsetU>(1.0f);
    particle.Set<PB::offsetV>(1.0f);
    EmitterInitRecord emitter;
    emitter.Set<EI::m_particleLifetime>(2.0f);
    // Three sparks each 0.1 seconds, living 2 seconds, keep about 60 alive, just under this limit.
    // A longer life or a larger burst needs a higher one.
    emitter.Set<EI::m_maxParticles>(64);
    emitter.Set<EI::m_textureID>(CalcResourceId("grass"));
    emitter.Set<EI::m_initialSize>(0.07f);
    emitter.Set<EI::m_burstPeriod>(0.1f);
    emitter.Set<EI::m_burstParticleCount>(3);
    emitter.Set<EI::m_particleReservoir>(-1);
    // The two numbers give a least speed and the spread above it, so sparks leave at 0.2 to 0.6.
    emitter.Set<EI::m_minVelocity>(0.2f);
    emitter.Set<EI::m_diffVelocity>(0.4f);
    // Two pi, the full circle, so that no direction in the plane is left out.
    emitter.Set<EI::m_arcAngle>(6.2831853f);
    emitter.Set<EI::m_flags>(0x80u | 0x8u);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildEffectsEmitterEntry("sparks", 3, particle, emitter, bytes); !s.Ok()) return s;
    entries.push_back({"effectsEmitters", "sparks", bytes, 0});
    if (WriteStatus s = BuildEffectsAttachmentEntry(
            "campfire", {MakeAttachmentNode(1, 0, 2, CalcResourceId("sparks")), MakeAttachmentNode(0x81, 1, 0, 0)}, bytes);
        !s.Ok()) {
        return s;
    }
    entries.push_back({"effectsAttachments", "campfire", bytes, 0});
    if (WriteStatus s = BuildEffectsSequencerEntry("flicker", {0, 1, 2, 3}, bytes); !s.Ok()) return s;
    entries.push_back({"effectsSequencers", "flicker", bytes, 0});
    return WriteStatus::Success();
}

// What the people look and move like: every clip a person plays, the
// body-part models and the textures their skin is composited from, as their
// writers make them.
WriteStatus PeopleArt(std::vector<ResourceEntry>& art)
{
    // Runs the same writers as the disc itself, so the list of what counts as people's art follows
    // any clip they gain or lose.
    if (WriteStatus s = AddDemoLocomotionClips(art); !s.Ok()) return s;
    if (WriteStatus s = AddDemoObjectClips(art); !s.Ok()) return s;
    // The payload is left empty because WriteDemoDisc compares just the kind and the name of these
    // entries.
    for (const std::string& model : demo_people::PartModelNames()) art.push_back({"models", model, {}, 0});
    return AddDemoPersonTextures(art);
}

}  // namespace

// Starts from an empty list, so whatever the caller had in it is gone. When a step fails, the
// entries of the steps before it stay in the list, and the caller should go by the status.
WriteStatus BuildDemoDiscEntries(std::vector<ResourceEntry>& entries)
{
    entries.clear();
    std::vector<uint8_t> tuning;
    if (WriteStatus s = BuildTuning(tuning); !s.Ok()) return s;
    std::vector<uint8_t> prices;
    if (WriteStatus s = BuildPrices(prices); !s.Ok()) return s;
    // Sized in advance because each Tree call below writes into its own block by reference.
    std::vector<TreeSetBlock> trees(5);
    // All five trees are assembled before the loop looks at the first status, and the earliest
    // failure is the one returned. Wander ends by calling 256, Idle, and Eat by calling 258,
    // Sleep, so a tree of the person set relies on one in the global set.
    for (const WriteStatus& s : {Tree(256, "Idle", {0}, 0, trees[0]), Tree(257, "Wander", {8, 0}, 256, trees[1]),
                                 Tree(258, "Sleep", {0, 0}, 0, trees[2]), Tree(4096, "Eat", {7}, 258, trees[3]),
                                 Tree(4097, "Chat", {24, 26}, 0, trees[4])}) {
        if (!s.Ok()) return s;
    }
    std::vector<uint8_t> global;
    if (WriteStatus s = BuildTreeSetEntry("global", {trees[0], trees[1], trees[2]}, global); !s.Ok()) return s;
    std::vector<uint8_t> person;
    if (WriteStatus s = BuildTreeSetEntry("person", {trees[3], trees[4]}, person); !s.Ok()) return s;
    entries.push_back({"quickdatas", "tuning", std::move(tuning), 0});
    entries.push_back({"quickdatas", "prices", std::move(prices), 0});
    entries.push_back({"orveltreesets", "global", std::move(global), 0});
    entries.push_back({"orveltreesets", "person", std::move(person), 0});
    // From here on each step appends to the list as filled so far. A step that looks for ids
    // already held would give another result if moved, so keep the order unless that has been
    // checked.
    if (WriteStatus s = BuildMenuMusicEntries(entries); !s.Ok()) return s;
    entries.push_back({"movies", "intro", DemoIntroMovie(), 0});
    if (WriteStatus s = BuildTextures(entries); !s.Ok()) return s;
    if (WriteStatus s = BuildShaders(entries); !s.Ok()) return s;
    if (WriteStatus s = BuildFlashes(entries); !s.Ok()) return s;
    if (WriteStatus s = BuildSmallKinds(entries); !s.Ok()) return s;
    if (WriteStatus s = BuildModels(entries); !s.Ok()) return s;
    if (WriteStatus s = BuildFonts(entries); !s.Ok()) return s;
    if (WriteStatus s = BuildBootScreenEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = BuildDemoMenuEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = BuildDemoInterfaceEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoLevelEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoStageEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoObjectModelEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoBuildToolEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoPersonEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoWallEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoSpriteEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoAmbientScores(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoWorldSoundEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoTreeBranchEntries(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoWorldMapEntries(entries); !s.Ok()) return s;
    return BuildEffects(entries);
}

// Swaps payloads in place and leaves kinds, names and ids alone, so references between entries
// still hold. The intro is built anew in its silent form, as its sound lies inside the movie.
void SilenceDemoDiscEntries(std::vector<ResourceEntry>& entries)
{
    for (ResourceEntry& e : entries) {
        if (e.kind == "samples" || e.kind == "audiostreams") SilenceDspAdpcmEntry(e.payload);
        if (e.kind == "movies" && e.name == "intro") e.payload = DemoIntroMovie(true);
    }
}

WriteStatus WriteDemoDisc(const std::filesystem::path& root, const DemoDiscOptions& options)
{
    std::vector<ResourceEntry> entries;
    if (WriteStatus s = BuildDemoDiscEntries(entries); !s.Ok()) return s;
    // Takes out the movie whose whole name matches. When no "flashes" entry bears that name the
    // list stays as it is.
    std::erase_if(entries, [&options](const ResourceEntry& e) {
        return e.kind == "flashes" && e.name == options.withoutMovie;
    });
    if (options.withoutPeopleArt) {
        std::vector<ResourceEntry> art;
        if (WriteStatus s = PeopleArt(art); !s.Ok()) return s;
        // Kind and name must both match, since entries of different kinds may share a name, as the
        // font page's texture and shader do.
        std::erase_if(entries, [&art](const ResourceEntry& e) {
            return std::any_of(art.begin(), art.end(),
                               [&e](const ResourceEntry& a) { return a.kind == e.kind && a.name == e.name; });
        });
    }
    // Comes after the removals and before the game's files are added, so it works on just the
    // entries that remain from the list built above.
    if (options.silent) SilenceDemoDiscEntries(entries);
    // Filled by position, so a member added to or moved within DemoLotExtras needs the same change
    // here.
    const DemoLotExtras extras{options.craftingBench, options.kitchen, options.hutResources, options.plaza,
                               options.templatePerson};
    // Runs ahead of the tree's writing, so that whatever it leaves in the list is written along
    // with the rest.
    if (WriteStatus s = AddDemoGameDisc(entries, root, extras); !s.Ok()) return s;
    if (WriteStatus s = WriteResourceTree(entries, ResourceTreeOptions{}, root); !s.Ok()) return s;
    // These files are not resource entries. They are gathered in a list of their own and written
    // straight under the root after the tree, so a failure here leaves the tree already on the
    // host.
    DiscFiles homeButton;
    if (WriteStatus s = AddHomeButtonFiles(homeButton); !s.Ok()) return s;
    return WriteDiscFilesToHost(homeButton, root);
}
