// EVokShadow: the shadow instance of a person's drawable, made with it and
// deleted with it. Until the person drawables land this is its least
// stand-in: a static model that knows the person whose body it follows.
#pragma once

#include "target/game/level/EIStaticModel.h"

class cXPerson;

class EVokShadow : public EIStaticModel {
public:
    explicit EVokShadow(cXPerson* person) : m_pPerson(person) {}
    EVokShadow(const EVokShadow&) = delete;
    EVokShadow& operator=(const EVokShadow&) = delete;

    cXPerson* GetPerson() const { return m_pPerson; }

private:
    cXPerson* m_pPerson = nullptr;
};
