// IPoint and IRect: the simulator's integer point and rectangle, used by the
// route planner's space partition and filled from the tile types' raw values.
// A rectangle covers left <= x < right and top <= y < bottom. Note that the
// fields are {top, left, bottom, right} while Set takes (left, top, right,
// bottom).
#pragma once

#include <cstdint>

struct IPoint {
    int32_t x = 0;
    int32_t y = 0;

    IPoint() = default;
    IPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
};

struct IRect {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    void Set(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void Offset(int32_t dx, int32_t dy);
    // Grows by dx on the left and right and dy on the top and bottom;
    // negative values shrink.
    void Inflate(int32_t dx, int32_t dy);

    bool IsEmpty() const { return !(top < bottom && left < right); }
    bool PointIn(const IPoint& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    bool IsContained(const IRect& other) const
    {
        return top >= other.top && left >= other.left && bottom <= other.bottom && right <= other.right;
    }
    // This rectangle becomes the overlap of the two and the answer is true;
    // without an overlap (an empty rectangle inside the other has none), all
    // four bounds are 0 and the answer false.
    bool Intersect(const IRect& rect1, const IRect& rect2);
};
