// FlashPiMenu: the player's interaction pie menu. Until the player tools
// land this is its least stand-in: an empty object the player record owns.
#pragma once

class FlashPiMenu {};
