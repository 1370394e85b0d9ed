// The records of a ".kel" movie image, declared once for the views, the
// walks and the movie writer in tools/. Every word is big-endian; a pointer
// field holds an offset from the start of the image (0 is none) and stays
// so while the movie is loaded. A character (64 bytes) and a control (64
// bytes) are unions: each member's declaration spans the whole record, with
// offsets from the record's start, and shares the type word at offset 0.
#pragma once

#include "common/base/core/StoredRecord.h"
#include "target/external/kel/include/kel/KelTransforms.h"

#include <cstdint>

// The value is stored in the image as the first word of a character and picks the layout that
// reads the rest of its 64 bytes, so renumbering an entry would make existing images read wrongly.
enum KelCharacterType : uint32_t {
    KelCharacterType_Shape = 1,
    KelCharacterType_Text = 2,
    KelCharacterType_Font = 3,
    KelCharacterType_Button = 4,
    KelCharacterType_Sprite = 5,
    KelCharacterType_Sound = 6,
    KelCharacterType_Bitmap = 7,
    KelCharacterType_Morph = 8,
    KelCharacterType_Animation = 9,
    KelCharacterType_StaticText = 10,
    KelCharacterType_None = 11,
    KelCharacterType_Video = 12,
};

// Stored as the first word of a control. It decides what the word at offset 4 means: an offset for
// DoAction and FrameLabel, a plain number for RemoveObject2, and a sprite ID for DoInitAction,
// whose stream offset follows at 8.
enum KelControlType : uint32_t {
    KelControlType_DoAction = 1,
    KelControlType_FrameLabel = 2,
    KelControlType_PlaceObject2 = 3,
    KelControlType_RemoveObject2 = 4,
    KelControlType_BackgroundColour = 5,
    KelControlType_StartSound = 6,
    KelControlType_StartSoundStream = 7,
    KelControlType_DoInitAction = 8,
};

// These are bits, so one button record can serve several states: eStates 3 is Up (1) plus Over
// (2). Test with a mask, not with equality.
enum KelCharacterButtonRecordState : uint32_t {
    KelCharacterButtonRecordState_None = 0,
    KelCharacterButtonRecordState_Up = 1,
    KelCharacterButtonRecordState_Over = 2,
    KelCharacterButtonRecordState_Down = 4,
    KelCharacterButtonRecordState_HitTest = 8,
};

// These are bits of eFlags: 38 is Character (2) + Matrix (4) + Name (32). The flags do not move
// anything, since each field of the place record keeps its fixed offset whichever bits are set.
enum KelPlaceObjectFlags : uint32_t {
    KelPlaceObjectFlag_None = 0,
    KelPlaceObjectFlag_Move = 1,
    KelPlaceObjectFlag_Character = 2,
    KelPlaceObjectFlag_Matrix = 4,
    KelPlaceObjectFlag_CXForm = 8,
    KelPlaceObjectFlag_Ratio = 16,
    KelPlaceObjectFlag_Name = 32,
    KelPlaceObjectFlag_DefineClip = 64,
    KelPlaceObjectFlag_Actions = 128,
};

// What unresolving writes into every character's pParentAnim.
constexpr uint32_t kKelStoredParentAnim = 0x09876543u;

// Gives a layout its byte order and its stored size, which is also the stride when the records
// stand in an array. The last line has no semicolon because each use supplies it. The macro is
// undefined again after the last layout, so it does not reach files that include this one.
#define KEL_RECORD(size)                                    \
    static constexpr std::endian kOrder = std::endian::big; \
    static constexpr uint32_t kStoredSize = size

// Six floats, 6 x 4 = 24 bytes. Other records embed the same bytes as a plain array of six floats,
// so the order a, b, c, d, tx, ty must hold there too: element 4 of such an array is tx.
struct KelMatrixLayout {
    enum Field : uint32_t { a, b, c, d, tx, ty };
    KEL_RECORD(24);
    // Here and in the layouts below, the entries stand in the same order as the enumerators of
    // Field. Keep the two in step when adding a field.
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(a, "a", 0),  StoredScalar<float>(b, "b", 4),    StoredScalar<float>(c, "c", 8),
        StoredScalar<float>(d, "d", 12), StoredScalar<float>(tx, "tx", 16), StoredScalar<float>(ty, "ty", 20),
    };
};
// Evaluated at compile time, so a layout that fails the check stops the build instead of
// misreading images at run time.
static_assert(StoredRecordIsSound<KelMatrixLayout>());

