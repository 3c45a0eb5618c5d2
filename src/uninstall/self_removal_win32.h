// The Windows half of the self-removal (self_removal.h): starting the copy, and the copy's run.
#pragma once

#include <string>

#include "platform/seams.h"
#include "uninstall/self_removal.h"

namespace setup {

// Copies `program` into the temporary folder and starts the copy (hidden, its current folder the
// temporary folder, so that it holds no folder of the product) with an inherited handle of this
// process. When that fails, schedules `program` and then its folder for the restart. True when
// the copy was started.
bool StartSelfRemoval(const std::u16string& program, IFileSystem& files);

// The copy's run: waits (up to kFinisherWaitMs) for the uninstaller, finishes the removal, and
// schedules its own file for the restart.
void RunFinisher(const FinisherRequest& request, const Seams& seams);

}  // namespace setup
