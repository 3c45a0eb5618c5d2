/* The name under which the LZMA SDK's encoder (LzmaEnc.c, built without _7ZIP_ST) includes its
   threaded match finder. Debian's lzma-dev ships none; ours is match_finder_thread.h. */
#ifndef LZMA_ENCODER_LZFINDMT_H
#define LZMA_ENCODER_LZFINDMT_H

#include "match_finder_thread.h"

#endif
