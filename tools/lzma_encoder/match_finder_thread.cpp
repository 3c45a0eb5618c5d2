#include "match_finder_thread.h"

#include "LzHash.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace {

// The ring: kBlocks blocks of kBlockWords words. A position's record is
//   [bytes available at it, count of distance words, the distance words (length, distance)...];
// a block takes records until one of the longest might not fit. With 2 to 6 words a position on
// programs and text, a block is some thousands of positions: one lock per block on either side.
// The finder is the slower side, and the encoder sleeps for it at nearly every block; a ring of a
// quarter of these blocks makes the finder a quarter slower. A sleeping thread is woken at the
// first block that waits for it (waking the encoder only every few blocks was slower still: its
// tables go cold while it sleeps); a thread that does not sleep is never signalled.
constexpr std::size_t kBlockWords = std::size_t{1} << 14;
constexpr std::size_t kBlocks = 4;
// The longest record: the header, and a (length, distance) pair for every length from 2 to 273.
constexpr std::size_t kMaxRecordWords = 2 + 2 * 273;

struct alignas(64) Block {
  UInt32 words[kBlockWords];
  std::size_t used;      // words holding records
  const Byte* anchor;    // where position anchorPos sits in the window while this block is read
  std::uint64_t anchorPos;
  bool last;             // no block follows: the input ended (or failed, see readResult)
};

}  // namespace

struct MatchFinderThread {
  alignas(64) CMatchFinder finder;  // the single-threaded finder; the finder thread's alone while it runs
  IMatchFinder calls;   // its functions
  CMatchFinder* settings = nullptr;
  std::unique_ptr<Block[]> ring;

  std::thread worker;
  bool threaded = false;  // false: the finder runs on the encoder's thread (the thread failed)

  // Each thread's per-position state sits on cache lines of its own: written by both threads
  // side by side, one line would travel between the processors at every position.

  // Shared between the two threads, under lock.
  alignas(64) std::mutex lock;
  std::condition_variable changed;
  std::uint64_t published = 0;  // blocks the finder has filled
  std::uint64_t released = 0;   // blocks the encoder is done with
  bool stop = false;
  bool finderSleeps = false;    // waiting for a free block, or for the encoder to release all
  bool encoderSleeps = false;   // waiting for a filled block
  SRes readResult = SZ_OK;      // the finder's result, valid once the last block is published

  // The finder thread's own.
  alignas(64) std::uint64_t made = 0;  // positions recorded

  // The encoder thread's own.
  alignas(64) Block* current = nullptr;  // the block being read, not yet released
  std::size_t at = 0;                    // word of the next record in it
  std::uint64_t pos = 0;                 // positions taken
  alignas(64) char end[1];               // nothing else shares the encoder's line

  void Produce();
  Block* Acquire();
  void Publish(Block* block);
  bool WaitUntilDrained();

  const UInt32* Record();
  const Byte* Pointer() {
    if (current == nullptr) Record();
    return current->anchor + (pos - current->anchorPos);
  }

  void Start();
  void Stop();
};

namespace {

// How far ahead of the position being matched the finder's loop touches the tables: the hash
// bucket of the position kAhead * 2 on, then the tree node and window bytes that bucket points to
// for the position kAhead on. The tree walk waits on memory (the tables are 640 MiB for a 64 MiB
// dictionary); with the first nodes on the way, positions take about a seventh less time.
constexpr UInt32 kAhead = 24;

// Asks the processor for what matching the positions ahead will read first. Only a hint: a
// bucket that changes in between costs nothing but the fetch. For the 4-byte binary tree (the
// encoder's setting at level 5 and up), whose hash this is.
void PrefetchAhead(const CMatchFinder* p, UInt32 available) {
  if (!p->btMode || p->numHashBytes != 4 || available < 2 * kAhead + 4) return;
  UInt32 hash2Value, hash3Value, hashValue;
  {
    const Byte* cur = p->buffer + 2 * kAhead;
    HASH4_CALC;
    __builtin_prefetch(p->hash + kFix4HashSize + hashValue);
  }
  const Byte* cur = p->buffer + kAhead;
  HASH4_CALC;
  (void)hash2Value;
  (void)hash3Value;
  const UInt32 delta = p->pos + kAhead - p->hash[kFix4HashSize + hashValue];
  if (delta == 0 || delta >= p->cyclicBufferSize) return;
  UInt32 at = p->cyclicBufferPos + kAhead;
  if (at >= p->cyclicBufferSize) at -= p->cyclicBufferSize;
  at = at >= delta ? at - delta : at + p->cyclicBufferSize - delta;
  __builtin_prefetch(p->son + (static_cast<std::size_t>(at) << 1));
  __builtin_prefetch(cur - delta);
}

// The window moves (MatchFinder_MoveBlock) inside a position's step only when the step leaves no
// more room behind the read bytes than the bytes kept ahead of a position.
bool StepMayMoveWindow(const CMatchFinder& f) {
  if (f.directInput || f.streamEndWasReached) return false;
  const std::size_t room = static_cast<std::size_t>(f.bufferBase + f.blockSize - (f.buffer + 1));
  return room <= f.keepSizeAfter;
}

}  // namespace

