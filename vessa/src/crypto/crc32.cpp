#include "crypto/crc32.h"

#include <array>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define VESSA_CRC_PCLMUL 1
#include <immintrin.h>
#endif

namespace vessa {
namespace {

struct Tables {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  constexpr Tables() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
      t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
      for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
  }
};

constexpr Tables kTables;

}  // namespace

std::uint32_t Crc32::tableEntry(std::uint8_t i) noexcept { return kTables.t[0][i]; }

namespace {

#if defined(VESSA_CRC_PCLMUL)
// Folding with carry-less multiplication (Intel, "Fast CRC Computation for
// Generic Polynomials Using PCLMULQDQ"), for the reflected polynomial
// 0xEDB88320, on the running (inverted) CRC, for inputs of 64 bytes or
// more. Four 16-byte accumulators go over the input 64 bytes at a time
// (with VPCLMULQDQ two 32-byte ones, the same lanes), are folded into one,
// which takes the 16-byte blocks left and then the tail of fewer than 16
// bytes, without table look-ups: the last 16 bytes of the input are read
// again and the accumulator shifted by shuffles (see foldTail).
#define VESSA_PCLMUL_TARGET __attribute__((target("pclmul,sse4.1")))
#define VESSA_VPCLMUL_TARGET __attribute__((target("avx2,vpclmulqdq,pclmul,sse4.1")))

alignas(16) const std::uint64_t kFold64[] = {0x0154442bd4ULL, 0x01c6e41596ULL};  // by 512 bits
alignas(16) const std::uint64_t kFold16[] = {0x01751997d0ULL, 0x00ccaa009eULL};  // by 128 bits
alignas(16) const std::uint64_t kFold8[] = {0x0163cd6124ULL, 0x0000000000ULL};
alignas(16) const std::uint64_t kPoly[] = {0x01db710641ULL, 0x01f7011641ULL};
// kShift + r shifts a register up by 16 - r bytes, kShift + 16 + r down by
// r bytes; their set high bits mark the bytes shifted in.
alignas(16) const std::uint8_t kShift[48] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

VESSA_PCLMUL_TARGET inline __m128i load16(const std::uint8_t* p) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

VESSA_PCLMUL_TARGET inline __m128i fold16(__m128i acc, __m128i next, __m128i k) noexcept {
  __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
  __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(hi, next), lo);
}

// From the four accumulators of the 64 bytes before buf to the CRC, with
// the len < 64 bytes from buf.
VESSA_PCLMUL_TARGET __attribute__((always_inline)) inline std::uint32_t finish(__m128i x1, __m128i x2, __m128i x3,
                                                                                __m128i x4, const std::uint8_t* buf,
                                                                                std::size_t len) noexcept {
  __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold16));
  x1 = fold16(x1, x2, x0);
  x1 = fold16(x1, x3, x0);
  x1 = fold16(x1, x4, x0);
  while (len >= 16) {
    x1 = fold16(x1, load16(buf), x0);
    buf += 16;
    len -= 16;
  }
  if (len) {
    // r = len bytes are left. The accumulator stands for the 16 bytes just
    // before them: its first r bytes, behind 16 - r zero bytes (which add
    // nothing), become a block that is folded onto the 16 bytes that end
    // the input (the accumulator's other 16 - r bytes and the r left).
    const __m128i up = load16(kShift + len);
    const __m128i down = load16(kShift + 16 + len);
    const __m128i head = _mm_shuffle_epi8(x1, up);
    const __m128i rest = _mm_blendv_epi8(_mm_shuffle_epi8(x1, down), load16(buf + len - 16), down);
    x1 = fold16(head, rest, x0);
  }
  // 128 bits to 64.
  x2 = _mm_clmulepi64_si128(x1, x0, 0x10);
  const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
  x1 = _mm_srli_si128(x1, 8);
  x1 = _mm_xor_si128(x1, x2);
  x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold8));
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, mask);
  x1 = _mm_clmulepi64_si128(x1, x0, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  // Barrett reduction to 32 bits.
  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(kPoly));
  x2 = _mm_and_si128(x1, mask);
  x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
  x2 = _mm_and_si128(x2, mask);
  x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

