// The rasteriser: clipping in homogeneous space against the view and a guard
// band around the screen, the viewport, culling and triangle, line and
// point coverage. Vertices snap to sixteenths of a pixel
// and coverage is decided in integers at pixel centres with the top-left
// rule, so a shared edge is drawn exactly once and runs are repeatable.
// Colours and fog depth are perspective-correct; depth is linear on screen.
#include "platform/gx/GXState.h"

#include "platform/gx/GXCapture.h"
#include "platform/gx/GXPlane.h"
#include "platform/gx/GXPrograms.h"
#include "platform/gx/GXSpan.h"
#include "platform/gx/GXTiles.h"

#include <algorithm>
#include <cmath>

using namespace gx_internal;

namespace {

constexpr int kSubBits = 4;
constexpr float kSub = float(1 << kSubBits);
constexpr float kGuard = 8192.0f;  // polygons are clipped to this many pixels each side of 0
constexpr float kMinW = 1.0e-5f;
constexpr uint32_t kMaxPolygon = 12;
constexpr uint32_t kSpanBatch = 64;

struct Polygon {
    ClipVertex v[kMaxPolygon];
    uint32_t n = 0;
};

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t)
{
    ClipVertex out;
    for (int i = 0; i < 4; ++i) out.clip[i] = a.clip[i] + (b.clip[i] - a.clip[i]) * t;
    for (int i = 0; i < 4; ++i) out.color[i] = a.color[i] + (b.color[i] - a.color[i]) * t;
    out.eyeDepth = a.eyeDepth + (b.eyeDepth - a.eyeDepth) * t;
    const uint32_t gens = GetState().numTexGens;
    for (uint32_t g = 0; g < gens; ++g) {
        for (int i = 0; i < 3; ++i) out.tex[g][i] = a.tex[g][i] + (b.tex[g][i] - a.tex[g][i]) * t;
    }
    return out;
}

// The guard band as bounds on x/w and y/w. A polygon reaching past it is
// cut along its own edges before the divide: pulling its far corners in
// instead turned its edges and lost a wedge of what it covers.
struct GuardBand {
    float lo[2], hi[2];
};

GuardBand GuardBandOf(const float* vp)
{
    // Screen = centre + scale * x/w on each axis; y runs down the screen.
    const float centre[2] = {vp[0] + vp[2] * 0.5f, vp[1] + vp[3] * 0.5f};
    const float scale[2] = {vp[2] * 0.5f, -vp[3] * 0.5f};
    GuardBand g;
    for (int axis = 0; axis < 2; ++axis) {
        if (scale[axis] == 0.0f) {
            g.lo[axis] = -INFINITY, g.hi[axis] = INFINITY;
            continue;
        }
        const float a = (-kGuard - centre[axis]) / scale[axis], b = (kGuard - centre[axis]) / scale[axis];
        g.lo[axis] = std::min(a, b), g.hi[axis] = std::max(a, b);
    }
    return g;
}

constexpr int kViewPlanes = 3;
constexpr int kAllPlanes = kViewPlanes + 4;

// Distances to the planes w >= kMinW, z >= -w (near) and z <= 0 (far), then
// to the guard band's four sides, which need w > 0 and so come after.
float PlaneDistance(const ClipVertex& v, int plane, const GuardBand& g)
{
    switch (plane) {
    case 0: return v.clip[3] - kMinW;
    case 1: return v.clip[2] + v.clip[3];
    case 2: return -v.clip[2];
    case 3: return v.clip[0] - g.lo[0] * v.clip[3];
    case 4: return g.hi[0] * v.clip[3] - v.clip[0];
    case 5: return v.clip[1] - g.lo[1] * v.clip[3];
    default: return g.hi[1] * v.clip[3] - v.clip[1];
    }
}

void ClipAgainst(Polygon& poly, int plane, const GuardBand& g)
{
    uint32_t inside = 0;
    for (uint32_t i = 0; i < poly.n; ++i) inside += PlaneDistance(poly.v[i], plane, g) >= 0.0f;
    if (inside == poly.n) return;
    Polygon out;
    for (uint32_t i = 0; i < poly.n; ++i) {
        const ClipVertex& a = poly.v[i];
        const ClipVertex& b = poly.v[(i + 1) % poly.n];
        const float da = PlaneDistance(a, plane, g);
        const float db = PlaneDistance(b, plane, g);
        if (da >= 0.0f && out.n < kMaxPolygon) out.v[out.n++] = a;
        if ((da >= 0.0f) != (db >= 0.0f) && out.n < kMaxPolygon) out.v[out.n++] = Lerp(a, b, da / (da - db));
    }
    poly = out;
}

