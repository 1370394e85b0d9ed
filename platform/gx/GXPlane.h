// A value interpolated across a triangle as a plane on the screen: its
// value at the first vertex and its steps per pixel, evaluated at a pixel's
// offset from that vertex always as a + dx * x + dy * y, so every path that
// draws a pixel gets the same float for it. Internal to platform/gx.
#pragma once

namespace gx_internal {

struct Plane {
    float a, dx, dy;  // value at the first vertex and its steps per pixel
    float At(float x, float y) const { return a + dx * x + dy * y; }
    // The same value at every pixel, up to the sign of a zero.
    bool Flat() const { return dx == 0.0f && dy == 0.0f; }
};

inline float Reciprocal(float v) { return v != 0.0f ? 1.0f / v : 0.0f; }

// A plane's reciprocal at a pixel, divided once for the primitive when the
// plane is flat: 2D draws have the same 1/w and q at every pixel.
struct ReciprocalPlane {
    Plane plane = {};
    bool flat = false;
    float once = 0.0f;
    float At(float x, float y) const { return flat ? once : Reciprocal(plane.At(x, y)); }
};

inline ReciprocalPlane ReciprocalOf(const Plane& p) { return {p, p.Flat(), Reciprocal(p.a)}; }

// A generated coordinate's planes of s/w and t/w, and the reciprocal of q/w.
struct CoordPlanes {
    Plane s = {}, t = {};
    ReciprocalPlane invQ;
};

}  // namespace gx_internal
