// The font every paragraph measures and draws its words with. The movie
// host points it at the game font when it takes that font and clears it at
// shut-down; without it paragraphs measure every word as empty and draw
// nothing. Application thread only, as all movie text is.
#pragma once

class ERFont;

inline ERFont* gpParagraphFont = nullptr;
