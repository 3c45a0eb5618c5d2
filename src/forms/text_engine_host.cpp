/*
 * Supplies the host's one shared text engine, created on first use.
 */
#include "forms/canvas.h"

namespace setup {

TTextEngine& DefaultTextEngine() {
  static HostTextEngine engine;
  return engine;
}

}  // namespace setup