Block* MatchFinderThread::Acquire() {
  std::unique_lock<std::mutex> guard(lock);
  finderSleeps = true;
  changed.wait(guard, [this] { return stop || published - released < kBlocks; });
  finderSleeps = false;
  if (stop) return nullptr;
  Block* block = &ring[published % kBlocks];
  block->used = 0;
  block->anchor = finder.buffer;
  block->anchorPos = made;
  block->last = false;
  return block;
}

void MatchFinderThread::Publish(Block* block) {
  bool notify;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (block->last) readResult = finder.result;
    ++published;
    notify = encoderSleeps;
  }
  if (notify) changed.notify_all();
}

// Waits until the encoder has released every block, which it does only from inside a call that
// needs a position not yet made: it holds no pointer into the window then.
bool MatchFinderThread::WaitUntilDrained() {
  std::unique_lock<std::mutex> guard(lock);
  finderSleeps = true;
  changed.wait(guard, [this] { return stop || released == published; });
  finderSleeps = false;
  return !stop;
}

void MatchFinderThread::Produce() {
  calls.Init(&finder);
  Block* block = Acquire();
  while (block != nullptr) {
    const UInt32 available = finder.result == SZ_OK ? calls.GetNumAvailableBytes(&finder) : 0;
    if (available == 0) {
      block->last = true;
      Publish(block);
      return;
    }
    const bool moves = StepMayMoveWindow(finder);
    if (moves || block->used + kMaxRecordWords > kBlockWords) {
      if (block->used != 0 || moves) {
        Publish(block);
        if (moves && !WaitUntilDrained()) return;
        block = Acquire();
        if (block == nullptr) return;
      }
    }
    PrefetchAhead(&finder, available);
    UInt32* record = block->words + block->used;
    record[0] = available;
    record[1] = calls.GetMatches(&finder, record + 2);
    if (moves) {  // the step may have moved the window: the block starts at this position
      block->anchor = finder.buffer - 1;
      block->anchorPos = made;
    }
    block->used += 2 + record[1];
    ++made;
  }
}

// The record at the encoder's position, or null past the last one (or when stopped).
const UInt32* MatchFinderThread::Record() {
  for (;;) {
    if (current != nullptr) {
      if (at < current->used) return current->words + at;
      if (current->last) return nullptr;
    }
    std::unique_lock<std::mutex> guard(lock);
    if (current != nullptr) {
      ++released;
      current = nullptr;
      if (finderSleeps) changed.notify_all();
    }
    encoderSleeps = true;
    changed.wait(guard, [this] { return stop || published > released; });
    encoderSleeps = false;
    if (stop) return nullptr;
    current = &ring[released % kBlocks];
    at = 0;
    if (current->last && readResult != SZ_OK) settings->result = readResult;
  }
}

void MatchFinderThread::Start() {
  published = released = 0;
  stop = false;
  readResult = SZ_OK;
  made = 0;
  current = nullptr;
  at = 0;
  pos = 0;
  settings->result = SZ_OK;
  try {
    worker = std::thread([this] { Produce(); });
    threaded = true;
  } catch (...) {
    threaded = false;
    calls.Init(&finder);
  }
}

void MatchFinderThread::Stop() {
  if (!worker.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock);
    stop = true;
  }
  changed.notify_all();
  worker.join();
}

