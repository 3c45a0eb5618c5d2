// MD5 (RFC 1321). Blocks are read as little-endian words with memcpy, so any alignment of the
// input is fine; the compression function is fully unrolled.
#include "package/md5.h"

#include <cstring>

namespace setup {
namespace {

// n must lie between 1 and 31, since a shift by 32 is undefined; the steps below pass 4 to 23.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Builds the word from single bytes, so the result does not depend on the host's byte order: 01 02
// 03 04 gives 0x04030201. The casts come before the shifts because p[3] << 24 as an int could
// reach the sign bit.
inline uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void StoreLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// The four auxiliary functions, in forms with fewer operations than the RFC's text.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// Picks bit by bit: where z is 1 the result is x's bit, where z is 0 it is y's.
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Expands to two statements, so it must not stand as the body of an if or a loop without braces.
// Of the four state variables it changes just the first; b is added after the rotation, not
// before.
#define MD5_STEP(f, a, b, c, d, xk, t, s) \
  (a) += f((b), (c), (d)) + (xk) + (t);   \
  (a) = Rotl((a), (s)) + (b)

// Processes `blocks` consecutive 64-byte blocks.
void Transform(uint32_t state[4], const uint8_t* data, size_t blocks) {
  // The state stays in locals across all the blocks and is stored once after the loop; with no
  // blocks it goes back unchanged.
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, data += 64) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLe32(data + 4 * i);
    const uint32_t aa = a, bb = b, cc = c, dd = d;

    // Each step overwrites one variable and the next step reads it, so the steps cannot be
    // reordered. The arguments shift by one place per step (a, d, c, b) instead of the values
    // being moved, and are back in their first order after four steps. This round takes the words
    // in order, 0 to 15.
    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22);

    // The second round starts at word 1 and goes on by 5 modulo 16: 1, 6, 11, 0, 5 and so on, so
    // each word is used once.
    MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
    MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
    MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20);
    MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // The third round starts at word 5 and goes on by 3 modulo 16: 5, 8, 11, 14, 1.
    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23);

    // The fourth round starts at word 0 and goes on by 7 modulo 16: 0, 7, 14, 5, 12.
    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21);

    // Adds the state from before the block, modulo 2^32. Without it the steps could be run
    // backwards from the result.
    a += aa;
    b += bb;
    c += cc;
    d += dd;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I
#undef MD5_STEP

}  // namespace

// Must run before the first Md5Update, and again before a context is reused after Md5Final, which
// leaves the state all zero.
void Md5Init(Md5Context& context) {
  context.state[0] = 0x67452301;
  context.state[1] = 0xefcdab89;
  context.state[2] = 0x98badcfe;
  context.state[3] = 0x10325476;
  context.count = 0;
  std::memset(context.buffer, 0, sizeof(context.buffer));
}

// Tops up a partial block first, then hashes whole blocks straight from the input, then keeps the
// tail. Between calls the buffer holds the last count modulo 64 bytes, so the digest does not
// depend on how the message was cut into calls.
void Md5Update(Md5Context& context, const void* data, size_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(data);
  // Taken before count is raised, since it tells how much the buffer already holds: a count of 130
  // means 2 pending bytes.
  size_t pending = static_cast<size_t>(context.count & 63);
  context.count += length;
  if (pending != 0) {
    // With 60 bytes pending and 10 arriving, 4 complete the block and 6 are left for the code
    // below.
    const size_t take = length < 64 - pending ? length : 64 - pending;
    std::memcpy(context.buffer + pending, in, take);
    pending += take;
    in += take;
    length -= take;
    if (pending < 64) return;
    Transform(context.state, context.buffer, 1);
  }
  const size_t blocks = length / 64;
  if (blocks != 0) Transform(context.state, in, blocks);
  in += blocks * 64;
  length -= blocks * 64;
  // At most 63 bytes remain, and they may start at the buffer's front because what was pending has
  // been hashed by now.
  if (length != 0) std::memcpy(context.buffer, in, length);
}

void Md5Final(uint8_t digest[16], Md5Context& context) {
  // Padding: 0x80, zeros up to 56 mod 64, then the message length in bits, little-endian.
  const uint64_t bits = context.count * 8;
  // Like the bit length, this is read before the padding passes through Md5Update, which raises
  // count.
  const size_t pending = static_cast<size_t>(context.count & 63);
  static const uint8_t kPadding[64] = {0x80};
  // Adds 1 to 64 bytes, so kPadding is long enough: 55 pending bytes take 1, while 56 leave no
  // room for the length and take 120 - 56 = 64, running into another block.
  Md5Update(context, kPadding, pending < 56 ? 56 - pending : 120 - pending);
  uint8_t lengthBytes[8];
  for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  // These 8 bytes fill the block exactly, so the last Transform runs inside this call and the
  // state is final afterwards.
  Md5Update(context, lengthBytes, 8);
  // The digest has to be copied out before the wipe below clears the state.
  for (int i = 0; i < 4; ++i) StoreLe32(digest + 4 * i, context.state[i]);
  // Volatile stores so the wipe of the caller's context is not dropped as a dead store.
  volatile uint8_t* wipe = reinterpret_cast<volatile uint8_t*>(&context);
  for (size_t i = 0; i < sizeof(context); ++i) wipe[i] = 0;
}

Md5Digest Md5Of(const void* data, size_t length) {
  Md5Context context;
  Md5Init(context);
  Md5Update(context, data, length);
  Md5Digest digest;
  Md5Final(digest.data(), context);
  return digest;
}

}  // namespace setup
