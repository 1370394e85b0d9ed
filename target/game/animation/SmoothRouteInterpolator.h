// SmoothRouteInterpolator: the curve a person walks along a route. Until
// route smoothing lands this is its least stand-in, only bound to its
// animator.
#pragma once

class SAnimator2;

class SmoothRouteInterpolator {
public:
    explicit SmoothRouteInterpolator(SAnimator2* animator) : m_pAnimator(animator) {}
    SAnimator2* m_pAnimator;
};
