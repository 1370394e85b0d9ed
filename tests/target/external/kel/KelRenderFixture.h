// Written movies played at level 0 through the runtime's own loading, and a
// host that records every drawing call of KelRender: a draw as the
// character's index with "+" for the add and "-" for the subtract
// operation, with the host's current matrix and alpha multiplier at that
// moment. Shapes are 10 wide and high from (0, 0) unless a test gives
// other bounds; their rendering unit is 1000 plus their index.
#pragma once

#include "target/external/kel/include/kel/KelTransforms.h"
#include "tests/target/external/kel/KelLinkFixture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RenderHostDraw {
    std::string what;
    KelMatrix matrix;
    float alpha;
};

struct RenderHost {
    static constexpr uintptr_t kUnitBase = 1000;
    static inline std::vector<RenderHostDraw> sDraws;
    static inline KelMatrix sMatrix{};
    static inline KelCXForm sCXForm{};
    static inline int sMatrixCalls = 0;
    static inline int sCXFormCalls = 0;

    static void Install()
    {
        sDraws.clear();
        sMatrix = KelMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        sCXForm = KelCXForm{{1.0f, 1.0f, 1.0f, 1.0f}, {}};
        sMatrixCalls = 0;
        sCXFormCalls = 0;
        gKelFuncs.pfnLoadRenderingUnit = [](void*, int id) {
            return reinterpret_cast<void*>(kUnitBase + uintptr_t(id));
        };
        gKelFuncs.pfnFreeRenderingUnit = [](void*) {};
        gKelFuncs.pfnSetVertexMatrix = [](KelMatrix* m) {
            sMatrix = *m;
            ++sMatrixCalls;
        };
        gKelFuncs.pfnSetColourTransform = [](KelCXForm* t) {
            sCXForm = *t;
            ++sCXFormCalls;
        };
        gKelFuncs.pfnDrawRenderingUnit = [](void* unit, KelMaskRenderOperation op) {
            Record(std::to_string(reinterpret_cast<uintptr_t>(unit) - kUnitBase), op);
        };
    }
    static void Record(std::string what, KelMaskRenderOperation op)
    {
        if (op == KelMaskRenderOperation_Add) what += "+";
        if (op == KelMaskRenderOperation_Subtract) what += "-";
        sDraws.push_back({what, sMatrix, sCXForm.scale[0]});
    }
    // What was drawn, in order.
    static std::vector<std::string> Drawn()
    {
        std::vector<std::string> drawn;
        for (const RenderHostDraw& d : sDraws) drawn.push_back(d.what);
        return drawn;
    }
};

class KelRenderTest : public KelLinkTest {
protected:
    void SetUp() override
    {
        KelLinkTest::SetUp();
        RenderHost::Install();
        movie.version = '6';
    }

    // A new character of the movie; its index.
    int32_t Add(KelWriterCharacter character)
    {
        movie.characters.push_back(std::move(character));
        return int32_t(movie.characters.size() - 1);
    }
    int32_t AddShape(std::array<float, 4> bounds = {0.0f, 0.0f, 10.0f, 10.0f})
    {
        KelWriterCharacter shape = KelWriterCharacter::Of(KelCharacterType_Shape);
        shape.rBounds = bounds;
        return Add(shape);
    }
    // A placement that masks nothing, at (x, y).
    static KelWriterControl Place(int32_t depth, int32_t character, float x = 0.0f, float y = 0.0f)
    {
        KelWriterControl place = KelWriterControl::Place(depth, character);
        place.nClipDepth = -1;
        place.matrix.tx = x;
        place.matrix.ty = y;
        return place;
    }
    static KelWriterControl Named(KelWriterControl place, std::string name)
    {
        place.eFlags |= KelPlaceObjectFlag_Name;
        place.text = std::move(name);
        return place;
    }
    static KelWriterControl Mask(int32_t depth, int32_t character, int32_t clipDepth)
    {
        KelWriterControl place = Place(depth, character);
        place.nClipDepth = clipDepth;
        return place;
    }
    // The main timeline is one frame of these controls; movie is loaded
    // into level 0 and its first frame played.
    void Play(KelWriterFrame frame)
    {
        movie.characters[0].frames = {std::move(frame)};
        // The loader keeps a file per name: each movie gets its own.
        const std::string name = "render" + std::to_string(++m_plays);
        Offer(name, movie);
        KelLoadAnimation(name.c_str(), "_level0");
        KelUpdate(1);
        ASSERT_NE(Playing(0), nullptr);
    }
    // The instance at depth in list; null when none.
    static KelCIH* At(const KelDisplayList* list, int32_t depth)
    {
        for (KelCIH* h = list->GetFirst(); h != nullptr; h = h->pNext) {
            if (h->getDepth() == depth) return h;
        }
        return nullptr;
    }
    KelCIH* Root(int32_t depth) const { return At(levels[0]->getDisplayList(), depth); }
    std::vector<std::string> Render()
    {
        RenderHost::sDraws.clear();
        KelRender();
        return RenderHost::Drawn();
    }

    KelWriterMovie movie;

private:
    int m_plays = 0;
};
