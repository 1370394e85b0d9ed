// The runtime's per-update scratch stack hooks, which the update brackets
// its work with. Values here always live in the pools, so there is no
// scratch stack: the hooks do nothing and it is never active.
#pragma once

class KelFastStack {
public:
    static void Begin() {}
    static void End() {}
    static bool IsActive() { return false; }
};