// Eight floats: scale in bytes 0 to 15, translate in bytes 16 to 31, so translate[2] lies at 16 +
// 2 x 4 = 24. Records that embed it declare one array of eight floats, where elements 0 to 3 are
// scale and 4 to 7 are translate.
struct KelCXFormLayout {
    enum Field : uint32_t { scale, translate };
    KEL_RECORD(32);
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(scale, "scale", 0, 4),
        StoredScalarArray<float>(translate, "translate", 16, 4),
    };
};
static_assert(StoredRecordIsSound<KelCXFormLayout>());

// The short form, two integer words instead of eight floats. It cannot be read with KelReadCXForm:
// a place record holds it at offset 40, and 32 bytes from there would end at 72, past the 64-byte
// record.
struct KelnCXFormLayout {
    enum Field : uint32_t { nScale, nBias };
    KEL_RECORD(8);
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(nScale, "nScale", 0),
        StoredScalar<uint32_t>(nBias, "nBias", 4),
    };
};
static_assert(StoredRecordIsSound<KelnCXFormLayout>());

// The common head of every character.
struct KelCharacterLayout {
    // These two words take bytes 0 to 7, which is why the type-specific fields of the character
    // layouts below begin at offset 8 or later.
    enum Field : uint32_t { eType, pParentAnim };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(eType, "eType", 0),
        // A run-time slot: its stored form is kKelStoredParentAnim.
        StoredScalar<uint32_t>(pParentAnim, "pParentAnim", 4),
    };
};
static_assert(StoredRecordIsSound<KelCharacterLayout>());

// Shapes, sounds and bitmaps keep the host's handle in zID at run time; its
// stored form is the character's own index.
struct KelCharacterShapeLayout {
    // The bounds take bytes 8 to 23 and push zID to 24. Sounds and bitmaps have no bounds and keep
    // zID at 8, so the type must be known before zID is read or written.
    enum Field : uint32_t { rBounds, zID };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(rBounds, "rBounds", 8, 4),
        StoredScalar<uint32_t>(zID, "zID", 24),
    };
};
static_assert(StoredRecordIsSound<KelCharacterShapeLayout>());

// The three flags are whole signed words, not bytes. The two texts are offsets from the start of
// the image, not from this record, and the last of them ends at byte 60.
struct KelCharacterTextLayout {
    enum Field : uint32_t {
        rBounds,
        nFontID,
        eAlignment,
        nColour,
        fFontHeight,
        bReadOnly,
        bMultiLine,
        bWordWrap,
        szInitialText,
        szVariable
    };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(rBounds, "rBounds", 8, 4),
        StoredScalar<int32_t>(nFontID, "nFontID", 24),
        // A KelStringAlignment.
        StoredScalar<uint32_t>(eAlignment, "eAlignment", 28),
        StoredScalar<uint32_t>(nColour, "nColour", 32),
        StoredScalar<float>(fFontHeight, "fFontHeight", 36),
        StoredScalar<int32_t>(bReadOnly, "bReadOnly", 40),
        StoredScalar<int32_t>(bMultiLine, "bMultiLine", 44),
        StoredScalar<int32_t>(bWordWrap, "bWordWrap", 48),
        StoredPointer(szInitialText, "szInitialText", 52),
        StoredPointer(szVariable, "szVariable", 56),
    };
};
static_assert(StoredRecordIsSound<KelCharacterTextLayout>());

// apGlyphs: nGlyphs character indices, one word each.
struct KelCharacterFontLayout {
    // The words at apGlyphs are looked up in the character table, unlike the entries of
    // apCharacters and apControls, which are themselves offsets. The array takes nGlyphs x 4
    // bytes, so 96 glyphs need 384.
    enum Field : uint32_t { szName, nGlyphs, apGlyphs };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredPointer(szName, "szName", 8),
        StoredScalar<int32_t>(nGlyphs, "nGlyphs", 12),
        StoredPointer(apGlyphs, "apGlyphs", 16),
    };
};
static_assert(StoredRecordIsSound<KelCharacterFontLayout>());