// Whether no plane cuts the triangle: every corner on the inside of every
// plane, as ClipAgainst counts it (a NaN distance is outside).
bool WhollyInside(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const GuardBand& g)
{
    for (int plane = 0; plane < kAllPlanes; ++plane) {
        const bool inside = PlaneDistance(a, plane, g) >= 0.0f && PlaneDistance(b, plane, g) >= 0.0f &&
                            PlaneDistance(c, plane, g) >= 0.0f;
        if (!inside) return false;
    }
    return true;
}

ScreenVertex ToScreen(const ClipVertex& c)
{
    const State& st = GetState();
    const float* vp = st.viewport;
    const float invW = 1.0f / c.clip[3];
    ScreenVertex s;
    // Clipped polygons are within the guard band up to rounding; points and
    // lines are held to it here.
    s.x = std::clamp(vp[0] + vp[2] * 0.5f * (1.0f + c.clip[0] * invW), -kGuard, kGuard);
    s.y = std::clamp(vp[1] + vp[3] * 0.5f * (1.0f - c.clip[1] * invW), -kGuard, kGuard);
    s.depth = (vp[4] + (c.clip[2] * invW + 1.0f) * (vp[5] - vp[4])) * st.zScale + st.zOffset;
    s.invW = invW;
    for (int i = 0; i < 4; ++i) s.color[i] = c.color[i];
    s.eyeDepth = c.eyeDepth;
    for (uint32_t g = 0; g < GX_MAX_TEXCOORD; ++g) {
        for (int i = 0; i < 3; ++i) s.tex[g][i] = c.tex[g][i];
    }
    return s;
}

// The drawable rectangle: the scissor box within the embedded buffer and
// the rectangle being filled.
TileRect Bounds(const PixelState& st, const TileRect& clip)
{
    const uint32_t* sc = st.scissor;
    return {std::max(clip.x0, int32_t(std::min<uint32_t>(sc[0], GX_EFB_WIDTH))),
            std::max(clip.y0, int32_t(std::min<uint32_t>(sc[1], GX_EFB_HEIGHT))),
            std::min(clip.x1, int32_t(std::min<uint64_t>(uint64_t(sc[0]) + sc[2], GX_EFB_WIDTH))),
            std::min(clip.y1, int32_t(std::min<uint64_t>(uint64_t(sc[1]) + sc[3], GX_EFB_HEIGHT)))};
}

// The plane through the three vertices' values.
Plane MakePlane(const ScreenVertex* v, float v0, float v1, float v2)
{
    const float ex1 = v[1].x - v[0].x, ey1 = v[1].y - v[0].y;
    const float ex2 = v[2].x - v[0].x, ey2 = v[2].y - v[0].y;
    const float det = ex1 * ey2 - ex2 * ey1;
    const float d1 = v1 - v0, d2 = v2 - v0;
    return {v0, (d1 * ey2 - d2 * ey1) / det, (ex1 * d2 - ex2 * d1) / det};
}

// The perspective divide by the interpolated q (and with it 1/w) at a
// pixel and, for the footprint, its neighbours right and below.
FragmentTexCoord TexCoordAt(const CoordPlanes& p, float fx, float fy, bool footprint)
{
    auto at = [&p](float x, float y, float& s, float& t) {
        const float inv = p.invQ.At(x, y);
        s = p.s.At(x, y) * inv;
        t = p.t.At(x, y) * inv;
    };
    FragmentTexCoord tc;
    float sx, tx, sy, ty;
    at(fx, fy, tc.s, tc.t);
    if (!footprint) return tc;
    at(fx + 1.0f, fy, sx, tx);
    at(fx, fy + 1.0f, sy, ty);
    tc.dsdx = sx - tc.s, tc.dtdx = tx - tc.t;
    tc.dsdy = sy - tc.s, tc.dtdy = ty - tc.t;
    return tc;
}

// Snapped to sixteenths of a pixel; the value is already within the guard
// band, and a NaN from bad vertex data lands on 0.
int64_t Snap(float v) { return v == v ? int64_t(std::nearbyint(v * kSub)) : 0; }

