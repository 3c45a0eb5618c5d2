/*
 * OpenHere runs only after the desktop attempt fails, whose error is dropped.
 */
#include "platform/link_opener.h"

namespace setup {

OsResult OpenLinkUnelevated(const std::string& addressAnsi, ILinkOpeners& openers) {
  if (openers.OpenThroughDesktop(addressAnsi).ok()) return kOsSuccess;
  return openers.OpenHere(addressAnsi);
}

}  // namespace setup
