// The game's sound mode: what plays (menu, build or creation music, the load
// sample, the lot's ambient score) and whether object sounds are placed
// round the listener. The sound mode manager keeps it; the facade and the
// game flow ask for changes.
#pragma once

namespace snd {

enum eMode : int {
    kNoMode = 0,
    kLive = 1,
    kFrontEnd = 2,
    kLoad = 3,
    kDov = 4,  // character creation
    kDiskOpen = 5,
    kBuildBuy = 6,
};

}  // namespace snd
