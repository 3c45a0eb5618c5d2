// The encoder with its match finder on a second thread gives the single-threaded encoder's stream
// byte for byte, reports the input's read errors, and stops cleanly whenever the encoding ends.
#include <LzmaEnc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void* SzAlloc(void*, size_t size) { return size == 0 ? nullptr : std::malloc(size); }
void SzFree(void*, void* address) { std::free(address); }
ISzAlloc g_alloc = {SzAlloc, SzFree};

// Gives `data` in pieces of at most `piece` bytes (0: as much as asked), and fails at byte
// `failAt` (SIZE_MAX: never). Notes whether any read came from another thread than the test's.
struct Source {
  ISeqInStream vt;
  const Bytes* data;
  size_t piece;
  size_t failAt;
  size_t pos = 0;
  std::thread::id caller = std::this_thread::get_id();
  bool readElsewhere = false;
};

SRes SourceRead(void* p, void* buf, size_t* size) {
  Source* s = static_cast<Source*>(p);
  if (std::this_thread::get_id() != s->caller) s->readElsewhere = true;
  size_t n = std::min(*size, s->data->size() - s->pos);
  if (s->piece != 0) n = std::min(n, s->piece);
  if (s->pos + n > s->failAt) {
    *size = 0;
    return SZ_ERROR_READ;
  }
  if (n != 0) std::memcpy(buf, s->data->data() + s->pos, n);
  s->pos += n;
  *size = n;
  return SZ_OK;
}

struct Sink {
  ISeqOutStream vt;
  Bytes out;
  size_t failAfter = SIZE_MAX;  // bytes taken before writes fail
};

size_t SinkWrite(void* p, const void* buf, size_t size) {
  Sink* s = static_cast<Sink*>(p);
  if (s->out.size() + size > s->failAfter) return 0;
  const uint8_t* b = static_cast<const uint8_t*>(buf);
  s->out.insert(s->out.end(), b, b + size);
  return size;
}

struct StopAfter {
  ICompressProgress vt;
  int calls;
};

SRes StopAfterProgress(void* p, UInt64, UInt64) {
  StopAfter* s = static_cast<StopAfter*>(p);
  return --s->calls < 0 ? SZ_ERROR_PROGRESS : SZ_OK;
}

struct Settings {
  uint32_t dictSize;
  int fb;
  int threads;
};

struct Result {
  SRes res;
  Bytes out;
  bool readElsewhere;
};

struct EncoderOwner {
  CLzmaEncHandle h = LzmaEnc_Create(&g_alloc);
  ~EncoderOwner() { LzmaEnc_Destroy(h, &g_alloc, &g_alloc); }
};

void SetProps(CLzmaEncHandle h, const Settings& s) {
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = 5;
  props.fb = s.fb;
  props.dictSize = s.dictSize;
  props.numThreads = s.threads;
  ASSERT_EQ(LzmaEnc_SetProps(h, &props), SZ_OK);
}

Result EncodeStream(const Bytes& data, const Settings& s, size_t piece, size_t failAt = SIZE_MAX,
                    size_t sinkFailAfter = SIZE_MAX, int progressCalls = -1) {
  EncoderOwner enc;
  SetProps(enc.h, s);
  Source source{{SourceRead}, &data, piece, failAt};
  Sink sink{{SinkWrite}, {}, sinkFailAfter};
  StopAfter stop{{StopAfterProgress}, progressCalls};
  const SRes res = LzmaEnc_Encode(enc.h, &sink.vt, &source.vt, progressCalls < 0 ? nullptr : &stop.vt, &g_alloc,
                                  &g_alloc);
  return {res, sink.out, source.readElsewhere};
}

Bytes EncodeMemory(const Bytes& data, const Settings& s) {
  EncoderOwner enc;
  SetProps(enc.h, s);
  Bytes out(data.size() + data.size() / 2 + 1024);
  SizeT outSize = out.size();
  Byte props[LZMA_PROPS_SIZE];
  SizeT propsSize = sizeof(props);
  EXPECT_EQ(LzmaEnc_WriteProperties(enc.h, props, &propsSize), SZ_OK);
  EXPECT_EQ(LzmaEnc_MemEncode(enc.h, out.data(), &outSize, data.data(), data.size(), 0, nullptr, &g_alloc, &g_alloc),
            SZ_OK);
  out.resize(outSize);
  return out;
}

