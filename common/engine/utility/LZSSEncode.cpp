// The encoder: one binary search tree per first byte over the strings of the
// window finds, for each position, the longest earlier match. Insertion order,
// tie rules and the group layout decide the bytes of a stored stream, so none
// of them may change.
//
// Among matches of equal length the stream names the one nearest its tree's
// root. Deleting a node with two children lifts its predecessor into its
// place, so that node need not be the oldest or the newest of them: no chain
// of earlier positions, however searched, names it without the tree's shape,
// which is why the trees stay even where a chain would find the length sooner.
//
// The trees never hold two equal strings (a string equal to a node takes its
// place), so when a whole-length match exists it is the one answer the walk
// could give. A string that took the place of node q is followed by one
// sharing 17 bytes with node q + 1's, so when that node is still in a tree and
// the last bytes agree, the new string takes its place without the walk. Runs,
// repeated records and text, most of a save image, take that path: a copied
// stretch is found whole once, by the walk, and every position after it by
// one byte's test.
#include "common/engine/utility/LZSSCompressor.h"
#include "common/base/core/ByteOrder.h"
#include "common/engine/utility/LZSSWork.h"

#include <bit>
#include <cstring>

namespace {

using namespace lzss;

constexpr int kTreeRoots = 256;
// A node's two children sit side by side, left then right, so the walk's turn
// is an index rather than a choice of array, and beside them the node's
// string bytes 1 to 4 as a big-endian word: a walk step loads its children
// and what it compares in one word, and reaches into the string itself only
// when those four bytes agree. The prefix is taken as the node is inserted:
// no window byte under a node's string is written while the node is in a
// tree, so the string stays as it was. Nodes N + 1 + c are the roots, whose
// prefix nothing reads.
struct TreeNode {
    uint16_t son[2];
    uint32_t prefix;
};
constexpr int kNodeCount = N + 1 + kTreeRoots;
constexpr int kDadSize = N + 1;

class LZSSEncoder {
public:
    LZSSEncoder(const void* source, int32_t sourceLength, void* destination, int32_t destinationCapacity)
        : m_in(source, sourceLength),
          m_out(destination, destinationCapacity),
          m_source(static_cast<const uint8_t*>(source)),
          m_sourceLength(source && sourceLength > 0 ? sourceLength : 0)
    {
    }
    ~LZSSEncoder()
    {
        FreeWork(dad);
        FreeWork(node);
        FreeWork(text_buf);
    }
    LZSSEncoder(const LZSSEncoder&) = delete;
    LZSSEncoder& operator=(const LZSSEncoder&) = delete;

    bool Allocate();
    int32_t Run();

private:
    void InitState();
    void InsertNode(int r, const uint8_t* inSource);
    template <typename StringOf>
    [[gnu::always_inline]] void Walk(int r, const uint8_t* key, StringOf stringOf);
    [[gnu::noinline]] void WalkWindow(int r, const uint8_t* key);
    void DeleteNode(int p);
    void ReplaceChild(int parent, int from, int to);
    void TakePlace(int p, int r);

    InputCursor m_in;
    OutputCursor m_out;
    const uint8_t* m_source;
    int32_t m_sourceLength;
    uint8_t* text_buf = nullptr;
    TreeNode* node = nullptr;
    uint16_t* dad = nullptr;
    int match_position = 0;
    int match_length = 0;
    int32_t codesize = 0;
};

bool LZSSEncoder::Allocate()
{
    text_buf = static_cast<uint8_t*>(AllocWork(kTextBufSize));
    node = static_cast<TreeNode*>(AllocWork(kNodeCount * sizeof(TreeNode)));
    dad = static_cast<uint16_t*>(AllocWork(kDadSize * sizeof(uint16_t)));
    return text_buf && node && dad;
}

void LZSSEncoder::InitState()
{
    // The whole window, lookahead and mirror included, starts as zeros: a short
    // source leaves part of the lookahead unwritten, and whatever sat there would
    // steer the match search, so the output would depend on leftover memory.
    std::memset(text_buf, 0, kTextBufSize);
    // Only the roots and the parents are read before being written; the rest
    // is set too so no run sees stale memory.
    for (int i = 0; i < kNodeCount; ++i) node[i] = TreeNode{{NIL, NIL}, 0};
    for (int i = 0; i < kDadSize; ++i) dad[i] = NIL;
}

// A window string after its first byte (which picks the tree), as two
// big-endian words for bytes 1 to 16, which order as their bytes do, and byte
// 17 alone, so nothing past the string is read.
struct StringTail {
    uint64_t first;
    uint64_t second;
    uint32_t last;

