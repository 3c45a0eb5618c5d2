#include "test_package.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern "C" {
#include <LzmaEnc.h>
}

#include "package/md5.h"
#include "package/package.h"

namespace setup::testpkg {
namespace {

void* Alloc(void*, size_t size) { return size ? std::malloc(size) : nullptr; }
void Free(void*, void* address) { std::free(address); }
ISzAlloc g_alloc = {Alloc, Free};

void PutLe32(std::string& out, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + k] = static_cast<char>(v >> (8 * k));
}

}  // namespace

std::string BuildArchive(const std::vector<TestFile>& files, const std::string& commands) {
  std::string table(files.size() * kFileRecordSize, '\0');
  std::string data;
  for (size_t i = 0; i < files.size(); ++i) {
    FileRecord record = {};
    std::memcpy(record.Name, files[i].name.data(), std::min(files[i].name.size(), sizeof record.Name - 1));
    record.DataOffset = static_cast<uint32_t>(data.size());
    record.DataSize = static_cast<uint32_t>(files[i].data.size());
    record.LastWriteTime = files[i].lastWriteTime;
    std::memcpy(&table[i * kFileRecordSize], &record, sizeof record);
    data += files[i].data;
  }
  return table + data + commands;
}

void PatchRecord(std::string& archive, uint32_t index, size_t fieldOffset, const void* bytes, size_t size) {
  std::memcpy(&archive[index * kFileRecordSize + fieldOffset], bytes, size);
}

std::string BuildPackage(const std::string& archive, uint32_t fileCount) {
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = 5;
  props.dictSize = 1u << 20;
  props.lc = 3;
  props.lp = 0;
  props.pb = 2;
  SizeT packedLength = archive.size() + archive.size() / 2 + (1u << 16);
  std::string packed(13 + packedLength, '\0');
  SizeT propsSize = 5;
  const SRes res = LzmaEncode(reinterpret_cast<Byte*>(&packed[13]), &packedLength,
                              reinterpret_cast<const Byte*>(archive.data()), archive.size(), &props,
                              reinterpret_cast<Byte*>(&packed[0]), &propsSize, 0, nullptr, &g_alloc, &g_alloc);
  if (res != SZ_OK) throw std::runtime_error("LZMA encoding failed");
  packed.resize(13 + packedLength);
  const uint64_t size = archive.size();
  for (int k = 0; k < 8; ++k) packed[5 + k] = static_cast<char>(size >> (8 * k));

  std::string header(kPackageHeaderSize, '\0');
  std::memcpy(&header[0], kPackageMagic, 4);
  Md5Context md5;
  Md5Init(md5);
  Md5Update(md5, packed.data(), packed.size());
  uint8_t digest[16] = {};
  Md5Final(digest, md5);
  std::memcpy(&header[4], digest, 16);
  std::memcpy(&header[20], "1.0", 3);
  PutLe32(header, 36, fileCount);
  PutLe32(header, 40, static_cast<uint32_t>(archive.size()));
  PutLe32(header, 44, static_cast<uint32_t>(packed.size()));
  return header + packed;
}

}  // namespace setup::testpkg