// This member uses the record to its last byte (pButtonSound is at 60), so no field can be added
// without changing the 64-byte size shared by all characters. Button records have a stride of 68
// bytes and action conditions one of 8: three button records span 204 bytes. pButtonSound has no
// count because it leads to a single 16-byte record.
struct KelCharacterButtonLayout {
    enum Field : uint32_t {
        bIsMenu,
        mHitTestBoundingRect,
        mHitTestTriangles,
        mHitTestVertexCount,
        mHitTestVertexTable,
        mHitTestIndexTable,
        nButtonRecords,
        aButtonRecords,
        nActionConditions,
        aActionConditions,
        pButtonSound
    };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(bIsMenu, "bIsMenu", 8),
        StoredScalarArray<float>(mHitTestBoundingRect, "mHitTestBoundingRect", 12, 4),
        StoredScalar<int32_t>(mHitTestTriangles, "mHitTestTriangles", 28),
        StoredScalar<int32_t>(mHitTestVertexCount, "mHitTestVertexCount", 32),
        StoredPointer(mHitTestVertexTable, "mHitTestVertexTable", 36),
        StoredPointer(mHitTestIndexTable, "mHitTestIndexTable", 40),
        StoredScalar<int32_t>(nButtonRecords, "nButtonRecords", 44),
        StoredPointer(aButtonRecords, "aButtonRecords", 48),
        StoredScalar<int32_t>(nActionConditions, "nActionConditions", 52),
        StoredPointer(aActionConditions, "aActionConditions", 56),
        StoredPointer(pButtonSound, "pButtonSound", 60),
    };
};
static_assert(StoredRecordIsSound<KelCharacterButtonLayout>());

// A timeline: at offset 8 of sprites and animations.
struct KelMovieLayout {
    // Unlike the character members, these offsets count from the timeline's own start. Within a
    // character, add kKelCharacterMovieOffset: nFrames is at 8, aFrames at 12 and phLabels at 16.
    enum Field : uint32_t { nFrames, aFrames, phLabels };
    KEL_RECORD(12);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nFrames, "nFrames", 0),
        StoredPointer(aFrames, "aFrames", 4),
        // A run-time slot: 0 in the stored form.
        StoredScalar<uint32_t>(phLabels, "phLabels", 8),
    };
};
static_assert(StoredRecordIsSound<KelMovieLayout>());
// The timeline follows the two words of the common head and ends at 8 + 12 = 20, exactly where the
// animation's nCharacters begins.
constexpr uint32_t kKelCharacterMovieOffset = 8;

// Sounds and bitmaps: zID as for shapes.
struct KelCharacterSoundLayout {
    // Only bytes 8 to 11 are declared beyond the common head, yet the record still has the full
    // 64-byte size of the union.
    enum Field : uint32_t { zID };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(zID, "zID", 8)};
};
static_assert(StoredRecordIsSound<KelCharacterSoundLayout>());
using KelCharacterBitmapLayout = KelCharacterSoundLayout;

// Both words are declared with StoredScalar, like pCharacter of a button record, and not with
// StoredPointer, which marks the image offsets in this file. Do not add them to the image's start.
struct KelCharacterMorphLayout {
    enum Field : uint32_t { pStartCharacter, pEndCharacter };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(pStartCharacter, "pStartCharacter", 8),
        StoredScalar<uint32_t>(pEndCharacter, "pEndCharacter", 12),
    };
};
static_assert(StoredRecordIsSound<KelCharacterMorphLayout>());

