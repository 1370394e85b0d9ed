// A stage over a written movie: the root animation at level 0 instantiates
// the movie's main character and its clip "a" character 1, whose timeline
// a test gives; the other characters are a shape (2), a sprite (3), a
// morph (4), a static text (5), a text field (6), a button (7) and a sound
// (8). Both display lists are emptied before the movie goes.
#pragma once

#include "target/external/kel/source/Kel/Display/KelDisplayList.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "tests/target/external/kel/KelMovieFixture.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

#include <string>
#include <vector>

class KelStageTest : public KelScriptRunTest {
protected:
    enum Character : int32_t { kClip = 1, kShape, kSprite, kMorph, kStaticText, kText, kButton, kSound };

    void TearDown() override
    {
        if (m_file != nullptr) {
            clipPart->displayList.clear(false);
            rootPart->displayList.clear(false);
        }
        m_files.CloseAll();
        KelScriptRunTest::TearDown();
    }

    // The movie with clip "a"'s timeline, the main timeline's first frame
    // and the exports given, opened and resolved.
    void Stage(std::vector<KelWriterFrame> clipFrames, KelWriterFrame mainFrame = {},
               std::vector<KelWriterExport> exports = {})
    {
        StageMovie({std::move(mainFrame)}, std::move(clipFrames), std::move(exports));
    }
    // The same with the main timeline's frames and frame period given.
    void StageMovie(std::vector<KelWriterFrame> mainFrames, std::vector<KelWriterFrame> clipFrames,
                    std::vector<KelWriterExport> exports = {}, uint32_t period = 33)
    {
        KelWriterMovie movie;
        movie.nMillisecondsPerFrame = period;
        movie.characters[0].frames = std::move(mainFrames);
        KelWriterCharacter a = KelWriterCharacter::Of(KelCharacterType_Sprite);
        a.frames = std::move(clipFrames);
        movie.characters.push_back(a);
        for (const KelCharacterType type :
             {KelCharacterType_Shape, KelCharacterType_Sprite, KelCharacterType_Morph, KelCharacterType_StaticText,
              KelCharacterType_Text, KelCharacterType_Button, KelCharacterType_Sound}) {
            movie.characters.push_back(KelWriterCharacter::Of(type));
        }
        movie.characters[kSprite].frames.resize(1);
        movie.characters[kText].initialText = "hello";
        movie.characters[kText].variable = "score";
        movie.characters[kButton].buttonRecords = buttonRecords;
        movie.exports = std::move(exports);
        m_file = &m_files.Resolved(movie);
        rootPart = static_cast<KelCharacterAnimationInst*>(root->pData);
        rootPart->pCharacter = m_file->GetMainCharacter();
        clipPart = static_cast<KelCharacterSpriteInst*>(clip->pData);
        clipPart->pCharacter = CharacterOf(kClip);
    }

    KelCharacter CharacterOf(int32_t index) const
    {
        return m_file->GetMainCharacter().GetAnimation().GetCharacter(index);
    }
    KelFile& File() const { return *m_file; }

    // A placement of character at depth, with the matrix's tx and an
    // instance name when given; -1 places no character (a move).
    static KelWriterControl Place(int32_t depth, int32_t character, float tx = 0.0f, const char* name = nullptr)
    {
        KelWriterControl control = KelWriterControl::Place(depth, character);
        if (character == -1) control.eFlags = KelPlaceObjectFlag_Move | KelPlaceObjectFlag_Matrix;
        control.matrix.tx = tx;
        if (name != nullptr) {
            control.eFlags |= KelPlaceObjectFlag_Name;
            control.text = name;
        }
        return control;
    }
    static KelWriterControl Word(KelControlType type, int32_t value)
    {
        KelWriterControl control;
        control.eType = type;
        control.nValue = value;
        return control;
    }

    // The depths of a list, first to last.
    static std::vector<int32_t> Depths(const KelDisplayList& list)
    {
        std::vector<int32_t> depths;
        for (const KelCIH* p = list.GetFirst(); p != nullptr; p = p->pNext) depths.push_back(p->getDepth());
        return depths;
    }
    static KelCIH* AtDepth(const KelDisplayList& list, int32_t depth)
    {
        KelCIH* prev = nullptr;
        KelCIH* found = nullptr;
        list.findInst(depth, nullptr, &prev, &found);
        return found;
    }

    // The text of a member of handle, "" when it has none.
    static std::string Variable(KelCIH* handle, const char* name)
    {
        const OvStringC key(name);
        const KelNativeHash* const members = handle->getNativeHash();
        const KelValue* const value = members != nullptr ? members->Lookup(&key) : nullptr;
        if (value == nullptr) return "";
        OvStringC text;
        value->toString(text);
        return text.c_str();
    }

    // The button's records, set before staging.
    std::vector<KelWriterButtonRecord> buttonRecords;
    KelCharacterAnimationInst* rootPart = nullptr;
    KelCharacterSpriteInst* clipPart = nullptr;

private:
    KelMovieFiles m_files;
    KelFile* m_file = nullptr;
};
