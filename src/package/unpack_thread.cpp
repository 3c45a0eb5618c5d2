#include "package/unpack_thread.h"

namespace setup {

TUnpackThread::TUnpackThread(IPackageBytes& package, const PackageHeader& header, TMemoryStream& archive,
                             ReadyCount& ready)
    : package_(package), header_(header), archive_(archive), ready_(ready) {
  FreeOnTerminate = false;
  Start();
}

TUnpackThread::~TUnpackThread() {
  ready_.Cancel();
  WaitFor();
}

PackageResult TUnpackThread::Result() {
  ready_.WaitFinished();
  return result_;
}

void TUnpackThread::Execute() {
  try {
    result_ = UnpackPackage(package_, header_, archive_, kPackagePieceSize, &ready_);
  } catch (...) {
    result_ = PKG_DECODE_FAILED;  // no memory on the way: the reader learns it as a failed decode
  }
  ready_.Finish();
}

}  // namespace setup