// The main character's member; its timeline is the KelMovie at offset 8.
// apCharacters: nCharacters character offsets (0 for an empty slot and for
// every slot an import fills); entry 0 is the main character itself.
struct KelCharacterAnimationLayout {
    // The fields start at 20 because the timeline fills bytes 8 to 19. Each count belongs to the
    // pointer after it, with strides of 4 bytes for apCharacters, 16 for aImports and 8 for
    // aExports. As entry 0 is the main character, nCharacters is at least 1 in an image that
    // passed the check.
    enum Field : uint32_t {
        nCharacters,
        apCharacters,
        nWidth,
        nHeight,
        nMillisecondsPerFrame,
        nImports,
        aImports,
        nExports,
        aExports,
        nCurrentConstantIndex
    };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nCharacters, "nCharacters", 20),
        StoredPointer(apCharacters, "apCharacters", 24),
        StoredScalar<uint32_t>(nWidth, "nWidth", 28),
        StoredScalar<uint32_t>(nHeight, "nHeight", 32),
        StoredScalar<uint32_t>(nMillisecondsPerFrame, "nMillisecondsPerFrame", 36),
        StoredScalar<int32_t>(nImports, "nImports", 40),
        StoredPointer(aImports, "aImports", 44),
        StoredScalar<int32_t>(nExports, "nExports", 48),
        StoredPointer(aExports, "aExports", 52),
        // A run-time slot: 0 in the stored form.
        StoredScalar<int32_t>(nCurrentConstantIndex, "nCurrentConstantIndex", 56),
    };
};
static_assert(StoredRecordIsSound<KelCharacterAnimationLayout>());

// The matrix is embedded at bytes 24 to 47 in the order of KelMatrixLayout, so KelReadMatrix can
// be given the record's address plus 24. The font records at aRecords are 56 bytes each, so record
// 2 starts 112 bytes in.
struct KelCharacterStaticTextLayout {
    enum Field : uint32_t { rBounds, matrix, nFontRecords, aRecords };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(rBounds, "rBounds", 8, 4),
        StoredScalarArray<float>(matrix, "matrix", 24, 6),
        StoredScalar<int32_t>(nFontRecords, "nFontRecords", 48),
        StoredPointer(aRecords, "aRecords", 52),
    };
};
static_assert(StoredRecordIsSound<KelCharacterStaticTextLayout>());

// pCharacter: a character index.
struct KelCharacterButtonRecordLayout {
    // An array element without a type word. KelReadMatrix applies at offset 12 and KelReadCXForm
    // at 36. The size is the sum of the parts, 12 + 24 + 32 = 68, so it is larger than the 64
    // bytes of a character or control.
    enum Field : uint32_t { eStates, pCharacter, nLayer, matrix, cxform };
    KEL_RECORD(68);
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(eStates, "eStates", 0),     StoredScalar<uint32_t>(pCharacter, "pCharacter", 4),
        StoredScalar<int32_t>(nLayer, "nLayer", 8),        StoredScalarArray<float>(matrix, "matrix", 12, 6),
        StoredScalarArray<float>(cxform, "cxform", 36, 8),
    };
};
static_assert(StoredRecordIsSound<KelCharacterButtonRecordLayout>());

// nConditions: transition bits 0..8, key code in bits 9..15. The action
// block is the stream's offset.
struct KelActionConditionBlockLayout {
    // For example, 6657 is 13 x 512 + 1: shifting right by 9 gives key code 13, and masking with
    // 511 leaves transition bit 0. Seven bits limit the key code to 0 to 127.
    enum Field : uint32_t { nConditions, aActionStream };
    KEL_RECORD(8);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nConditions, "nConditions", 0),
        StoredPointer(aActionStream, "aActionStream", 4),
    };
};
static_assert(StoredRecordIsSound<KelActionConditionBlockLayout>());

// Character indices of sound characters, 0 for none.
struct KelCharacterButtonSoundLayout {
    // Zero can stand for none because slot 0 of the character table is the main animation, which
    // is never a sound.
    enum Field : uint32_t { pOverUpToIdle, pIdleToOverUp, pOverUpToOverDown, pOverDownToOverUp };
    KEL_RECORD(16);
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(pOverUpToIdle, "pOverUpToIdle", 0),
        StoredScalar<uint32_t>(pIdleToOverUp, "pIdleToOverUp", 4),
        StoredScalar<uint32_t>(pOverUpToOverDown, "pOverUpToOverDown", 8),
        StoredScalar<uint32_t>(pOverDownToOverUp, "pOverDownToOverUp", 12),
    };
};
static_assert(StoredRecordIsSound<KelCharacterButtonSoundLayout>());

