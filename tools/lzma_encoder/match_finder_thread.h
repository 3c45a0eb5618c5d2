/* The encoder's match finder on a thread of its own.

   LzmaEnc.c asks for matches one position at a time (GetMatches, or Skip for the positions its
   parser steps over) and spends about as long on its parsing as the binary-tree finder spends on
   finding. Here a second thread runs the SDK's own single-threaded finder (LzFind.c) ahead of the
   encoder over every position and hands the encoder each position's matches through a small ring
   of blocks, while the encoder parses on its own thread.

   The stream is the single-threaded one, byte for byte: the finder updates its tree and hashes
   the same way whether a position is skipped or asked for, so every position asked for gets the
   same matches; and each position's count of bytes ahead is the one the encoder would have seen
   wherever it can make a difference (under the fast-byte count plus the longest match, 273).

   Contracts (the encoder's, which it keeps):
   - Every call comes from the encoder's thread; the finder's thread only reads the input stream
     and writes its own tables, window and ring.
   - A pointer from GetPointerToCurrentPos is used only until the next call: the window moves
     (once every half dictionary or so) only while the encoder waits inside a call for matches the
     finder has not yet made, when the encoder holds no pointer into it.
   - A read error of the input stream ends the matches there; the encoder then sees SZ_ERROR_READ
     through the settings' result, as with the single-threaded finder.
   - ReleaseStream and Destruct stop the thread and wait for it, whatever the encoder had reached.
     If the thread cannot be started, the finder runs on the encoder's thread instead. */
#ifndef LZMA_ENCODER_MATCH_FINDER_THREAD_H
#define LZMA_ENCODER_MATCH_FINDER_THREAD_H

#include "LzFind.h"

#ifdef __cplusplus
extern "C" {
#endif

struct MatchFinderThread;

typedef struct {
  /* The encoder's own finder: its settings (btMode, numHashBytes, cutValue, bigHash, the stream
     or direct input) are read from it, its result is where a read error is reported, and its
     tables are never allocated. Set by the encoder after Construct. */
  CMatchFinder *MatchFinder;
  struct MatchFinderThread *impl;
} CMatchFinderMt;

void MatchFinderMt_Construct(CMatchFinderMt *p);
void MatchFinderMt_Destruct(CMatchFinderMt *p, ISzAlloc *alloc);
/* Allocates the finder's tables and window as MatchFinder_Create does, and the ring (256 KiB).
   SZ_ERROR_MEM when any of it cannot be had. */
SRes MatchFinderMt_Create(CMatchFinderMt *p, UInt32 historySize, UInt32 keepAddBufferBefore,
                          UInt32 matchMaxLen, UInt32 keepAddBufferAfter, ISzAlloc *alloc);
void MatchFinderMt_CreateVTable(CMatchFinderMt *p, IMatchFinder *vTable);
void MatchFinderMt_ReleaseStream(CMatchFinderMt *p);

#ifdef __cplusplus
}
#endif

#endif
