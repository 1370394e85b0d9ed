// IKData: one limb's inverse kinematics (an arm or a leg, left or right).
// Until limb IK lands this is its least stand-in: it keeps its kind and the
// three skeleton nodes of its chain, and whether a note switched it on.
#pragma once

class IKData {
public:
    IKData(bool arm, bool left) : m_bArm(arm), m_bLeft(left) {}
    void Init(unsigned a, unsigned b, unsigned c)
    {
        m_Nodes[0] = a;
        m_Nodes[1] = b;
        m_Nodes[2] = c;
    }
    void SetEnableIK(bool on) { m_bEnabled = on; }
    bool GetEnableIK() const { return m_bEnabled; }
    bool m_bArm;
    bool m_bEnabled = false;
    bool m_bLeft;
    unsigned m_Nodes[3] = {0, 0, 0};
};