// n = q * d + r with 0 <= r < d, for d > 0.
struct FloorQuotient {
    int64_t q, r;
};
FloorQuotient FloorDivide(int64_t n, int64_t d)
{
    int64_t q = n / d, r = n - q * d;
    if (r < 0) --q, r += d;
    return {q, r};
}

// The bound one edge sets on a row's covered pixels, counted from the
// row's first pixel: for an edge whose value grows along the row, the first
// pixel at or above zero, ceil(-e / step); for one whose value falls, the
// last, floor(e / -step); for one level with the row, whether e >= 0. Kept
// from row to row by its quotient and remainder rather than divided afresh
// for every row and edge, a 64-bit division being among the host's slowest
// instructions: a row moves the numerator by a fixed amount, whose quotient
// and remainder are worked out once.
struct EdgeBound {
    int64_t step;          // the edge's change per pixel along the row
    int64_t e, rowStep;    // for a level edge: its value and change per row
    FloorQuotient at = {}, move = {};
    int64_t divisor = 1;

    EdgeBound(int64_t e0, int64_t stepX, int64_t stepY) : step(stepX), e(e0), rowStep(stepY)
    {
        if (step == 0) return;
        // A rising edge's first pixel is the floor of (-e + step - 1) / step;
        // a falling edge's last is the floor of e / -step.
        divisor = step > 0 ? step : -step;
        at = FloorDivide(step > 0 ? -e0 + step - 1 : e0, divisor);
        move = FloorDivide(step > 0 ? -stepY : stepY, divisor);
    }
    void NextRow()
    {
        if (step == 0) {
            e += rowStep;
            return;
        }
        // Whether the remainder passes the divisor follows the edge's slope
        // from row to row, which a branch predicts badly.
        at.q += move.q, at.r += move.r;
        const int64_t over = at.r >= divisor;
        at.q += over, at.r -= divisor & -over;
    }
};

// The pixels [xa, xb) of a row whose three edge values, at xa and growing
// by their steps per pixel, are all at or above zero: solved in integers,
// so the span holds exactly the pixels a test of each would pass. A bound
// of a rising edge whose value is already at or above zero is at most 0,
// and one of a falling edge whose value is below zero is below 0, so each
// bound applies without a test of its sign.
[[gnu::always_inline]] inline void CoveredSpan(const EdgeBound edges[3], int32_t& xa, int32_t& xb)
{
    int64_t lo = 0, hi = int64_t(xb) - xa - 1;
    for (int i = 0; i < 3; ++i) {
        const EdgeBound& edge = edges[i];
        if (edge.step == 0) {
            if (edge.e < 0) hi = -1;
        } else if (edge.step > 0) {
            lo = std::max(lo, edge.at.q);
        } else {
            hi = std::min(hi, edge.at.q);
        }
    }
    if (lo > hi) {
        xb = xa;
        return;
    }
    xb = xa + int32_t(hi) + 1;
    xa += int32_t(lo);
}

// The snapped corners of a triangle, turned so that its area is positive;
// false for one of no area.
bool Snapped(ScreenVertex v[3], int64_t X[3], int64_t Y[3])
{
    for (int i = 0; i < 3; ++i) X[i] = Snap(v[i].x), Y[i] = Snap(v[i].y);
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    return true;
}

// The pixels a snapped triangle's corners span, within `bounds`.
TileRect PixelBounds(const int64_t X[3], const int64_t Y[3], const TileRect& bounds)
{
    const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    return {std::max<int32_t>(bounds.x0, int32_t(minX >> kSubBits)),
            std::max<int32_t>(bounds.y0, int32_t(minY >> kSubBits)),
            std::min<int32_t>(bounds.x1, int32_t((maxX >> kSubBits) + 1)),
            std::min<int32_t>(bounds.y1, int32_t((maxY >> kSubBits) + 1))};
}

// The span shader of the colour alone, for a primitive whose every fragment
// comes out of the stages as one known colour.
constexpr SpanShader kKnownColor = {true, 0, 0, 0, 0, 0, true};

