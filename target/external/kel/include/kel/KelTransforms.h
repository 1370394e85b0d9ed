// The runtime's 2-D transform and colour transform, as the render walk
// composes them and the host's drawing slots receive them. A point (x, y)
// maps to (a*x + c*y + tx, b*x + d*y + ty); colour channels are indexed
// alpha, red, green, blue, and a translate of 1.0 adds full intensity.
#pragma once

struct KelMatrix {
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

struct KelCXForm {
    float scale[4];
    float translate[4];
};
