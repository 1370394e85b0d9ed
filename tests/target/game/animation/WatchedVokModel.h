// A person model that says when it is deleted, for the tests of who owns
// the models the drawables and the cache share.
#pragma once

#include "target/game/dov/VokModelMorvo.h"

class WatchedVokModel : public VokModelMorvo {
public:
    explicit WatchedVokModel(bool* deleted) : m_deleted(deleted) {}
    ~WatchedVokModel() override { *m_deleted = true; }

private:
    bool* m_deleted;
};
