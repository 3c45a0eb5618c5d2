#include "pe_resources.h"

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>

#include "byte_fields.h"
#include "platform/codepage.h"
#include "tool_error.h"

namespace packtool {
namespace {

constexpr uint32_t kSubdirectory = 0x80000000u;
constexpr uint32_t kNamed = 0x80000000u;
constexpr uint32_t kDirHeaderSize = 16;
constexpr uint32_t kDirEntrySize = 8;
constexpr uint32_t kDataEntrySize = 16;


// The tree is read as a tree: every directory and every data entry is reached once, and the data
// of all leaves together is no larger than the file. A hostile stub that shares one directory
// among thousands of names (or lets many data entries cover the same bytes) would otherwise make
// the list grow with the square of the section's size; here it is refused at once, and what is
// held stays within the section plus the file's size.
class TreeReader {
 public:
  TreeReader(const PeImage& image, Bytes tree) : image_(image), tree_(std::move(tree)) {}

  std::vector<Resource> Read() {
    std::vector<Resource> out;
    for (const auto& [type, typeDir] : Directory(0, 0)) {
      for (const auto& [name, nameDir] : Directory(typeDir, 1)) {
        for (const auto& [language, dataEntry] : Directory(nameDir, 2)) {
          if (dataEntry & kSubdirectory) Fail("a fourth directory level");
          Need(dataEntry, kDataEntrySize);
          if (!visited_.insert(dataEntry).second) Fail("a data entry reached twice");
          dataBytes_ += Get32(tree_, dataEntry + 4);
          if (dataBytes_ > image_.file().size()) Fail("resource data larger than the file (entries overlap)");
          Resource r;
          r.type = type;
          r.name = name;
          r.language = language.id;
          r.codePage = Get32(tree_, dataEntry + 8);
          r.data = image_.ReadRva(Get32(tree_, dataEntry), Get32(tree_, dataEntry + 4));
          out.push_back(std::move(r));
        }
      }
    }
    return out;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw ToolError(kExitBadStub, "the stub's resource directory is damaged: " + why);
  }
  void Need(uint64_t at, uint64_t size) const {
    if (at + size > tree_.size()) Fail("an offset past the resource section");
  }

  // Entries of the directory at `offset` (level 0, 1, 2 = type, name, language): the id and the
  // entry's OffsetToData. A subdirectory is expected at levels 0 and 1 only. A directory reached a
  // second time (shared, or a loop back up the tree) is refused at every level, before its
  // entries are read.
  std::vector<std::pair<ResourceId, uint32_t>> Directory(uint32_t offset, int level) {
    if (!visited_.insert(offset).second) Fail("a directory reached twice");
    Need(offset, kDirHeaderSize);
    const uint32_t count = uint32_t{Get16(tree_, offset + 12)} + Get16(tree_, offset + 14);
    if (uint64_t{count} * kDirEntrySize > tree_.size() - offset - kDirHeaderSize)
      Fail("more entries than the resource section can hold");
    std::vector<std::pair<ResourceId, uint32_t>> entries;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t at = offset + kDirHeaderSize + i * kDirEntrySize;
      const uint32_t name = Get32(tree_, at);
      uint32_t data = Get32(tree_, at + 4);
      ResourceId id;
      if (name & kNamed) {
        const uint32_t s = name & ~kNamed;
        Need(s, 2);
        const uint16_t length = Get16(tree_, s);
        Need(s + 2, uint64_t{length} * 2);
        // A name string may be shared, but all names read together stay within the section.
        nameBytes_ += uint64_t{length} * 2;
        if (nameBytes_ > tree_.size()) Fail("resource names longer than the resource section");
        for (uint16_t k = 0; k < length; ++k) id.name.push_back(static_cast<char16_t>(Get16(tree_, s + 2 + k * 2)));
        if (id.name.empty()) Fail("an empty resource name");
      } else {
        if (name > 0xFFFF) Fail("a resource number over 65535");
        id.id = static_cast<uint16_t>(name);
      }
      const bool sub = (data & kSubdirectory) != 0;
      if (sub != (level < 2)) Fail(level < 2 ? "data where a directory belongs" : "a fourth directory level");
      if (sub) data &= ~kSubdirectory;
      entries.emplace_back(std::move(id), data);
    }
    return entries;
  }

  const PeImage& image_;
  Bytes tree_;
  std::set<uint32_t> visited_;  // offsets of the directories and data entries read so far
  uint64_t dataBytes_ = 0;      // sizes of the leaves read so far
  uint64_t nameBytes_ = 0;      // bytes of the name strings read so far
};

std::string IdText(const ResourceId& id) {
  return id.isName() ? setup::ToUtf8(id.name) : std::to_string(id.id);
}

}  // namespace

bool operator<(const ResourceId& a, const ResourceId& b) {
  if (a.isName() != b.isName()) return a.isName();
  if (a.isName()) return a.name < b.name;
  return a.id < b.id;
}

std::string ResourceLabel(const Resource& r) {
  return IdText(r.type) + "/" + IdText(r.name) + "/" + std::to_string(r.language);
}

