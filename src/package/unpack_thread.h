// Decoding beside the file loop: the package is decoded into the archive on a thread of its own
// while the extraction worker writes the files whose bytes are already complete, so the two
// halves of an install use two processors.
//
// Contracts:
// - Starts at once. The package, the archive and the ready count must outlive the thread object;
//   nobody else touches the package or resizes the archive while it runs.
// - It publishes through `ready` what UnpackPackage publishes, then calls ready.Finish() exactly
//   once, whatever the outcome: a reader waiting for bytes is never left waiting.
// - Its destructor asks the decoder to stop (ready.Cancel()) and waits for the thread to end; the
//   result of a cancelled run is PKG_DECODE_FAILED.
#pragma once

#include "base/memory_stream.h"
#include "base/thread.h"
#include "package/package.h"
#include "platform/ready_count.h"
#include "session/package_bytes.h"

namespace setup {

class TUnpackThread final : public TThread {
 public:
  // Throws when no thread can be started.
  TUnpackThread(IPackageBytes& package, const PackageHeader& header, TMemoryStream& archive, ReadyCount& ready);
  ~TUnpackThread() override;

  // Waits for the decoding to end and gives UnpackPackage's result.
  PackageResult Result();

 protected:
  void Execute() override;

 private:
  IPackageBytes& package_;
  const PackageHeader header_;
  TMemoryStream& archive_;
  ReadyCount& ready_;
  PackageResult result_ = PKG_DECODE_FAILED;  // written by the thread before ready_.Finish()
};

}  // namespace setup