// Planes that give the known colour at every pixel, exactly: the colour's
// whole numbers, times a w of one.
SpanPlanes KnownColorPlanes(const ScreenVertex& first, const Plane& depth, const KnownSource& source)
{
    SpanPlanes planes;
    planes.shader = &kKnownColor;
    planes.originX = first.x, planes.originY = first.y;
    planes.depth = depth;
    planes.w = ReciprocalOf({1.0f, 0.0f, 0.0f});
    for (int c = 0; c < 4; ++c) planes.color[c] = {float(source.color[c]), 0.0f, 0.0f};
    return planes;
}

// A triangle already snapped and turned by Snapped, over the pixels of `box`
// (its PixelBounds within the clip), which holds at least one.
void FillSnapped(const PixelProgram& prog, const ScreenVertex v[3], const int64_t X[3], const int64_t Y[3],
                 const TileRect& box, FillCounts& counts)
{
    const int32_t x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;

    // Edge i runs opposite vertex i. Inside is E >= 0; on an edge only the
    // top and left edges own their pixels.
    const int64_t px = (int64_t(x0) << kSubBits) + (1 << (kSubBits - 1));
    const int64_t py = (int64_t(y0) << kSubBits) + (1 << (kSubBits - 1));
    const auto edge = [&](int i) {
        const int a = (i + 1) % 3, b = (i + 2) % 3;
        const int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        return EdgeBound(dx * (py - Y[a]) - dy * (px - X[a]) - (topLeft ? 0 : 1), -dy << kSubBits, dx << kSubBits);
    };
    EdgeBound edges[3] = {edge(0), edge(1), edge(2)};

    const Plane invW = MakePlane(v, v[0].invW, v[1].invW, v[2].invW);
    const Plane depth = MakePlane(v, v[0].depth, v[1].depth, v[2].depth);
    Plane color[4];
    for (int c = 0; c < 4; ++c) {
        color[c] = MakePlane(v, v[0].color[c] * v[0].invW, v[1].color[c] * v[1].invW, v[2].color[c] * v[2].invW);
    }
    // Only the coordinates a stage reads are worth their divisions.
    const uint32_t gens = prog.texGens;
    auto coordPlanes = [&v](uint32_t g) {
        Plane p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = MakePlane(v, v[0].tex[g][i] * v[0].invW, v[1].tex[g][i] * v[1].invW, v[2].tex[g][i] * v[2].invW);
        }
        return CoordPlanes{p[0], p[1], ReciprocalOf(p[2])};
    };
    CoordPlanes tex[GX_MAX_TEXCOORD];
    for (uint32_t g = 0; g < gens; ++g) tex[g] = coordPlanes(g);
    const ReciprocalPlane perspectiveW = ReciprocalOf(invW);
    // With no texture read and a colour that is the same at every pixel, the
    // stages give every fragment the same output, worked out at the first;
    // output that no pixel keeps is not worked out at all.
    const bool flat = prog.texGens == 0 && invW.Flat() && color[0].Flat() && color[1].Flat() && color[2].Flat() &&
                      color[3].Flat();
    const bool shadeOnce = flat || prog.sourceDiscarded;
    SpanPlanes span;
    if (prog.span.active) {
        span.shader = &prog.span;
        span.originX = v[0].x, span.originY = v[0].y;
        span.depth = depth, span.w = perspectiveW;
        std::copy(std::begin(color), std::end(color), span.color);
        if ((prog.span.fromTex | prog.span.fromProduct) != 0) span.tex = tex[prog.stage[prog.span.texStage].coord];
    }
    uint64_t covered = 0;
    // Rows for the span shader go to it together.
    SpanRow rows[kSpanBatch];
    uint32_t batched = 0;
    const auto shadeSpan = [&](int32_t y, int32_t xa, int32_t xb) {
        counts.spanPixels += uint64_t(xb - xa);
        rows[batched++] = {y, xa, xb};
        if (batched == kSpanBatch) ShadeSpans(prog, span, rows, batched), batched = 0;
    };
    // The covered pixels of the next row, [xa, xb).
    const auto nextRow = [&edges, x0, x1](int32_t& xa, int32_t& xb) {
        xa = x0, xb = x1;
        CoveredSpan(edges, xa, xb);
        edges[0].NextRow(), edges[1].NextRow(), edges[2].NextRow();
    };
    // Most triangles of a game frame go to the span shader whole.
    if (prog.span.active && !shadeOnce) {
        for (int32_t y = y0; y < y1; ++y) {
            int32_t xa, xb;
            nextRow(xa, xb);
            if (xa >= xb) continue;
            covered += uint64_t(xb - xa);
            shadeSpan(y, xa, xb);
        }
        if (batched > 0) ShadeSpans(prog, span, rows, batched);
        counts.covered += covered;
        return;
    }
    const PixelState& st = prog.pixel;
    const bool fog = st.fogType != GX_FOG_NONE;
    Fragment f;
    auto interpolate = [&](float fx, float fy) {
        const float w = perspectiveW.At(fx, fy);
        for (int c = 0; c < 4; ++c) f.color[c] = color[c].At(fx, fy) * w;
        f.depth = depth.At(fx, fy);
        f.eyeDepth = fog ? w : 0.0f;
        for (uint32_t g = 0; g < gens; ++g) f.tex[g] = TexCoordAt(tex[g], fx, fy, prog.footprint);
    };
    bool known = false;
    bool unchanged = false;  // the known write leaves every pixel as it is
    bool knownSpans = false;
    KnownSource source;
    for (int32_t y = y0; y < y1; ++y) {
        int32_t xa, xb;
        nextRow(xa, xb);
        if (xa >= xb) continue;
        covered += uint64_t(xb - xa);
        if (unchanged) continue;
        const float fy = float(y) + 0.5f - v[0].y;
        int32_t x = xa;
        if (!known && shadeOnce) {
            const float fx = float(x) + 0.5f - v[0].x;
            interpolate(fx, fy);
            source = KnowSource(prog, f), known = true;
            unchanged = source.masked && !WritesAnything(st, source);
            if (unchanged) continue;
            // A known colour that still blends with each pixel, and that
            // the alpha test keeps, is written as the span shaders write any
            // other, from planes of that colour.
            knownSpans = SpanShadingEnabled() && !source.masked && source.alphaPasses &&
                         source.writer.kind != PixelWrite::kGeneral;
            if (knownSpans) span = KnownColorPlanes(v[0], depth, source);
            WriteFragment(st, x, y, f.depth, f.eyeDepth, source);
            ++x;
        }
        if (known) {
            // A depth that is the same everywhere with a write that needs
            // nothing of the source per pixel fills the span as a run.
            if (source.masked && depth.Flat()) {
                WriteKnownSpan(st, y, x, xb, depth.a, source);
                continue;
            }
            if (knownSpans) {
                shadeSpan(y, x, xb);
                continue;
            }
            for (; x < xb; ++x) {
                const float fx = float(x) + 0.5f - v[0].x;
                WriteFragment(st, x, y, depth.At(fx, fy), fog ? perspectiveW.At(fx, fy) : 0.0f, source);
            }
            continue;
        }
        for (; x < xb; ++x) {
            const float fx = float(x) + 0.5f - v[0].x;
            // A fragment the depth test will drop is not interpolated.
            if (!DepthMayPass(st, x, y, depth.At(fx, fy))) continue;
            interpolate(fx, fy);
            ShadeFragment(prog, x, y, f);
        }
    }
    if (batched > 0) ShadeSpans(prog, span, rows, batched);
    counts.covered += covered;
}