// One run of glyphs with its own font, colour transform, offset and scale. The transform fills
// bytes 4 to 35, so KelReadCXForm takes the record's address plus 4. The glyph entries at aGlyphs
// are 4 bytes apart.
struct KelCharacterStaticTextRecordsLayout {
    enum Field : uint32_t { nFontID, cxform, fXOffset, fYOffset, fScale, nGlyphs, aGlyphs };
    KEL_RECORD(56);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nFontID, "nFontID", 0),  StoredScalarArray<float>(cxform, "cxform", 4, 8),
        StoredScalar<float>(fXOffset, "fXOffset", 36), StoredScalar<float>(fYOffset, "fYOffset", 40),
        StoredScalar<float>(fScale, "fScale", 44),     StoredScalar<int32_t>(nGlyphs, "nGlyphs", 48),
        StoredPointer(aGlyphs, "aGlyphs", 52),
    };
};
static_assert(StoredRecordIsSound<KelCharacterStaticTextRecordsLayout>());

// Two signed 16-bit halves, each big-endian by itself. Bytes 00 05 FF F6 give nIndex 5 and
// nAdvance -10. Reading them as one 32-bit word on a little-endian host and swapping that would
// exchange the halves.
struct KelCharacterGlyphEntryLayout {
    enum Field : uint32_t { nIndex, nAdvance };
    KEL_RECORD(4);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(nIndex, "nIndex", 0),
        StoredScalar<int16_t>(nAdvance, "nAdvance", 2),
    };
};
static_assert(StoredRecordIsSound<KelCharacterGlyphEntryLayout>());

// nID: the character-table slot the import fills. file: a run-time slot, 0
// in the stored form.
struct KelImportLayout {
    // In an image that passed the check nID is not 0, because the file itself fills slot 0 with
    // the main character and an import may not fill a slot that is already filled.
    enum Field : uint32_t { szFile, szName, nID, file };
    KEL_RECORD(16);
    static constexpr EStoredField kFields[] = {
        StoredPointer(szFile, "szFile", 0),
        StoredPointer(szName, "szName", 4),
        StoredScalar<int32_t>(nID, "nID", 8),
        StoredScalar<uint32_t>(file, "file", 12),
    };
};
static_assert(StoredRecordIsSound<KelImportLayout>());

// The fields are not where an import has them: szName is at 0 and nID at 4 here, against 4 and 8
// there, so the two layouts cannot stand in for each other.
struct KelExportLayout {
    enum Field : uint32_t { szName, nID };
    KEL_RECORD(8);
    static constexpr EStoredField kFields[] = {
        StoredPointer(szName, "szName", 0),
        StoredScalar<int32_t>(nID, "nID", 4),
    };
};
static_assert(StoredRecordIsSound<KelExportLayout>());

// apControls: nControls offsets of KelControl records.
struct KelFrameLayout {
    // Reaching a control takes two steps: the word at apControls + 4 x i is the offset of control
    // i's 64-byte record. For control 2, read the word 8 bytes into the array and go to that
    // offset. The control records themselves need not be adjacent.
    enum Field : uint32_t { nControls, apControls };
    KEL_RECORD(8);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nControls, "nControls", 0),
        StoredPointer(apControls, "apControls", 4),
    };
};
static_assert(StoredRecordIsSound<KelFrameLayout>());

struct KelControlLayout {
    // Read this word first: it decides which of the control layouts below may be applied to the
    // same 64 bytes.
    enum Field : uint32_t { eType };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(eType, "eType", 0)};
};
static_assert(StoredRecordIsSound<KelControlLayout>());

// DoAction's stream, FrameLabel's text, RemoveObject2's depth, the
// background colour and StartSound(Stream)'s character index all sit at 4.
struct KelControlDoActionLayout {
    enum Field : uint32_t { aActionStream };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {StoredPointer(aActionStream, "aActionStream", 4)};
};
static_assert(StoredRecordIsSound<KelControlDoActionLayout>());

struct KelControlFrameLabelLayout {
    enum Field : uint32_t { szLabel };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {StoredPointer(szLabel, "szLabel", 4)};
};
static_assert(StoredRecordIsSound<KelControlFrameLabelLayout>());

