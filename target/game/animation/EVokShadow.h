// EVokShadow: the shadow instance of a person's drawable, made and deleted
// with it. It is posed by the person's animation controller, so it follows
// the animated body, and its shadow centres on the pelvis.
#pragma once

#include "target/game/level/EIStaticModel.h"

class cXPerson;

class EVokShadow : public EIStaticModel {
public:
    explicit EVokShadow(cXPerson* person) : m_pPerson(person) {}
    // The person goes first: the base's teardown must not reach it.
    ~EVokShadow() override { m_pPerson = nullptr; }
    EVokShadow(const EVokShadow&) = delete;
    EVokShadow& operator=(const EVokShadow&) = delete;

    cXPerson* GetPerson() const { return m_pPerson; }
    void DrawShadow(ELevelDrawData& dd) override;
    void GetShadowCenter(EVec3& center) const override;

private:
    cXPerson* m_pPerson = nullptr;
};
