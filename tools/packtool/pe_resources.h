// The resource tree of a PE image as a flat list, and the resource section built from one.
//
// A resource is named by type, name and language; types and names are either numbers or
// strings (stored upper-case by resource compilers, compared as such by FindResource).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pe_image.h"

namespace packtool {

// Standard resource types used by packtool.
enum ResourceType : uint16_t {
  kRtIcon = 3,
  kRtGroupIcon = 14,
  kRtVersion = 16,
  kRtManifest = 24,
};

struct ResourceId {
  std::u16string name;  // empty: the number `id` names it
  uint16_t id = 0;

  static ResourceId Number(uint16_t id) { return {u"", id}; }
  static ResourceId Name(std::u16string name) { return {std::move(name), 0}; }
  bool isName() const { return !name.empty(); }
  bool operator==(const ResourceId& o) const { return name == o.name && id == o.id; }
};

// Directory order: names before numbers, names by UTF-16 code units, numbers ascending.
bool operator<(const ResourceId& a, const ResourceId& b);

struct Resource {
  ResourceId type;
  ResourceId name;
  uint16_t language = 0;
  uint32_t codePage = 0;
  Bytes data;
};

// Readable "type/name/language" for listings and messages, e.g. "FILE/RESFILE/1033", "3/1/0".
std::string ResourceLabel(const Resource& r);

// Every resource of the image, in directory order. Throws ToolError(kExitBadStub) on a tree that
// points outside its section or loops.
std::vector<Resource> ReadResources(const PeImage& image);

// The resource section for `resources` placed at `rva`: directories, data entries, name strings,
// then the data, each datum 8-byte aligned. The entries are written in directory order whatever
// the order of the list; two resources with the same type, name and language are an error
// (ToolError kExitInternal).
Bytes BuildResourceSection(std::vector<Resource> resources, uint32_t rva);

}  // namespace packtool
