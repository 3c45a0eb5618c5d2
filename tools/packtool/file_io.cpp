/*
 * Reads and writes files in one go through C streams, turning failures into ToolError with the
 * path in UTF-8. A unique_ptr owns each stream, so it is closed on the throwing paths as well.
 */
#include "file_io.h"

#include <cstdio>
#include <memory>

#include "platform/codepage.h"
#include "tool_error.h"

namespace packtool {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

UniqueFile Open(const std::filesystem::path& path, const char* mode) { return UniqueFile(OpenFile(path, mode)); }

}  // namespace

std::string PathText(const std::filesystem::path& path) {
  return setup::ToUtf8(path.u16string());
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  UniqueFile file = Open(path, "rb");
  if (!file) throw ToolError(kExitUnreadable, "cannot open " + PathText(path));
  std::vector<uint8_t> data;
  uint8_t chunk[1 << 16];
  // A short read means end of file or an error, and ferror below tells which. A file of exactly
  // 65536 bytes takes a second read that returns 0.
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof(chunk), file.get());
    data.insert(data.end(), chunk, chunk + n);
    if (n < sizeof(chunk)) break;
  }
  if (std::ferror(file.get())) throw ToolError(kExitUnreadable, "cannot read " + PathText(path));
  return data;
}

void WriteWholeFile(const std::filesystem::path& path, const void* data, size_t size) {
  UniqueFile file = Open(path, "wb");
  if (!file) throw ToolError(kExitUnwritable, "cannot create " + PathText(path));
  if (size != 0 && std::fwrite(data, 1, size, file.get()) != size)
    throw ToolError(kExitUnwritable, "cannot write " + PathText(path));
  // Closing flushes the buffer, so a full disk may show only here. The release keeps the deleter
  // from closing the stream twice.
  if (std::fclose(file.release()) != 0) throw ToolError(kExitUnwritable, "cannot write " + PathText(path));
}

}  // namespace packtool
