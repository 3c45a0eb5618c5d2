// The folder that extract writes into, written without following links.
//
// Every file is reached from the folder's own handle one component at a time, and no component
// that is a link (a symbolic link, a junction or another reparse point) is ever passed through: a
// link planted in the output folder, before the run or while it runs, cannot carry a write
// elsewhere. The output folder itself is taken as given when it is opened (the caller chose it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/unique_handle.h"

namespace packtool {

#ifdef _WIN32
struct OutputFolderHandleTraits {
  using Type = void*;  // HANDLE
  static Type Empty() { return reinterpret_cast<void*>(-1); }  // INVALID_HANDLE_VALUE
  static void Close(Type h);
};
#else
struct OutputFolderHandleTraits {
  using Type = int;  // a file descriptor
  static Type Empty() { return -1; }
  static void Close(Type fd);
};
#endif
using OutputFolderHandle = setup::UniqueHandle<OutputFolderHandleTraits>;

class OutputFolder {
 public:
  // Creates `root` with its missing parents and opens it. Throws ToolError(kExitUnwritable).
  explicit OutputFolder(const std::filesystem::path& root);

  // The opened folder's full path (links in the given path resolved), for messages.
  const std::filesystem::path& Root() const { return root_; }

  // Writes `size` bytes as the file `relative` (components below the root, the last one the
  // file), creating its missing folders, and sets its last-write time (FILETIME) when one is
  // given (otherwise the file keeps the time of its writing). An existing
  // file, or a link in the file's place, is replaced, never written through; an existing folder
  // component that is a link or no folder stops the write. Throws ToolError(kExitUnwritable)
  // naming the file.
  void WriteFile(const std::filesystem::path& relative, const void* data, size_t size,
                 std::optional<uint64_t> lastWriteTime) {
    WriteFile(relative, size, [data](const uint8_t*& bytes, uint64_t left) {
      bytes = static_cast<const uint8_t*>(data);
      return static_cast<size_t>(left);
    }, lastWriteTime);
  }
  // The same with the bytes taken from `source` as they come, so that a file needs no memory of
  // its size: each call sets `bytes` to the next run of at least one and at most `left` bytes and
  // gives its length; it throws to stop the write (the file written so far stays).
  using ByteSource = std::function<size_t(const uint8_t*& bytes, uint64_t left)>;
  void WriteFile(const std::filesystem::path& relative, uint64_t size, const ByteSource& source,
                 std::optional<uint64_t> lastWriteTime);

 private:
  std::filesystem::path root_;
  OutputFolderHandle handle_;
};

}  // namespace packtool