namespace {

MatchFinderThread* Self(void* object) { return static_cast<CMatchFinderMt*>(object)->impl; }

void MtInit(void* object) {
  MatchFinderThread* t = Self(object);
  t->Stop();
  t->Start();
}

UInt32 MtGetNumAvailableBytes(void* object) {
  MatchFinderThread* t = Self(object);
  if (!t->threaded) return t->calls.GetNumAvailableBytes(&t->finder);
  const UInt32* record = t->Record();
  return record == nullptr ? 0 : record[0];
}

Byte MtGetIndexByte(void* object, Int32 index) {
  MatchFinderThread* t = Self(object);
  if (!t->threaded) return t->calls.GetIndexByte(&t->finder, index);
  return t->Pointer()[index];
}

const Byte* MtGetPointerToCurrentPos(void* object) {
  MatchFinderThread* t = Self(object);
  if (!t->threaded) return t->calls.GetPointerToCurrentPos(&t->finder);
  return t->Pointer();
}

UInt32 MtGetMatches(void* object, UInt32* distances) {
  MatchFinderThread* t = Self(object);
  if (!t->threaded) return t->calls.GetMatches(&t->finder, distances);
  const UInt32* record = t->Record();
  if (record == nullptr) return 0;
  const UInt32 count = record[1];
  for (UInt32 i = 0; i < count; ++i) distances[i] = record[2 + i];
  t->at += 2 + count;
  ++t->pos;
  return count;
}

void MtSkip(void* object, UInt32 count) {
  MatchFinderThread* t = Self(object);
  if (!t->threaded) {
    t->calls.Skip(&t->finder, count);
    return;
  }
  for (; count != 0; --count) {
    const UInt32* record = t->Record();
    if (record == nullptr) return;
    t->at += 2 + record[1];
    ++t->pos;
  }
}

}  // namespace

extern "C" {

void MatchFinderMt_Construct(CMatchFinderMt* p) {
  p->MatchFinder = nullptr;
  p->impl = nullptr;
}

void MatchFinderMt_ReleaseStream(CMatchFinderMt* p) {
  if (p->impl != nullptr) p->impl->Stop();
}

void MatchFinderMt_Destruct(CMatchFinderMt* p, ISzAlloc* alloc) {
  if (p->impl == nullptr) return;
  p->impl->Stop();
  MatchFinder_Free(&p->impl->finder, alloc);
  delete p->impl;
  p->impl = nullptr;
}

SRes MatchFinderMt_Create(CMatchFinderMt* p, UInt32 historySize, UInt32 keepAddBufferBefore, UInt32 matchMaxLen,
                          UInt32 keepAddBufferAfter, ISzAlloc* alloc) {
  MatchFinderThread* t = p->impl;
  if (t == nullptr) {
    t = new (std::nothrow) MatchFinderThread;
    if (t == nullptr) return SZ_ERROR_MEM;
    MatchFinder_Construct(&t->finder);
    t->ring.reset(new (std::nothrow) Block[kBlocks]);
    if (!t->ring) {
      delete t;
      return SZ_ERROR_MEM;
    }
    p->impl = t;
  }
  t->Stop();
  const CMatchFinder& s = *p->MatchFinder;
  t->settings = p->MatchFinder;
  t->finder.btMode = s.btMode;
  t->finder.numHashBytes = s.numHashBytes;
  t->finder.cutValue = s.cutValue;
  t->finder.bigHash = s.bigHash;
  // The encoder sets its input before it creates the finder, for every encoding.
  t->finder.stream = s.stream;
  t->finder.directInput = s.directInput;
  if (s.directInput) {
    t->finder.bufferBase = s.bufferBase;
    t->finder.directInputRem = s.directInputRem;
  }
  if (!MatchFinder_Create(&t->finder, historySize, keepAddBufferBefore, matchMaxLen, keepAddBufferAfter, alloc))
    return SZ_ERROR_MEM;
  MatchFinder_CreateVTable(&t->finder, &t->calls);
  return SZ_OK;
}

void MatchFinderMt_CreateVTable(CMatchFinderMt*, IMatchFinder* vTable) {
  vTable->Init = MtInit;
  vTable->GetIndexByte = MtGetIndexByte;
  vTable->GetNumAvailableBytes = MtGetNumAvailableBytes;
  vTable->GetPointerToCurrentPos = MtGetPointerToCurrentPos;
  vTable->GetMatches = MtGetMatches;
  vTable->Skip = MtSkip;
}

}  // extern "C"