// Serves the control types whose word at 4 is a number and not an offset. The value is signed,
// which suits a depth, but a colour with its top bit set comes out negative: 0xFF000000 reads as
// -16777216. Convert it to uint32_t before shifting out its parts.
struct KelControlWordLayout {
    enum Field : uint32_t { nValue };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {StoredScalar<int32_t>(nValue, "nValue", 4)};
};
static_assert(StoredRecordIsSound<KelControlWordLayout>());

// The sprite ID takes offset 4, so the stream's offset sits at 8. Reading this control through
// KelControlDoActionLayout would take the sprite ID for a stream offset.
struct KelControlInitActionLayout {
    enum Field : uint32_t { nSpriteID, aActionStream };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nSpriteID, "nSpriteID", 4),
        StoredPointer(aActionStream, "aActionStream", 8),
    };
};
static_assert(StoredRecordIsSound<KelControlInitActionLayout>());

// nCharacterID: a character index, -1 for none. pActions: a KelEventActionSet.
struct KelControlPlaceObject2Layout {
    // None is -1 here, not 0 as in the button sounds, so nCharacterID must be compared as a signed
    // value before it is used as an index. The matrix takes bytes 16 to 39 and the two-word colour
    // transform bytes 40 to 47. The record is full, with pActions ending at byte 64.
    enum Field : uint32_t { eFlags, nDepth, nCharacterID, matrix, ncxform, fRatio, szName, nClipDepth, pActions };
    KEL_RECORD(64);
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(eFlags, "eFlags", 4),
        StoredScalar<int32_t>(nDepth, "nDepth", 8),
        StoredScalar<int32_t>(nCharacterID, "nCharacterID", 12),
        StoredScalarArray<float>(matrix, "matrix", 16, 6),
        StoredScalarArray<uint32_t>(ncxform, "ncxform", 40, 2),
        StoredScalar<float>(fRatio, "fRatio", 48),
        StoredPointer(szName, "szName", 52),
        StoredScalar<int32_t>(nClipDepth, "nClipDepth", 56),
        StoredPointer(pActions, "pActions", 60),
    };
};
static_assert(StoredRecordIsSound<KelControlPlaceObject2Layout>());

// Reached through pActions of a place record, where 0 means there is no set. Its blocks are 12
// bytes apart, so block i starts at aEventActions + 12 x i.
struct KelEventActionSetLayout {
    enum Field : uint32_t { nEventActions, aEventActions };
    KEL_RECORD(8);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nEventActions, "nEventActions", 0),
        StoredPointer(aEventActions, "aEventActions", 4),
    };
};
static_assert(StoredRecordIsSound<KelEventActionSetLayout>());

// The key code has a word of its own here, whereas a button's action condition packs it into the
// upper bits of nConditions. The same decoding cannot serve both.
struct KelEventActionBlockLayout {
    enum Field : uint32_t { nTriggers, nKeyCode, aActionStream };
    KEL_RECORD(12);
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nTriggers, "nTriggers", 0),
        StoredScalar<int32_t>(nKeyCode, "nKeyCode", 4),
        StoredPointer(aActionStream, "aActionStream", 8),
    };
};
static_assert(StoredRecordIsSound<KelEventActionBlockLayout>());

#undef KEL_RECORD

// The host forms of the transforms stored inside records.
inline KelMatrix KelReadMatrix(const uint8_t* stored)
{
    using L = KelMatrixLayout;
    // stored is the address of the matrix itself, not of the record around it, and 24 bytes must
    // be readable there. The values are matched to KelMatrix by position, so this order must
    // follow the order of its members.
    return {StoredGet<L, L::a>(stored), StoredGet<L, L::b>(stored),  StoredGet<L, L::c>(stored),
            StoredGet<L, L::d>(stored), StoredGet<L, L::tx>(stored), StoredGet<L, L::ty>(stored)};
}
inline KelCXForm KelReadCXForm(const uint8_t* stored)
{
    using L = KelCXFormLayout;
    KelCXForm form{};
    // Each pass reads one element of both groups: for i = 1 these are the floats at 4 and 20. The
    // last pass reads up to byte 32, so that many bytes must be readable at stored.
    for (uint32_t i = 0; i < 4; ++i) {
        form.scale[i] = StoredGetAt<L, L::scale>(stored, i);
        form.translate[i] = StoredGetAt<L, L::translate>(stored, i);
    }
    return form;
}
