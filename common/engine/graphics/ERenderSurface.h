// ERenderSurface: a target drawing can go to instead of the screen, made by
// the graphics manager from its definition. Here, the definition and the
// output rectangle windows draw to; the device operations join with the
// render surfaces themselves.
#pragma once

#include "common/base/core/EVec.h"
#include "common/base/core/TRect.h"

#include <cstdint>

struct ERenderSurfaceDef {
    int32_t xsize = 64;
    int32_t ysize = 64;
    uint32_t flags = 3;
    EVec3 bgColor{0.0f};
    int32_t format = 1;
    int32_t zformat = 1;
};

class ERenderSurface {
public:
    ERenderSurface()
    {
        m_rsd.xsize = -1;
        m_rsd.ysize = -1;
    }
    virtual ~ERenderSurface() = default;
    ERenderSurface(const ERenderSurface&) = delete;
    ERenderSurface& operator=(const ERenderSurface&) = delete;

    virtual bool Create(const ERenderSurfaceDef& def)
    {
        m_rsd = def;
        return true;
    }
    // (0, 0, xsize − 1, ysize − 1): the last pixel, not one past it.
    virtual void GetOutputRect(TRect<float>& rect) const
    {
        rect = TRect<float>(0.0f, 0.0f, float(m_rsd.xsize - 1), float(m_rsd.ysize - 1));
    }
    virtual int32_t GetXSize() const { return m_rsd.xsize; }
    virtual int32_t GetYSize() const { return m_rsd.ysize; }
    virtual void SetFlags(uint32_t flags) { m_rsd.flags = flags; }
    virtual uint32_t GetFlags() const { return m_rsd.flags; }

protected:
    ERenderSurfaceDef m_rsd;
};
