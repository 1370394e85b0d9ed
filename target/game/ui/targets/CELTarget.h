// CELTarget: the phone screen the family stage's closing show holds up.
// Until the phone screen lands this is its least stand-in: made with no
// arguments, loaded at once, deleted through its base.
#pragma once

class CELTarget {
public:
    CELTarget() = default;
    CELTarget(const CELTarget&) = delete;
    CELTarget& operator=(const CELTarget&) = delete;
    virtual ~CELTarget() = default;

    virtual bool IsLoaded() const { return true; }
};
