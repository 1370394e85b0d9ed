// KelLine: one line of a paragraph, its words in order. The line owns its
// words and the paragraph its lines; the layout also keeps the words it has
// not placed yet on a line of its own.
#pragma once

class ERC;
class KelParagraph;
class KelWord;
struct EMat4;
struct EVec4;

class KelLine {
public:
    KelLine() = default;
    virtual ~KelLine();
    KelLine(const KelLine&) = delete;
    KelLine& operator=(const KelLine&) = delete;

    // Appends a word the line then owns.
    void AddWord(KelWord* word);
    // The word, taken off the line and handed back; null when it is not on it.
    KelWord* UnlinkWord(KelWord* word);
    // Puts with in old's place and hands old back; null (nothing changed)
    // when old is not on the line.
    KelWord* ReplaceWord(KelWord* old, KelWord* with);
    void Draw(ERC* rc, const EMat4* matrix, const EVec4* scale, const EVec4* translation) const;

    KelLine* m_pNext = nullptr;
    KelWord* m_pWordList = nullptr;
    KelParagraph* m_pParagraph = nullptr;

private:
    // The word before word on the line, null for the first; false when word
    // is not on the line.
    bool FindPrevious(const KelWord* word, KelWord*& previous) const;

    KelWord* m_pLastWord = nullptr;
};
