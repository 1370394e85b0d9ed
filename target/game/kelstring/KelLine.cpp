/*
 * Keeps a singly linked chain of words with a tail pointer, so appending needs no walk, while
 * removing or replacing a word first searches from the head for its predecessor. A word handed
 * back by UnlinkWord or ReplaceWord has its links cleared and belongs to the caller; the rest are
 * deleted with the line.
 */
#include "target/game/kelstring/KelLine.h"

#include "target/game/kelstring/KelWord.h"

KelLine::~KelLine()
{
    // The head moves on before the delete because the next pointer lives in the word being freed.
    while (KelWord* word = m_pWordList) {
        m_pWordList = word->m_pNext;
        delete word;
    }
}

void KelLine::AddWord(KelWord* word)
{
    if (!word) return;
    word->m_pNext = nullptr;
    word->m_pLine = this;
    if (m_pLastWord)
        m_pLastWord->m_pNext = word;
    else
        m_pWordList = word;
    m_pLastWord = word;
}

bool KelLine::FindPrevious(const KelWord* word, KelWord*& previous) const
{
    previous = nullptr;
    for (KelWord* w = m_pWordList; w; previous = w, w = w->m_pNext)
        if (w == word) return true;
    return false;
}

KelWord* KelLine::UnlinkWord(KelWord* word)
{
    KelWord* previous = nullptr;
    if (!word || !FindPrevious(word, previous)) return nullptr;
    (previous ? previous->m_pNext : m_pWordList) = word->m_pNext;
    // Removing the last word moves the tail to its predecessor, or to null if it was the only
    // word.
    if (m_pLastWord == word) m_pLastWord = previous;
    word->m_pNext = nullptr;
    word->m_pLine = nullptr;
    return word;
}

KelWord* KelLine::ReplaceWord(KelWord* old, KelWord* with)
{
    KelWord* previous = nullptr;
    if (!old || !with || !FindPrevious(old, previous)) return nullptr;
    (previous ? previous->m_pNext : m_pWordList) = with;
    with->m_pNext = old->m_pNext;
    with->m_pLine = this;
    if (m_pLastWord == old) m_pLastWord = with;
    old->m_pNext = nullptr;
    old->m_pLine = nullptr;
    return old;
}

void KelLine::Draw(ERC* rc, const EMat4* matrix, const EVec4* scale, const EVec4* translation) const
{
    for (KelWord* word = m_pWordList; word; word = word->m_pNext) word->Draw(rc, matrix, scale, translation);
}
