// The system as the setup's parts see it: one reference per seam, built once where a program
// starts and passed down to whatever needs the system. The application entry builds it from
// SystemSeams(); each test builds its own from fakes or host seams; wine checks and benchmarks
// use SystemSeams() as the entry does. No other code calls a System*() function.
//
// The referenced seams must outlive every part that holds the struct (a copy holds the same
// references): the real ones live as long as the process, a test's as long as its fixture.
#pragma once

#include "platform/filesystem.h"
#include "platform/libraries.h"
#include "platform/local_clock.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "platform/shell_links.h"

namespace setup {

struct Seams {
  IFileSystem& files;
  IRegistry& registry;
  IShellFolders& folders;
  IProcesses& processes;
  IShellLinks& links;
  ILibraries& libraries;
  IClock& clock;  // every pause of the setup, and the install time
};

// The real seams of this platform.
Seams SystemSeams();

}  // namespace setup
