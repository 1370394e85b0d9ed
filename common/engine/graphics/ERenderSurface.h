// ERenderSurface: a target drawing can go to instead of the screen, made and
// destroyed by the graphics manager from its definition. The base keeps the
// definition and the output rectangle windows draw to; the console class
// owns the pixels and fills the pure operations.
#pragma once

#include "common/base/core/EVec.h"
#include "common/base/core/TRect.h"

#include <cstdint>

class ETexture;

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
    // The default definition, but of size −1 × −1 until Create.
    ERenderSurface()
    {
        m_rsd.xsize = -1;
        m_rsd.ysize = -1;
    }
    virtual ~ERenderSurface() = default;
    ERenderSurface(const ERenderSurface&) = delete;
    ERenderSurface& operator=(const ERenderSurface&) = delete;

    // Copies the definition. True.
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
    virtual void SetBackgroundColor(const EVec3& color) = 0;
    virtual int32_t GetXSize() const { return m_rsd.xsize; }
    virtual int32_t GetYSize() const { return m_rsd.ysize; }
    virtual void SetFlags(uint32_t flags) { m_rsd.flags = flags; }
    virtual uint32_t GetFlags() const { return m_rsd.flags; }
    // The pixels, four bytes each (R, G, B, A), into out of xsize × ysize × 4 bytes.
    virtual void GetImageData(void* out) = 0;
    // False when the pair of pixel depths cannot be copied.
    virtual bool CopyToTexture(ETexture* texture) = 0;
    virtual ETexture* GetTexture() = 0;
    virtual void Select() = 0;

    const ERenderSurfaceDef& GetDef() const { return m_rsd; }

protected:
    ERenderSurfaceDef m_rsd;
};