    explicit StringTail(const uint8_t* s) : first(LoadBE64(s + 1)), second(LoadBE64(s + 9)), last(s[F - 1]) {}
};

// How many leading bytes of the key and a node's string agree, counted as the
// first is known equal (F when all do), and through cmp whether the key sorts
// after the node (> 0) or before it: the first differing byte decides both.
// Inlined into the walk, whose every step calls it.
[[gnu::always_inline]] inline int MatchLength(const StringTail& key, const uint8_t* node, int& cmp)
{
    static_assert(F == 18);
    const uint64_t first = LoadBE64(node + 1);
    if (key.first != first) {
        cmp = key.first > first ? 1 : -1;
        return 1 + std::countl_zero(key.first ^ first) / 8;
    }
    const uint64_t second = LoadBE64(node + 9);
    if (key.second != second) {
        cmp = key.second > second ? 1 : -1;
        return 9 + std::countl_zero(key.second ^ second) / 8;
    }
    cmp = static_cast<int>(key.last) - node[F - 1];
    return cmp == 0 ? F : F - 1;
}

// Inserts the string at r into its tree and leaves the longest match for it in
// match_position and match_length; the node met first wins among equal lengths.
// A full-length match takes the old node's place, so the newer copy is kept.
// inSource is the same string in the source when all of it lies there, else
// null. The window's newest bytes were each just stored one at a time, and a
// wide load over such stores waits until they have left the core, which holds
// every position up behind the one before it; the source was written long
// ago, so the strings are read there wherever they are whole in it.
// The work pointers are held in locals: every store through them could
// otherwise alias the members and force them to be read again. It, DeleteNode
// and TakePlace run once per source byte, so they are inlined into the coding
// loop, which then keeps those pointers in registers across them.
[[gnu::always_inline]] inline void LZSSEncoder::InsertNode(int r, const uint8_t* inSource)
{
    const uint8_t* const text = text_buf;
    const uint16_t* const dad = this->dad;
    const uint8_t* key = inSource ? inSource : &text[r];
    node[r].prefix = LoadBE32(key + 1);
    // The last insertion's string took node match_position's place, so this
    // one shares 17 bytes with the next node's; the last is read in the
    // source, where both strings lie whole once past its first bytes.
    if (match_length == F && inSource) {
        const int q = (match_position + 1) & (N - 1);
        const ptrdiff_t back = (r - q) & (N - 1);
        if ((dad[q] != NIL) & (back <= inSource - m_source) && inSource[F - 1] == inSource[F - 1 - back]) {
            match_position = q;
            TakePlace(q, r);
            return;
        }
    }
    // Once every node's string lies in the source, the walk reads them there;
    // only the first window's worth and the last few positions walk the
    // window, out of line.
    if (inSource && inSource - m_source >= N - F) {
        Walk(r, key, [inSource, r](int p) { return inSource - ((r - p) & (N - 1)); });
    } else {
        WalkWindow(r, key);
    }
}

void LZSSEncoder::WalkWindow(int r, const uint8_t* key)
{
    const uint8_t* const text = text_buf;
    Walk(r, key, [text](int p) { return &text[p]; });
}

// The tree walk of InsertNode, with each node's string found by stringOf.
template <typename StringOf>
[[gnu::always_inline]] inline void LZSSEncoder::Walk(int r, const uint8_t* key, StringOf stringOf)
{
    TreeNode* const node = this->node;
    uint16_t* const dad = this->dad;
    const StringTail tail(key);
    const uint32_t keyPrefix = static_cast<uint32_t>(tail.first >> 32);
    int p = N + 1 + key[0];
    node[r].son[0] = node[r].son[1] = NIL;
    // Which way the walk turns and whether a node beats the best so far
    // follow the data, so both are chosen without branching. A node's two
    // children are read as soon as the node is known, beside its string, so
    // the turn picks between values already loaded rather than starting a
    // load of its own.
    int bestLength = 0;
    int bestPosition = match_position;
    int right = 1;
    int left = NIL;
    int next = node[p].son[1];
    for (;;) {
        if (next == NIL) {
            node[p].son[right] = static_cast<uint16_t>(r);
            dad[r] = static_cast<uint16_t>(p);
            match_position = bestPosition;
            match_length = bestLength;
            return;
        }
        p = next;
        const TreeNode at = node[p];
        left = at.son[0];
        next = at.son[1];
        int cmp;
        int i;
        if (at.prefix != keyPrefix) {
            cmp = keyPrefix > at.prefix ? 1 : -1;
            i = 1 + std::countl_zero(keyPrefix ^ at.prefix) / 8;
        } else {
            i = MatchLength(tail, stringOf(p), cmp);
        }
        right = cmp >= 0;
        next = right ? next : left;
        const bool longer = i > bestLength;
        bestPosition = longer ? p : bestPosition;
        bestLength = longer ? i : bestLength;
        if (bestLength >= F) break;
    }
    match_position = bestPosition;
    match_length = bestLength;
    TakePlace(p, r);
}

// r takes node p's place in its tree, and p leaves it.
[[gnu::always_inline]] inline void LZSSEncoder::TakePlace(int p, int r)
{
    dad[r] = dad[p];
    node[r].son[0] = node[p].son[0];
    node[r].son[1] = node[p].son[1];
    dad[node[p].son[0]] = static_cast<uint16_t>(r);
    dad[node[p].son[1]] = static_cast<uint16_t>(r);
    ReplaceChild(dad[p], p, r);
    dad[p] = NIL;
}

// A root only ever has a right child, so a parent whose right child is not
// from has it on the left.
void LZSSEncoder::ReplaceChild(int parent, int from, int to)
{
    node[parent].son[node[parent].son[1] == from] = static_cast<uint16_t>(to);
}

[[gnu::always_inline]] inline void LZSSEncoder::DeleteNode(int p)
{
    TreeNode* const node = this->node;
    uint16_t* const dad = this->dad;
    if (dad[p] == NIL) return;
    const int left = node[p].son[0];
    const int right = node[p].son[1];
    int q;
    if ((left == NIL) | (right == NIL)) {
        q = left ^ right ^ NIL;  // the one child, or none
    } else {
        q = left;
        if (node[q].son[1] != NIL) {
            do {
                q = node[q].son[1];
            } while (node[q].son[1] != NIL);
            node[dad[q]].son[1] = node[q].son[0];
            dad[node[q].son[0]] = dad[q];
            node[q].son[0] = static_cast<uint16_t>(left);
            dad[left] = static_cast<uint16_t>(q);
        }
        node[q].son[1] = static_cast<uint16_t>(right);
        dad[right] = static_cast<uint16_t>(q);
    }
    dad[q] = dad[p];
    ReplaceChild(dad[p], p, q);
    dad[p] = NIL;
}

int32_t LZSSEncoder::Run()
{
    InitState();
    uint8_t code_buf[1 + 8 * 2];
    code_buf[0] = 0;
    int code_buf_ptr = 1;
    uint8_t mask = 1;
    int s = 0;
    int r = N - F;

    int len = 0;
    for (int c; len < F && (c = m_in.Get()) >= 0; ++len) text_buf[r + len] = static_cast<uint8_t>(c);
    if (len == 0) return 0;
    for (int i = 1; i <= F; ++i) InsertNode(r - i, nullptr);
    // r's string in the source, which is wholly there while F bytes are left.
    int32_t at = 0;
    const auto inSource = [&at, this] { return m_sourceLength - at >= F ? m_source + at : nullptr; };
    InsertNode(r, inSource());

    do {
        if (match_length > len) match_length = len;
        if (match_length <= THRESHOLD) {
            match_length = 1;
            code_buf[0] |= mask;
            code_buf[code_buf_ptr++] = text_buf[r];
        } else {
            code_buf[code_buf_ptr++] = static_cast<uint8_t>(match_position & 0xFF);
            code_buf[code_buf_ptr++] =
                static_cast<uint8_t>(((match_position >> 4) & 0xF0) | (match_length - (THRESHOLD + 1)));
        }
        mask = static_cast<uint8_t>(mask << 1);
        if (mask == 0) {
            m_out.Put(code_buf, code_buf_ptr);
            codesize += code_buf_ptr;
            code_buf[0] = 0;
            code_buf_ptr = 1;
            mask = 1;
        }

        const int last_match_length = match_length;
        int i = 0;
        for (int c; i < last_match_length && (c = m_in.Get()) >= 0; ++i) {
            DeleteNode(s);
            text_buf[s] = static_cast<uint8_t>(c);
            if (s < F - 1) text_buf[s + N] = static_cast<uint8_t>(c);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            ++at;
            InsertNode(r, inSource());
        }
        for (; i < last_match_length; ++i) {
            DeleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            ++at;
            if (--len) InsertNode(r, inSource());
        }
    } while (len > 0);

    if (code_buf_ptr > 1) {
        m_out.Put(code_buf, code_buf_ptr);
        codesize += code_buf_ptr;
    }
    return m_out.IsFull() ? -1 : codesize;
}

}  // namespace

int32_t LZSSCompressor::Encode(const void* source, int32_t sourceLength, void* destination, int32_t destinationCapacity)
{
    LZSSEncoder encoder(source, sourceLength, destination, destinationCapacity);
    if (!encoder.Allocate()) return -1;
    return encoder.Run();
}
