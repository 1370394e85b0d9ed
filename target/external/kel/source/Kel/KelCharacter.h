// A character of a movie file, read in place: a view of its 64 stored bytes
// with the file that holds them and its index in that file's character
// table (-1 for a record the runtime made itself). Pointer fields stay
// image offsets and are resolved inside the file's image; the run-time
// slots (host handles, the parent animation, filled imports) are answered
// by the file's side table. A null view reads as nothing.
#pragma once

#include "target/external/kel/source/Kel/KelMovieRecords.h"

#include <cstdint>

class KelCIH;
class KelRenderingContext;
struct KelMatrix;
struct KelRect;
enum KelMaskRenderOperation : int32_t;
class KelFile;
class KelMovie;
class KelCharacterAnimation;

class KelCharacter {
public:
    KelCharacter() = default;
    KelCharacter(const uint8_t* pBytes, KelFile* pFile, int32_t nIndex)
        : m_pBytes(pBytes), m_pFile(pFile), m_nIndex(nIndex)
    {
    }

    bool IsNull() const { return m_pBytes == nullptr; }
    explicit operator bool() const { return m_pBytes != nullptr; }
    friend bool operator==(const KelCharacter& a, const KelCharacter& b) { return a.m_pBytes == b.m_pBytes; }

    const uint8_t* Bytes() const { return m_pBytes; }
    KelFile* File() const { return m_pFile; }
    int32_t Index() const { return m_nIndex; }

    // KelCharacterType_None for a null view.
    KelCharacterType GetType() const;
    // The file's main character once the file is resolved; null before.
    KelCharacter GetParentAnim() const;
    // The host's rendering unit, sound or texture of a resolved shape,
    // sound or bitmap; 0 otherwise.
    uintptr_t GetHostID() const;
    // The timeline of a sprite or an animation; null for other types.
    KelMovie GetMovie() const;
    // The animation member; null unless the type is Animation.
    KelCharacterAnimation GetAnimation() const;
    // The character at index of the table of the movie that holds this one;
    // null when there is none.
    KelCharacter GetMovieCharacter(int32_t index) const;
    // count records of size bytes at the image offset; null unless all of
    // them lie inside the image.
    const uint8_t* ResolveRecords(uint32_t offset, int32_t count, uint32_t size) const;
    // The text at the image offset; null unless it ends inside the image.
    const char* ResolveString(uint32_t offset) const;

    // Only shapes draw: their rendering unit, under extra when given.
    void render(KelRenderingContext* ctx, KelMaskRenderOperation op, const KelMatrix* extra) const;
    // Widens rect by the bounds of a shape or static text, under extra when given.
    void _getBoundingRect(KelRenderingContext* ctx, KelRect* rect, const KelMatrix* extra) const;

    // A field of the union member whose layout is L.
    template <class L, auto F>
    StoredValue<L, F> Get() const
    {
        return m_pBytes != nullptr ? StoredGet<L, F>(m_pBytes) : StoredValue<L, F>(0);
    }

private:
    const uint8_t* m_pBytes = nullptr;
    KelFile* m_pFile = nullptr;
    int32_t m_nIndex = -1;
};

// The main character's member: the character table, imports and exports.
// Resolve, Link and Unresolve are the file's three transformations; the
// file runs them (KelFile), after its checking walk passed.
class KelCharacterAnimation {
public:
    KelCharacterAnimation() = default;
    explicit KelCharacterAnimation(const KelCharacter& character) : m_character(character) {}

    bool IsNull() const { return m_character.IsNull(); }
    const KelCharacter& Character() const { return m_character; }

    int32_t GetCharacterCount() const;
    // Slot index of the table: the character an import filled it with once
    // linked, else the file's own; null for an empty slot or outside.
    KelCharacter GetCharacter(int32_t index) const;
    int32_t GetImportCount() const;
    // The name of the file import n reads from; null when none or outside.
    const char* GetImportFile(int32_t n) const;
    // The name of the export import n takes (null when none or outside) and
    // the table slot it fills (-1 outside).
    const char* GetImportName(int32_t n) const;
    int32_t GetImportID(int32_t n) const;
    int32_t GetExportCount() const;
    // The export's name (null when none or outside) and character index
    // (-1 outside). A class-definition mark leaves the index as stored.
    const char* GetExportName(int32_t n) const;
    int32_t GetExportID(int32_t n) const;

    // Makes the constant counter 0 and runs Fixup. Fixup prepares every
    // stream and makes the label tables first, then calls the host: false,
    // with no host call made, at the first stream refused (the file then
    // rolls the stream pass back).
    bool Resolve();
    bool Fixup();
    // Fills imported slots, binds every bitmap's texture.
    void Link();
    // Frees the host's objects, unprepares every stream and writes back the
    // stored form of the run-time slots.
    void Unresolve();

    // The slot index of character in the table, -1 when absent.
    int UnmapCharacter(const KelCharacter& character) const;
    // The import whose slot is id, -1 when none.
    int IsImport(int id) const;
    // The exporting file's character index of the import's export, -1 when
    // the file or the export is missing.
    int GetIDFromImportFile(int import) const;

    // The initialisation actions a placement of characterId needs, run on
    // owner: those of the characters its first frame places, then its own
    // (in the exporting movie for an import). Each runs once per loaded file.
    void ExecuteInitActions(KelCIH* owner, int characterId) const;
    // The first pending DoInitAction of frame 0 for spriteId, after the
    // class-definition exports; nothing when none is pending.
    void ExecuteInitAction(KelCIH* owner, int spriteId) const;
    // Runs the DoInitAction of each "__Packages." export in order, up to
    // the first export already done.
    void ExportClassDefinitionAssets(KelCIH* owner) const;

private:
    KelCharacter m_character;
};
