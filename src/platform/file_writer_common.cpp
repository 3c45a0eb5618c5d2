// IFileSystem::CreateFileWriter's default: the pieces are gathered in memory and saved in one
// SaveToFile at Close, so a file system that has only the whole-file save still takes a file
// written in pieces (at the cost of memory of the file's size).
#include <new>
#include <string>

#include "platform/filesystem.h"

namespace setup {
namespace {

class GatheringWriter final : public IFileWriter {
 public:
  GatheringWriter(IFileSystem& files, const std::u16string& path) : files_(files), path_(path) {}

  OsResult Write(const void* data, size_t size) override {
    try {
      bytes_.append(static_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
      return FailedWith(kErrorNotEnoughMemory);
    }
    return kOsSuccess;
  }
  void SetLastWriteTime(uint64_t fileTime) override { time_ = fileTime; }
  OsResult Close() override {
    try {
      files_.SaveToFile(path_, bytes_.data(), bytes_.size(), time_);
    } catch (const OsError& e) {
      return e.result();
    }
    return kOsSuccess;
  }

 private:
  IFileSystem& files_;
  const std::u16string path_;
  std::string bytes_;
  std::optional<uint64_t> time_;
};

}  // namespace

OsValue<std::unique_ptr<IFileWriter>> IFileSystem::CreateFileWriter(const std::u16string& path) {
  return std::unique_ptr<IFileWriter>(std::make_unique<GatheringWriter>(*this, path));
}

}  // namespace setup