// Text-like data with matches near and far, long runs, and stretches of noise.
Bytes Corpus(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  static const char* words[] = {"setup ", "Ostravin ", "Halvoret ", "install ", "folder ", "\r\n", "=",
                                "0123456789", "the ", "package "};
  Bytes out;
  out.reserve(size);
  while (out.size() < size) {
    switch (rng() % 8) {
      case 0:  // noise
        for (int i = 0, n = 1 + rng() % 300; i < n; ++i) out.push_back(static_cast<uint8_t>(rng()));
        break;
      case 1:  // a run
        out.insert(out.end(), 1 + rng() % 600, static_cast<uint8_t>(rng()));
        break;
      case 2:  // a copy from far back
        if (out.size() > 1000) {
          const size_t from = rng() % (out.size() - 600), n = 4 + rng() % 500;
          for (size_t i = 0; i < n; ++i) out.push_back(out[from + i]);
        }
        break;
      default: {
        const char* w = words[rng() % 10];
        out.insert(out.end(), w, w + std::strlen(w));
      }
    }
  }
  out.resize(size);
  return out;
}

// The same stream with one thread and two, over inputs that move the window many times (a small
// dictionary), read in whole and in odd pieces, and from memory.
TEST(MatchFinderThread, GivesTheSingleThreadedStream) {
  struct Case {
    const char* what;
    Bytes data;
    Settings settings;
  };
  std::mt19937 rng(7);
  Bytes noise(1 << 20);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  const Case cases[] = {
      {"empty", {}, {1 << 16, 48, 0}},
      {"three bytes", {'a', 'b', 'a'}, {1 << 16, 48, 0}},
      {"text, small dictionary", Corpus(3 << 20, 1), {1 << 16, 48, 0}},
      {"text, smallest dictionary, fb 5", Corpus(1 << 20, 2), {1 << 12, 5, 0}},
      {"text, fb 128", Corpus(2 << 20, 3), {1 << 20, 128, 0}},
      {"text, large dictionary", Corpus(3 << 20, 4), {1 << 24, 48, 0}},
      {"noise", noise, {1 << 16, 48, 0}},
      {"zeros", Bytes(2 << 20, 0), {1 << 16, 48, 0}},
  };
  for (const Case& c : cases) {
    Settings one = c.settings, two = c.settings;
    one.threads = 1;
    two.threads = 2;
    const Result single = EncodeStream(c.data, one, 0);
    ASSERT_EQ(single.res, SZ_OK) << c.what;
    EXPECT_FALSE(single.readElsewhere) << c.what;
    for (const size_t piece : {size_t{0}, size_t{1}, size_t{4093}}) {
      if (piece == 1 && c.data.size() > (1 << 20)) continue;  // byte by byte only where it is quick
      const Result threaded = EncodeStream(c.data, two, piece);
      ASSERT_EQ(threaded.res, SZ_OK) << c.what << ", pieces of " << piece;
      EXPECT_TRUE(threaded.out == single.out) << c.what << ", pieces of " << piece;
      EXPECT_TRUE(threaded.readElsewhere) << c.what << ": the input is read on the finder's thread";
    }
    if (!c.data.empty()) {
      EXPECT_TRUE(EncodeMemory(c.data, two) == EncodeMemory(c.data, one)) << c.what;
    }
  }
}

// A read error anywhere ends the encoding with SZ_ERROR_READ, as with one thread.
TEST(MatchFinderThread, ReportsTheInputsReadError) {
  const Bytes data = Corpus(3 << 20, 5);
  for (const size_t failAt : {size_t{0}, size_t{100}, size_t{1} << 20, (size_t{3} << 20) - 1}) {
    for (const int threads : {1, 2}) {
      const Result r = EncodeStream(data, {1 << 16, 48, threads}, 4093, failAt);
      EXPECT_EQ(r.res, SZ_ERROR_READ) << "fail at " << failAt << ", threads " << threads;
    }
  }
}

// An encoding that ends early (the output fails, the progress callback stops it) returns, and
// the encoder is destroyed while the finder may be waiting for room in its ring or for input.
TEST(MatchFinderThread, StopsWhenTheEncodingEndsEarly) {
  const Bytes data = Corpus(4 << 20, 6);
  const Settings two{1 << 16, 48, 2};
  EXPECT_EQ(EncodeStream(data, two, 0, SIZE_MAX, 1000).res, SZ_ERROR_WRITE);
  EXPECT_EQ(EncodeStream(data, two, 0, SIZE_MAX, SIZE_MAX, 0).res, SZ_ERROR_PROGRESS);
  EXPECT_EQ(EncodeStream(data, two, 0, SIZE_MAX, SIZE_MAX, 3).res, SZ_ERROR_PROGRESS);
  // Created and destroyed without encoding.
  EncoderOwner unused;
  SetProps(unused.h, two);
}

}  // namespace