std::vector<Resource> ReadResources(const PeImage& image) {
  const PeDataDirectory dir = image.directory(kPeDirResource);
  const PeSection& section = image.sections()[image.resourceSection()];
  // The tree's offsets count from the directory's start and may reach to the end of the
  // section's file data.
  const uint32_t end = section.virtualAddress + section.rawSize;
  if (end <= dir.rva) throw ToolError(kExitBadStub, "the stub's resource directory lies outside its file data");
  TreeReader reader(image, image.ReadRva(dir.rva, end - dir.rva));
  return reader.Read();
}

Bytes BuildResourceSection(std::vector<Resource> resources, uint32_t rva) {
  using LanguageMap = std::map<uint16_t, const Resource*>;
  using NameMap = std::map<ResourceId, LanguageMap>;
  std::map<ResourceId, NameMap> tree;
  for (const Resource& r : resources) {
    if (!tree[r.type][r.name].emplace(r.language, &r).second)
      throw ToolError(kExitInternal, "two resources " + ResourceLabel(r));
  }

  // Sizes: the three directory levels, the data entries, the name strings, then the data.
  uint32_t dirBytes = kDirHeaderSize + static_cast<uint32_t>(tree.size()) * kDirEntrySize;
  for (const auto& [type, names] : tree) {
    dirBytes += kDirHeaderSize + static_cast<uint32_t>(names.size()) * kDirEntrySize;
    for (const auto& [name, languages] : names) {
      dirBytes += kDirHeaderSize + static_cast<uint32_t>(languages.size()) * kDirEntrySize;
    }
  }
  const uint32_t dataEntries = dirBytes;
  uint32_t stringsAt = dataEntries + static_cast<uint32_t>(resources.size()) * kDataEntrySize;

  // Each distinct name string once, in first-use order.
  std::map<std::u16string, uint32_t> strings;
  uint32_t stringBytes = 0;
  auto addString = [&](const ResourceId& id) {
    if (id.isName() && strings.emplace(id.name, stringsAt + stringBytes).second)
      stringBytes += 2 + static_cast<uint32_t>(id.name.size()) * 2;
  };
  for (const auto& [type, names] : tree) {
    addString(type);
    for (const auto& [name, languages] : names) addString(name);
  }
  uint64_t dataAt = (uint64_t{stringsAt} + stringBytes + 7) / 8 * 8;
  uint64_t total = dataAt;
  for (const Resource& r : resources) total = (total + r.data.size() + 7) / 8 * 8;
  if (total > 0x7FFFFFFF) throw ToolError(kExitTooLarge, "resources over 2 GiB");

  Bytes out(static_cast<size_t>(total), 0);
  for (const auto& [text, at] : strings) {
    Put16(out, at, static_cast<uint16_t>(text.size()));
    for (size_t k = 0; k < text.size(); ++k) Put16(out, at + 2 + k * 2, static_cast<uint16_t>(text[k]));
  }
  auto idField = [&](const ResourceId& id) { return id.isName() ? (kNamed | strings.at(id.name)) : uint32_t{id.id}; };
  auto header = [&](uint32_t at, const auto& entries) {
    uint16_t named = 0, numbered = 0;
    for (const auto& e : entries) {
      if constexpr (std::is_same_v<std::decay_t<decltype(e.first)>, ResourceId>) {
        (e.first.isName() ? named : numbered)++;
      } else {
        ++numbered;
      }
    }
    Put16(out, at + 12, named);
    Put16(out, at + 14, numbered);
  };

  // Breadth-first: the root, every type directory, every name directory.
  uint32_t typeDirAt = kDirHeaderSize + static_cast<uint32_t>(tree.size()) * kDirEntrySize;
  uint32_t nameDirAt = typeDirAt;
  for (const auto& [type, names] : tree) nameDirAt += kDirHeaderSize + static_cast<uint32_t>(names.size()) * kDirEntrySize;
  uint32_t entryAt = dataEntries;

  header(0, tree);
  uint32_t rootSlot = kDirHeaderSize;
  for (const auto& [type, names] : tree) {
    Put32(out, rootSlot, idField(type));
    Put32(out, rootSlot + 4, kSubdirectory | typeDirAt);
    rootSlot += kDirEntrySize;
    header(typeDirAt, names);
    uint32_t typeSlot = typeDirAt + kDirHeaderSize;
    for (const auto& [name, languages] : names) {
      Put32(out, typeSlot, idField(name));
      Put32(out, typeSlot + 4, kSubdirectory | nameDirAt);
      typeSlot += kDirEntrySize;
      header(nameDirAt, languages);
      uint32_t nameSlot = nameDirAt + kDirHeaderSize;
      for (const auto& [language, resource] : languages) {
        Put32(out, nameSlot, language);
        Put32(out, nameSlot + 4, entryAt);
        nameSlot += kDirEntrySize;
        Put32(out, entryAt, static_cast<uint32_t>(rva + dataAt));
        Put32(out, entryAt + 4, static_cast<uint32_t>(resource->data.size()));
        Put32(out, entryAt + 8, resource->codePage);
        std::copy(resource->data.begin(), resource->data.end(), out.begin() + static_cast<ptrdiff_t>(dataAt));
        dataAt = (dataAt + resource->data.size() + 7) / 8 * 8;
        entryAt += kDataEntrySize;
      }
      nameDirAt += kDirHeaderSize + static_cast<uint32_t>(languages.size()) * kDirEntrySize;
    }
    typeDirAt += kDirHeaderSize + static_cast<uint32_t>(names.size()) * kDirEntrySize;
  }
  return out;
}

}  // namespace packtool