VESSA_PCLMUL_TARGET __attribute__((hot)) std::uint32_t foldPclmul(const std::uint8_t* buf, std::size_t len, std::uint32_t crc) noexcept {
  __m128i x1 = load16(buf), x2 = load16(buf + 16), x3 = load16(buf + 32), x4 = load16(buf + 48);
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
  const __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold64));
  buf += 64;
  len -= 64;
  while (len >= 64) {
    __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
    __m128i x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
    __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
    __m128i x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
    x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
    x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), load16(buf));
    x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), load16(buf + 16));
    x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), load16(buf + 32));
    x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), load16(buf + 48));
    buf += 64;
    len -= 64;
  }
  return finish(x1, x2, x3, x4, buf, len);
}

// The same lanes two to a register: half the instructions per 64 bytes.
VESSA_VPCLMUL_TARGET __attribute__((hot)) std::uint32_t foldVpclmul(const std::uint8_t* buf, std::size_t len, std::uint32_t crc) noexcept {
  __m256i y1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf));
  __m256i y2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf + 32));
  y1 = _mm256_xor_si256(y1, _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(crc))));
  const __m256i k = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kFold64)));
  buf += 64;
  len -= 64;
  while (len >= 64) {
    const __m256i a = _mm256_clmulepi64_epi128(y1, k, 0x00), b = _mm256_clmulepi64_epi128(y2, k, 0x00);
    y1 = _mm256_clmulepi64_epi128(y1, k, 0x11);
    y2 = _mm256_clmulepi64_epi128(y2, k, 0x11);
    y1 = _mm256_xor_si256(_mm256_xor_si256(y1, a), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf)));
    y2 = _mm256_xor_si256(_mm256_xor_si256(y2, b), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf + 32)));
    buf += 64;
    len -= 64;
  }
  return finish(_mm256_castsi256_si128(y1), _mm256_extracti128_si256(y1, 1), _mm256_castsi256_si128(y2),
                _mm256_extracti128_si256(y2, 1), buf, len);
}
#endif

Crc32::Method pickMethod() noexcept {
#if defined(VESSA_CRC_PCLMUL)
  __builtin_cpu_init();  // this may run before the CPU model is filled in otherwise
  if (__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1")) {
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq")) return Crc32::Method::Vpclmul;
    return Crc32::Method::Pclmul;
  }
#endif
  return Crc32::Method::Table;
}

// Table until set, for a CRC computed while the program starts.
const Crc32::Method kBest = pickMethod();

std::uint32_t byTable(std::uint32_t c, const std::uint8_t* p, std::size_t n) noexcept {
  const auto& t = kTables.t;
  while (n >= 8) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    lo = __builtin_bswap32(lo);
    hi = __builtin_bswap32(hi);
#endif
    lo ^= c;
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  while (n--) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c;
}

__attribute__((hot)) std::uint32_t computeWith(Crc32::Method m, std::uint32_t crc, const std::uint8_t* p, std::size_t n) noexcept {
  const std::uint32_t c = crc ^ 0xFFFFFFFFu;
#if defined(VESSA_CRC_PCLMUL)
  if (n >= 64 && m == Crc32::Method::Vpclmul) return foldVpclmul(p, n, c) ^ 0xFFFFFFFFu;
  if (n >= 64 && m == Crc32::Method::Pclmul) return foldPclmul(p, n, c) ^ 0xFFFFFFFFu;
#endif
  (void)m;
  return byTable(c, p, n) ^ 0xFFFFFFFFu;
}

}  // namespace

bool Crc32::supports(Method m) noexcept {
  if (m == Method::Table) return true;
  if (kBest == Method::Table) return false;
  return m == Method::Pclmul || kBest == Method::Vpclmul;
}

std::uint32_t Crc32::update(Method m, std::uint32_t crc, const std::uint8_t* p, std::size_t n) noexcept {
  return computeWith(supports(m) ? m : Method::Table, crc, p, n);
}

std::uint32_t Crc32::update(std::uint32_t crc, const std::uint8_t* p, std::size_t n) noexcept {
  return computeWith(kBest, crc, p, n);
}

}  // namespace vessa
