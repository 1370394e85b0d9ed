// PiecewiseFn: a piecewise-linear function over a bounded, x-sorted list of
// points, authored as text such as "(-100;-100)(0;20)(100;100)". It owns its
// point and reciprocal arrays. Scoring evaluates these for every candidate
// interaction, so GetValue neither allocates nor divides: the reciprocals of
// the x steps are kept up to date as points are added.
#pragma once

#include <cstdint>

struct PiecewisePt {
    float fX = 0.0f;
    float fY = 0.0f;
};

class PiecewiseFn {
public:
    PiecewiseFn() = default;
    ~PiecewiseFn();
    PiecewiseFn(const PiecewiseFn&) = delete;
    PiecewiseFn& operator=(const PiecewiseFn&) = delete;

    // Drops every point and the arrays; n > 0 gives room for n points.
    void SetMaxPoints(int32_t n);
    // Drops the points, keeping the room for them.
    void Reset() { fNumPoints = 0; }
    // Keeps x order; a point whose x is already there, or one past the
    // capacity, is dropped.
    void AddPoint(const PiecewisePt& p);
    // Adds every "(x;y)" group of the text, as integers; anything else is
    // ignored, and so is a group of 256 characters or more.
    void AddPointsFromText(const char* text);
    // 0 without points; the end points' y beyond either end.
    float GetValue(float x) const;
    void UpdateReciprocals();

    int32_t GetNumPoints() const { return fNumPoints; }
    int32_t GetMaxPoints() const { return fMaxPoints; }
    const PiecewisePt& GetPoint(int32_t i) const { return fPoints[i]; }

private:
    PiecewisePt* fPoints = nullptr;
    float* fReciprocals = nullptr;
    int32_t fNumPoints = 0;
    int32_t fMaxPoints = 0;
};
