// A person's live head on our rasteriser: a demo man (his body-part models
// in everyday clothes on the demo adult skeleton, standing still at the
// origin) with his drawable, the head border's shader among the demo
// pictures, and a frame drawn twice,
// since a window's first selection takes its scissor before it has an
// output rectangle, so a head's first frame shows nothing; the picture is
// of the second. The drawable's model and person are the world's.
#pragma once

#include "common/engine/graphics/EACTrack.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/EVoks3DHead.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/cXPerson.h"
#include "tests/target/game/animation/PersonPictureWorld.h"

#include <functional>
#include <memory>
#include <string>

class HeadPictureWorld : public PersonPictureWorld {
protected:
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        AddWhiteShader(entries, "head_border", EVoks3DHead::kHeadBorderShaderId);
    }

    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        m_person = std::make_unique<cXPerson>(nullptr, nullptr);
        m_person->SetNeighbor(&m_neighbor);
        m_model = std::make_unique<VokModelMorvo>();
        DressDemoPerson(*m_model, m_man, true);
        m_vok = new EVok;
        m_vok->m_pPerson = m_person.get();
        m_vok->m_pVokModel = m_model.get();
        EMat4 at;
        m_vok->SetOrient(at.Id());
        EAnimController& ac = *m_vok->GetAnimController();
        ac.SetModelScaler(1.0f / demo_people::kModelUnits);
        ac.Init(demo_people::kAdultCharacterId, E_AC_VOK_TYPE, 0);
        ac.SetTrackAnim(E_AC_IDLE_TRACK, kAdultStillClipId, -1, -1.0f, nullptr);
        EVoks3DHead::InitShaders();
    }
    void TearDown() override
    {
        EVoks3DHead::ResetShaders();
        m_vok->m_pVokModel = nullptr;
        m_vok->m_pPerson = nullptr;
        m_vok->GetAnimController()->Shutdown();
        delete m_vok;
        m_model.reset();
        GetULMGlobals()->m_pCameraDirector = nullptr;
        GetULMGlobals()->_pSelectedVok = nullptr;
        m_person.reset();
        PersonPictureWorld::TearDown();
    }

    PngImage DrawTwice(const std::string& name, const std::function<void(ViewRecordingRC*)>& draw, ViewRecordingRC& rc)
    {
        ViewRecordingRC first;
        DrawFrame(name + "-first", draw, first);
        return DrawFrame(name, draw, rc);
    }

    DovVokDescription m_man{true};
    Neighbor m_neighbor;
    std::unique_ptr<cXPerson> m_person;
    std::unique_ptr<VokModelMorvo> m_model;
    EVok* m_vok = nullptr;
};
