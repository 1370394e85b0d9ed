// Loads and stores of stored integers and floats in a stated byte order.
//
// Disc data is big-endian, the save stream little-endian, and neither may be
// read by casting bytes to a wider type: every format goes through these. They
// work at any address and never form a pointer wider than a byte over stored
// bytes. Header-only so that every library, the allocator included, can use them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace ov_detail {

template <typename T>
inline T LoadRaw(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
inline void StoreRaw(void* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

template <typename T>
inline T ByteSwap(T v)
{
    if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(v));
    else if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(v));
    else return static_cast<T>(__builtin_bswap64(v));
}

template <typename T>
inline T ToOrder(T v, std::endian order)
{
    return order == std::endian::native ? v : ByteSwap(v);
}

}  // namespace ov_detail

inline uint8_t LoadU8(const void* p) { return ov_detail::LoadRaw<uint8_t>(p); }
inline void StoreU8(void* p, uint8_t v) { ov_detail::StoreRaw(p, v); }

inline uint16_t LoadBE16(const void* p) { return ov_detail::ToOrder(ov_detail::LoadRaw<uint16_t>(p), std::endian::big); }
inline uint32_t LoadBE32(const void* p) { return ov_detail::ToOrder(ov_detail::LoadRaw<uint32_t>(p), std::endian::big); }
inline uint64_t LoadBE64(const void* p) { return ov_detail::ToOrder(ov_detail::LoadRaw<uint64_t>(p), std::endian::big); }
inline uint16_t LoadLE16(const void* p) { return ov_detail::ToOrder(ov_detail::LoadRaw<uint16_t>(p), std::endian::little); }
inline uint32_t LoadLE32(const void* p) { return ov_detail::ToOrder(ov_detail::LoadRaw<uint32_t>(p), std::endian::little); }
inline uint64_t LoadLE64(const void* p) { return ov_detail::ToOrder(ov_detail::LoadRaw<uint64_t>(p), std::endian::little); }

inline float LoadBEF32(const void* p) { return std::bit_cast<float>(LoadBE32(p)); }
inline double LoadBEF64(const void* p) { return std::bit_cast<double>(LoadBE64(p)); }
inline float LoadLEF32(const void* p) { return std::bit_cast<float>(LoadLE32(p)); }
inline double LoadLEF64(const void* p) { return std::bit_cast<double>(LoadLE64(p)); }

inline void StoreBE16(void* p, uint16_t v) { ov_detail::StoreRaw(p, ov_detail::ToOrder(v, std::endian::big)); }
inline void StoreBE32(void* p, uint32_t v) { ov_detail::StoreRaw(p, ov_detail::ToOrder(v, std::endian::big)); }
inline void StoreBE64(void* p, uint64_t v) { ov_detail::StoreRaw(p, ov_detail::ToOrder(v, std::endian::big)); }
inline void StoreLE16(void* p, uint16_t v) { ov_detail::StoreRaw(p, ov_detail::ToOrder(v, std::endian::little)); }
inline void StoreLE32(void* p, uint32_t v) { ov_detail::StoreRaw(p, ov_detail::ToOrder(v, std::endian::little)); }
inline void StoreLE64(void* p, uint64_t v) { ov_detail::StoreRaw(p, ov_detail::ToOrder(v, std::endian::little)); }

inline void StoreBEF32(void* p, float v) { StoreBE32(p, std::bit_cast<uint32_t>(v)); }
inline void StoreBEF64(void* p, double v) { StoreBE64(p, std::bit_cast<uint64_t>(v)); }
inline void StoreLEF32(void* p, float v) { StoreLE32(p, std::bit_cast<uint32_t>(v)); }
inline void StoreLEF64(void* p, double v) { StoreLE64(p, std::bit_cast<uint64_t>(v)); }

// Four-character codes are stored as big-endian words: 'ORVT' is the bytes "ORVT".
constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}
