// EVoks3DHead: the 3-D head of a person that user-interface screens show,
// made by the person's drawable and deleted with it. Until the heads land
// this is its least stand-in: it knows its drawable, and the heads' shaders
// are up or not, which the hub's defaults and reset switch.
#pragma once

class EVok;

class EVoks3DHead {
public:
    explicit EVoks3DHead(EVok* vok = nullptr) : m_pVok(vok) {}
    EVoks3DHead(const EVoks3DHead&) = delete;
    EVoks3DHead& operator=(const EVoks3DHead&) = delete;

    EVok* GetVok() const { return m_pVok; }

    static void InitShaders() { s_bShadersUp = true; }
    static void ResetShaders() { s_bShadersUp = false; }
    static bool AreShadersUp() { return s_bShadersUp; }

private:
    EVok* m_pVok = nullptr;
    static inline bool s_bShadersUp = false;
};
