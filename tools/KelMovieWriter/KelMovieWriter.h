// The movie writer: a movie described as characters (the main animation is
// character 0), timelines of frames and controls, imports and exports
// becomes a ".kel" image and its ".const" file in the stored form the
// runtime loads. Action streams are listings for the assembler (without
// their End, which the writer adds), assembled into the same image in the
// order the resolving walk meets them, so the constant table is in walk
// order and a round trip through the runtime gives the same bytes.
//
// Image layout: the 8-byte tag, then ':' and the version digit when a
// version is given (zeros otherwise) up to byte 16; the assembled streams
// with their data; then the records, each 4-aligned: characters in index
// order, each followed by its arrays and texts, the character table, the
// imports and the exports. Run-time slots hold their stored forms (a
// shape's, sound's or bitmap's own index, 0x09876543 in pParentAnim).
#pragma once

#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/KelMovieRecords.h"
#include "tools/KelAssembler/KelAssembler.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct KelWriterEventAction {
    int32_t nTriggers = 0;
    int32_t nKeyCode = 0;
    std::string actions;
};

struct KelWriterControl {
    KelControlType eType = KelControlType_DoAction;
    // DoAction and DoInitAction: the stream's listing; none when absent.
    std::optional<std::string> actions;
    // FrameLabel: the label; PlaceObject2: the instance name (none when absent).
    std::optional<std::string> text;
    // RemoveObject2's depth, the background colour, StartSound(Stream)'s
    // character index, DoInitAction's sprite index.
    int32_t nValue = 0;
    // PlaceObject2.
    uint32_t eFlags = 0;
    int32_t nDepth = 0;
    int32_t nCharacterID = -1;
    KelMatrix matrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    std::array<uint32_t, 2> ncxform{};
    float fRatio = 0.0f;
    int32_t nClipDepth = 0;
    // An event-action set is written when this holds a value, even empty.
    std::optional<std::vector<KelWriterEventAction>> eventActions;

    static KelWriterControl DoAction(std::string listing);
    static KelWriterControl Label(std::string label);
    static KelWriterControl InitAction(int32_t sprite, std::string listing);
    static KelWriterControl Place(int32_t depth, int32_t character);
};

using KelWriterFrame = std::vector<KelWriterControl>;

struct KelWriterButtonRecord {
    uint32_t eStates = KelCharacterButtonRecordState_Up;
    int32_t nCharacter = 0;
    int32_t nLayer = 0;
    KelMatrix matrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    KelCXForm cxform{{1.0f, 1.0f, 1.0f, 1.0f}, {}};
};

struct KelWriterCondition {
    int32_t nConditions = 0;
    std::string actions;
};

struct KelWriterStaticTextRecord {
    int32_t nFontID = 0;
    KelCXForm cxform{{1.0f, 1.0f, 1.0f, 1.0f}, {}};
    float fXOffset = 0.0f, fYOffset = 0.0f, fScale = 1.0f;
    // (index, advance) pairs.
    std::vector<std::array<int16_t, 2>> glyphs;
};

// One character; the fields its type does not use are ignored. A type of 0
// leaves its slot of the character table empty (as an import's slot is).
struct KelWriterCharacter {
    uint32_t eType = 0;
    std::array<float, 4> rBounds{};
    // Text.
    int32_t nFontID = 0;
    uint32_t eAlignment = 0;
    uint32_t nColour = 0;
    float fFontHeight = 0.0f;
    int32_t bReadOnly = 0, bMultiLine = 0, bWordWrap = 0;
    std::optional<std::string> initialText, variable;
    // Font (name) and its glyph character indices.
    std::optional<std::string> name;
    std::vector<int32_t> glyphs;
    // Button.
    int32_t bIsMenu = 0;
    int32_t nHitTestTriangles = 0;
    std::vector<float> hitTestVertices;
    std::vector<int16_t> hitTestIndices;
    std::vector<KelWriterButtonRecord> buttonRecords;
    std::vector<KelWriterCondition> conditions;
    // Four sound character indices, 0 for none; no record when absent.
    std::optional<std::array<int32_t, 4>> buttonSounds;
    // Sprite and the main animation.
    std::vector<KelWriterFrame> frames;
    // Morph.
    int32_t nStart = 0, nEnd = 0;
    // Static text.
    KelMatrix matrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    std::vector<KelWriterStaticTextRecord> staticRecords;

    static KelWriterCharacter Of(KelCharacterType type);
};

struct KelWriterImport {
    std::string file;
    std::string name;
    int32_t nID = 0;
};

struct KelWriterExport {
    std::string name;
    int32_t nID = 0;
};

struct KelWriterMovie {
    // Bytes 0..7; longer tags are cut, shorter ones zero-filled.
    std::string tag = "kelmovie";
    // The version digit written after ':' at byte 8; none leaves bytes 8 and 9 zero.
    std::optional<char> version;
    uint32_t nWidth = 640, nHeight = 480, nMillisecondsPerFrame = 33;
    // characters[0] is the main animation; its type is set by the writer.
    std::vector<KelWriterCharacter> characters{KelWriterCharacter::Of(KelCharacterType_Animation)};
    std::vector<KelWriterImport> imports;
    std::vector<KelWriterExport> exports;
};

struct KelWrittenMovie {
    std::vector<uint8_t> image;
    std::vector<uint8_t> constFile;
    // Image offset of each character, 0 for an empty slot.
    std::vector<uint32_t> characters;
    // The streams in walk order, named s0, s1 ...
    std::vector<KelStreamEntry> streams;
};

WriteStatus KelWriteMovie(const KelWriterMovie& movie, KelWrittenMovie& written);
