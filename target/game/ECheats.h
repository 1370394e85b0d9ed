// ECheats: the tweakable table the hub owns. Until the table lands this is
// its least stand-in: its per-frame update, which does nothing but count.
#pragma once

#include <cstdint>

class ECheats {
public:
    void Update() const { ++m_Updates; }
    int32_t CountUpdates() const { return m_Updates; }

private:
    mutable int32_t m_Updates = 0;
};
