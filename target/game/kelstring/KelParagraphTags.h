// The markup of paragraph text: tags turned into formats of the word after
// them, or into button icons, on the line of words the layout holds before
// wrapping. A tag that is not recognised, whose length does not match, or
// that needs a word after it and has none stays as literal text.
#pragma once

class KelLine;
class KelParagraph;

void ApplyParagraphTags(const KelParagraph& paragraph, KelLine& words);