void FillTriangle(const PixelProgram& prog, const ScreenVertex* corners, const TileRect& clip, FillCounts& counts)
{
    ScreenVertex v[3] = {corners[0], corners[1], corners[2]};
    int64_t X[3], Y[3];
    if (!Snapped(v, X, Y)) return;
    const TileRect box = PixelBounds(X, Y, Bounds(prog.pixel, clip));
    if (box.x0 < box.x1 && box.y0 < box.y1) FillSnapped(prog, v, X, Y, box, counts);
}

// Twice the signed screen area: positive when the vertices run clockwise
// as seen on the screen, which is the front.
float ScreenArea(const ScreenVertex* v, uint32_t n)
{
    float area = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const ScreenVertex& a = v[i];
        const ScreenVertex& b = v[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

// A primitive's screen vertices go to the bins, or with one raster thread
// straight into the buffer.
void Emit(BinnedKind kind, const PixelProgram& prog, const ScreenVertex* v, const TileRect& bounds)
{
    if (Binning()) return Bin(kind, prog, v, bounds);
    FillCounts counts;
    FillPrimitive(kind, prog, v, kWholeBuffer, counts);
    CountFill(counts);
}

void DrawTriangle(const PixelProgram& prog, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
{
    const uint8_t cull = GetState().cullMode;
    if (cull == GX_CULL_ALL) return;
    const GuardBand guard = GuardBandOf(GetState().viewport);
    ScreenVertex s[kMaxPolygon];
    uint32_t n = 3;
    // Most triangles lie wholly inside, where clipping would leave them as
    // they are.
    if (WhollyInside(a, b, c, guard)) {
        s[0] = ToScreen(a), s[1] = ToScreen(b), s[2] = ToScreen(c);
    } else {
        Polygon poly;
        poly.v[0] = a, poly.v[1] = b, poly.v[2] = c;
        poly.n = 3;
        for (int plane = 0; plane < kAllPlanes && poly.n >= 3; ++plane) ClipAgainst(poly, plane, guard);
        if (poly.n < 3) return;
        n = poly.n;
        for (uint32_t i = 0; i < n; ++i) s[i] = ToScreen(poly.v[i]);
    }
    const float area = ScreenArea(s, n);
    if ((cull == GX_CULL_BACK && area < 0.0f) || (cull == GX_CULL_FRONT && area > 0.0f)) return;
    const TileRect scissor = Bounds(prog.pixel, kWholeBuffer);
    const bool binning = Binning();
    for (uint32_t i = 1; i + 1 < n; ++i) {
        // A lone triangle is snapped and turned where it stands; a fan's
        // triangles are copied out, as turning one would move the corners
        // the next shares.
        ScreenVertex fan[3];
        ScreenVertex* tri = s;
        if (n > 3) fan[0] = s[0], fan[1] = s[i], fan[2] = s[i + 1], tri = fan;
        int64_t X[3], Y[3];
        if (!Snapped(tri, X, Y)) continue;
        const TileRect box = PixelBounds(X, Y, scissor);
        if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;
        if (binning) {
            Bin(BinnedKind::kTriangle, prog, tri, box);
            continue;
        }
        // With one raster thread the corners are filled as snapped here,
        // the clip being the whole buffer the box was cut to.
        FillCounts counts;
        FillSnapped(prog, tri, X, Y, box, counts);
        CountFill(counts);
    }
}

// A fragment of a point or line: values blended on screen, the texture's
// finest level.
Fragment PointFragment(const ScreenVertex& a, const ScreenVertex& b, float t)
{
    Fragment f;
    for (int c = 0; c < 4; ++c) f.color[c] = a.color[c] + (b.color[c] - a.color[c]) * t;
    f.depth = a.depth + (b.depth - a.depth) * t;
    f.eyeDepth = a.eyeDepth + (b.eyeDepth - a.eyeDepth) * t;
    for (uint32_t g = 0; g < GX_MAX_TEXCOORD; ++g) {
        const float q = a.tex[g][2] + (b.tex[g][2] - a.tex[g][2]) * t;
        const float inv = q != 0.0f ? 1.0f / q : 0.0f;
        f.tex[g].s = (a.tex[g][0] + (b.tex[g][0] - a.tex[g][0]) * t) * inv;
        f.tex[g].t = (a.tex[g][1] + (b.tex[g][1] - a.tex[g][1]) * t) * inv;
    }
    return f;
}

bool Visible(const ClipVertex& v)
{
    const GuardBand none = {};
    for (int plane = 0; plane < kViewPlanes; ++plane) {
        if (PlaneDistance(v, plane, none) < 0.0f) return false;
    }
    return true;
}

bool Inside(const TileRect& r, int32_t x, int32_t y) { return x >= r.x0 && y >= r.y0 && x < r.x1 && y < r.y1; }

void FillPoint(const PixelProgram& prog, const ScreenVertex& s, const TileRect& clip)
{
    const int32_t x = int32_t(std::floor(s.x)), y = int32_t(std::floor(s.y));
    if (Inside(Bounds(prog.pixel, clip), x, y)) ShadeFragment(prog, x, y, PointFragment(s, s, 0.0f));
}

// One pixel wide, stepping along the longer axis.
void FillLine(const PixelProgram& prog, const ScreenVertex& s0, const ScreenVertex& s1, const TileRect& clip)
{
    const float dx = s1.x - s0.x, dy = s1.y - s0.y;
    const int32_t steps = int32_t(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    const TileRect bounds = Bounds(prog.pixel, clip);
    for (int32_t i = 0; i < steps; ++i) {
        const float t = (float(i) + 0.5f) / float(steps);
        const int32_t x = int32_t(std::floor(s0.x + dx * t)), y = int32_t(std::floor(s0.y + dy * t));
        if (Inside(bounds, x, y)) ShadeFragment(prog, x, y, PointFragment(s0, s1, t));
    }
}

// The pixels a point or line may touch: within the guard band, so the
// conversions stay in range.
TileRect ReachOf(const ScreenVertex* v, uint32_t n, const TileRect& scissor)
{
    float lo[2] = {v[0].x, v[0].y}, hi[2] = {v[0].x, v[0].y};
    for (uint32_t i = 1; i < n; ++i) {
        lo[0] = std::min(lo[0], v[i].x), lo[1] = std::min(lo[1], v[i].y);
        hi[0] = std::max(hi[0], v[i].x), hi[1] = std::max(hi[1], v[i].y);
    }
    return {std::max(scissor.x0, int32_t(std::floor(lo[0])) - 1), std::max(scissor.y0, int32_t(std::floor(lo[1])) - 1),
            std::min(scissor.x1, int32_t(std::floor(hi[0])) + 2), std::min(scissor.y1, int32_t(std::floor(hi[1])) + 2)};
}

void DrawPoint(const PixelProgram& prog, const ClipVertex& c)
{
    if (!Visible(c)) return;
    const ScreenVertex s = ToScreen(c);
    Emit(BinnedKind::kPoint, prog, &s, ReachOf(&s, 1, Bounds(prog.pixel, kWholeBuffer)));
}

void DrawLine(const PixelProgram& prog, const ClipVertex& a, const ClipVertex& b)
{
    if (!Visible(a) || !Visible(b)) return;
    const ScreenVertex s[2] = {ToScreen(a), ToScreen(b)};
    Emit(BinnedKind::kLine, prog, s, ReachOf(s, 2, Bounds(prog.pixel, kWholeBuffer)));
}

void DrawPrimitiveWith(const PixelProgram& prog, uint32_t prim, const ClipVertex* v, uint32_t n)
{
    switch (prim) {
    case GX_QUADS:
        for (uint32_t i = 0; i + 3 < n; i += 4) {
            DrawTriangle(prog, v[i], v[i + 1], v[i + 2]);
            DrawTriangle(prog, v[i], v[i + 2], v[i + 3]);
        }
        break;
    case GX_TRIANGLES:
        for (uint32_t i = 0; i + 2 < n; i += 3) DrawTriangle(prog, v[i], v[i + 1], v[i + 2]);
        break;
    case GX_TRIANGLESTRIP:
        for (uint32_t i = 0; i + 2 < n; ++i) {
            if (i & 1) DrawTriangle(prog, v[i + 1], v[i], v[i + 2]);
            else DrawTriangle(prog, v[i], v[i + 1], v[i + 2]);
        }
        break;
    case GX_TRIANGLEFAN:
        for (uint32_t i = 1; i + 1 < n; ++i) DrawTriangle(prog, v[0], v[i], v[i + 1]);
        break;
    case GX_LINES:
        for (uint32_t i = 0; i + 1 < n; i += 2) DrawLine(prog, v[i], v[i + 1]);
        break;
    case GX_LINESTRIP:
        for (uint32_t i = 0; i + 1 < n; ++i) DrawLine(prog, v[i], v[i + 1]);
        break;
    case GX_POINTS:
        for (uint32_t i = 0; i < n; ++i) DrawPoint(prog, v[i]);
        break;
    default:
        break;
    }
}

}  // namespace

void gx_internal::FillPrimitive(BinnedKind kind, const PixelProgram& prog, const ScreenVertex* v, const TileRect& clip,
                                FillCounts& counts)
{
    switch (kind) {
    case BinnedKind::kTriangle: return FillTriangle(prog, v, clip, counts);
    case BinnedKind::kLine: return FillLine(prog, v[0], v[1], clip);
    case BinnedKind::kPoint: return FillPoint(prog, v[0], clip);
    case BinnedKind::kDisplayCopy: return;  // no primitive: the tiles copy their rows themselves
    }
}

void gx_internal::DrawPrimitive(uint32_t prim, const ClipVertex* v, uint32_t n)
{
    CaptureDraw(prim, v, n);
    if (Binning()) MakeRoom();
    DrawPrimitiveWith(ProgramFor(GetState()), prim, v, n);
}
