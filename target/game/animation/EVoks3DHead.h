// EVoks3DHead: the 3-D head views of people. Until person drawables land
// this is its least stand-in: whether its shaders are up, which the hub's
// defaults and reset switch.
#pragma once

class EVoks3DHead {
public:
    static void InitShaders() { s_bShadersUp = true; }
    static void ResetShaders() { s_bShadersUp = false; }
    static bool AreShadersUp() { return s_bShadersUp; }

private:
    static inline bool s_bShadersUp = false;
};
