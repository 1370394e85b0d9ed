// EBitArray: a growable array of bits in 32-bit words (host order in memory;
// bit i is bit i mod 32 of word i / 32), whose memory operations a derived
// class may replace, as the animation resource does to keep its bits in the
// animation heap. Users read and write bits directly on the words.
//
// Every bit at or past the size reads as zero, whatever the array went
// through, and a block always goes back through the memory operations of the
// object that obtained it.
#pragma once

#include <cstdint>

class EBitArray {
public:
    EBitArray() = default;
    // Frees through EBitArray's own FreeMemory: a derived class with its own
    // memory releases its block (Deallocate) in its destructor first.
    virtual ~EBitArray();
    EBitArray(const EBitArray&) = delete;
    EBitArray& operator=(const EBitArray&) = delete;

    // From the main heap; null when refused.
    virtual void* AllocateMemory(unsigned long bytes);
    virtual void FreeMemory(void* block);

    void SetGrowBy(int32_t bits);
    // size bits in use, in allocSize bits of storage (size when 0), rounded
    // up to whole words. Unchanged when the memory cannot be had.
    void SetSize(int32_t size, int32_t allocSize);
    void Deallocate();

    // Words in use.
    int32_t GetElementCount() const { return (m_size + 31) / 32; }
    int32_t GetSize() const { return m_size; }
    int32_t GetAllocSize() const { return m_allocSize; }
    int32_t GetGrowBy() const { return m_growBy; }
    uint32_t* GetWords() { return m_p; }
    const uint32_t* GetWords() const { return m_p; }

private:
    void ClearBits(int32_t from, int32_t to);

    uint32_t* m_p = nullptr;
    int32_t m_size = 0;
    int32_t m_allocSize = 0;
    int32_t m_growBy = 4096;
};
