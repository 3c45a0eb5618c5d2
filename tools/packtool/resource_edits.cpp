/*
 * Edits a stub's resource list in memory. The package, the pause and the icons are replaced by
 * erasing the old entries and appending new ones to the same vector. A version resource is instead
 * parsed into a tree, changed and written out again, because a text of another length moves
 * everything behind it and alters the lengths of all the blocks around it. An .ico file is parsed
 * in full before the list is touched, so a malformed one leaves the resources as they were.
 */
#include "resource_edits.h"

#include <algorithm>
#include <set>

#include "byte_fields.h"
#include "package/extract_pause.h"
#include "tool_error.h"

namespace packtool {
namespace {

// Rounds up to a multiple of 4: 5 to 8 all give 8.
size_t Align4(size_t v) { return (v + 3) & ~size_t{3}; }

// --- Version resource -----------------------------------------------------------------------
//
// A version resource is a tree of blocks, each: WORD length (of the block with its children),
// WORD value length (bytes for binary values, UTF-16 units for text), WORD type (1 text, 0
// binary), the NUL-terminated UTF-16 key, padding to 4 bytes, the value, padding to 4 bytes, the
// children. The root's value is VS_FIXEDFILEINFO.

constexpr uint32_t kFixedSignature = 0xFEEF04BDu;

// One block without its length fields, which WriteBlock works out again from the contents. A text
// value is held as raw UTF-16 bytes, its closing NUL included.
struct VersionBlock {
  std::u16string key;
  uint16_t type = 0;
  Bytes value;
  std::vector<VersionBlock> children;
};

[[noreturn]] void BadVersion(const std::string& why) {
  throw ToolError(kExitBadStub, "the stub's version resource is damaged: " + why);
}

// Offsets are from the resource's start, which is where the 4-byte alignment counts from.
VersionBlock ParseBlock(const Bytes& b, size_t at, size_t limit) {
  // `limit` is the end of the enclosing block, so a child cannot reach into bytes that belong to
  // its parent's neighbours. The six header bytes must fit before the length is believed.
  if (at + 6 > limit) BadVersion("a block past its parent's end");
  const size_t length = Get16(b, at);
  const size_t valueLength = Get16(b, at + 2);
  VersionBlock block;
  block.type = Get16(b, at + 4);
  // The minimum of 6 also keeps the loop over the children moving: a length of 0 would leave it at
  // the same offset for ever.
  if (length < 6 || at + length > limit) BadVersion("a block length outside its parent");
  const size_t end = at + length;
  size_t p = at + 6;
  for (;; p += 2) {
    if (p + 2 > end) BadVersion("a key without its end");
    const uint16_t c = Get16(b, p);
    if (c == 0) break;
    block.key.push_back(static_cast<char16_t>(c));
  }
  // p stands on the key's NUL. In a block at offset 0 with a three-letter key, the NUL is at 12,
  // the key ends at 14 and the value starts at 16.
  p = Align4(p + 2);
  const size_t valueBytes = block.type == 1 ? valueLength * 2 : valueLength;
  if (p + valueBytes > end) {
    // Some compilers count a text value's length in bytes; the value then ends with the block.
    if (block.type != 1 || p > end) BadVersion("a value past its block's end");
  }
  // Cuts back a text length given in bytes: a 10-byte text recorded as 10 is first taken for 20
  // bytes, then ends at the block's end.
  const size_t valueEnd = std::min(p + valueBytes, end);
  if (p < valueEnd) block.value.assign(b.begin() + static_cast<ptrdiff_t>(p), b.begin() + static_cast<ptrdiff_t>(valueEnd));
  p = Align4(valueEnd);
  while (p < end) {
    block.children.push_back(ParseBlock(b, p, end));
    // The recursive call has already checked this length. It leaves out the padding before the
    // next sibling, which Align4 adds.
    p = Align4(p + Get16(b, p));
  }
  return block;
}

// Leaves room for the header and fills it in last, when the children have been written and the
// length is known. Padding is worked out from out.size(), so `out` must hold the resource from its
// first byte and nothing before it.
void WriteBlock(const VersionBlock& block, Bytes& out) {
  const size_t at = out.size();
  out.resize(at + 6, 0);
  for (char16_t c : block.key) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  out.resize(Align4(out.size()), 0);
  out.insert(out.end(), block.value.begin(), block.value.end());
  for (const VersionBlock& child : block.children) {
    // Padding goes in front of a child, so it counts in the parent's length but not in that of the
    // sibling before it, as ParseBlock expects.
    out.resize(Align4(out.size()), 0);
    WriteBlock(child, out);
  }
  // The length field is a WORD, and the cast below would silently cut a larger value. Inner blocks
  // have passed this check in their own call.
  if (out.size() - at > 0xFFFF) throw ToolError(kExitUsage, "version texts too long for the version resource");
  Put16(out, at, static_cast<uint16_t>(out.size() - at));
  // Text is counted in UTF-16 units with its NUL: "1.0" takes 8 bytes and is recorded as 4.
  Put16(out, at + 2, static_cast<uint16_t>(block.type == 1 ? block.value.size() / 2 : block.value.size()));
  Put16(out, at + 4, block.type);
}

Bytes TextValue(const std::u16string& text) {
  Bytes value;
  for (char16_t c : text) {
    value.push_back(static_cast<uint8_t>(c));
    value.push_back(static_cast<uint8_t>(c >> 8));
  }
  value.push_back(0);
  value.push_back(0);
  return value;
}

// An existing string keeps its place in the table. Its type is set to 1 because WriteBlock chooses
// the unit of the value length by it.
void SetString(VersionBlock& table, const std::u16string& key, const std::u16string& text) {
  for (VersionBlock& s : table.children) {
    if (s.key == key) {
      s.type = 1;
      s.value = TextValue(text);
      return;
    }
  }
  VersionBlock s;
  s.key = key;
  s.type = 1;
  s.value = TextValue(text);
  table.children.push_back(std::move(s));
}

Bytes EditVersion(const Bytes& data, const VersionTexts& texts) {
  if (data.size() < 6) BadVersion("too short");
  // The data may run on past the root block, so the root's own length bounds the parse; what
  // follows it is dropped on writing. A root length larger than the data is refused by ParseBlock.
  VersionBlock root = ParseBlock(data, 0, std::min<size_t>(data.size(), Get16(data, 0)));
  // VS_FIXEDFILEINFO is 52 bytes long, so the writes at offsets 8 to 23 stay inside the value.
  if (root.value.size() < 52 || Get32(root.value, 0) != kFixedSignature) BadVersion("no fixed file information");
  const std::vector<uint16_t> n = VersionNumbers(texts.version);
  const uint32_t ms = uint32_t{n[0]} << 16 | n[1];
  const uint32_t ls = uint32_t{n[2]} << 16 | n[3];
  Put32(root.value, 8, ms);   // dwFileVersionMS
  Put32(root.value, 12, ls);  // dwFileVersionLS
  Put32(root.value, 16, ms);  // dwProductVersionMS
  Put32(root.value, 20, ls);  // dwProductVersionLS
  for (VersionBlock& info : root.children) {
    // Other children of the root, such as VarFileInfo, are written back with the content they had.
    if (info.key != u"StringFileInfo") continue;
    for (VersionBlock& table : info.children) {
      SetString(table, u"FileVersion", texts.version);
      SetString(table, u"ProductVersion", texts.version);
      // A text that was not given leaves the stub's own string in place.
      if (texts.company) SetString(table, u"CompanyName", *texts.company);
      if (texts.description) SetString(table, u"FileDescription", *texts.description);
    }
  }
  Bytes out;
  WriteBlock(root, out);
  return out;
}

// --- Icons ------------------------------------------------------------------------------------
//
// An .ico file: ICONDIR (reserved 0, type 1, count) then per image a 16-byte entry (width,
// height, colours, reserved, planes, bit count, byte size, file offset). In resources each image
// is an RT_ICON and the group an RT_GROUP_ICON: the same header and 14-byte entries whose last
// field is the RT_ICON's number instead of the offset.

struct IconImage {
  Bytes entry;  // the first 12 bytes of the file's entry: size, colours, planes, bit count, bytes
  Bytes data;
};

std::vector<IconImage> ParseIco(const Bytes& ico) {
  auto bad = [](const std::string& why) { return ToolError(kExitBadIcon, "--icon: not an icon file: " + why); };
  if (ico.size() < 6 || Get16(ico, 0) != 0 || Get16(ico, 2) != 1) throw bad("no icon header");
  const uint16_t count = Get16(ico, 4);
  if (count == 0) throw bad("no images");
  // Checked once for the whole list, so the entry reads in the loop need no check: two images need
  // 6 + 32 = 38 bytes.
  if (6 + size_t{count} * 16 > ico.size()) throw bad("truncated image list");
  std::vector<IconImage> images;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = 6 + size_t{i} * 16;
    const uint32_t size = Get32(ico, at + 8);
    const uint32_t offset = Get32(ico, at + 12);
    // Added in 64 bits, because an offset near 4 GiB plus the size would wrap in 32 bits and pass
    // as a small number.
    if (size == 0 || uint64_t{offset} + size > ico.size()) throw bad("image " + std::to_string(i + 1) + " outside the file");
    IconImage image;
    // Stops before the file offset, which means nothing once the image is a resource of its own.
    image.entry.assign(ico.begin() + static_cast<ptrdiff_t>(at), ico.begin() + static_cast<ptrdiff_t>(at + 12));
    image.data.assign(ico.begin() + offset, ico.begin() + offset + size);
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace

std::vector<uint16_t> VersionNumbers(const std::u16string& text) {
  std::vector<uint16_t> n(4, 0);
  size_t part = 0, p = 0;
  // Each part must start with a digit, so "1..2" stops at the second dot and gives 1.0.0.0.
  while (part < 4 && p < text.size() && text[p] >= u'0' && text[p] <= u'9') {
    uint32_t value = 0;
    while (p < text.size() && text[p] >= u'0' && text[p] <= u'9') {
      value = value * 10 + static_cast<uint32_t>(text[p] - u'0');
      // "3.70000" gives 3.0.0.0. Testing after each digit also keeps `value` far from overflowing,
      // however long the run of digits.
      if (value > 0xFFFF) return n;  // not a version number part; keep what came before
      ++p;
    }
    n[part++] = static_cast<uint16_t>(value);
    if (p < text.size() && text[p] == u'.') ++p;
    else break;
  }
  return n;
}

void SetPackageResource(std::vector<Resource>& resources, const Bytes& package) {
  // Read before the erase, which may remove the very entry it comes from.
  const uint16_t language = resources.empty() ? 0 : resources.front().language;
  const ResourceId type = ResourceId::Name(u"FILE");
  const ResourceId name = ResourceId::Name(u"RESFILE");
  // The language is not compared, so copies in every language go and the lookup by type and name
  // finds just the new one.
  std::erase_if(resources, [&](const Resource& r) { return r.type == type && r.name == name; });
  Resource r;
  r.type = type;
  r.name = name;
  r.language = language;
  r.data = package;
  resources.push_back(std::move(r));
}

void SetExtractPauseResource(std::vector<Resource>& resources, uint32_t pauseMs) {
  const uint16_t language = resources.empty() ? 0 : resources.front().language;
  const ResourceId type = ResourceId::Name(setup::kExtractPauseResourceType);
  const ResourceId name = ResourceId::Name(setup::kExtractPauseResourceName);
  std::erase_if(resources, [&](const Resource& r) { return r.type == type && r.name == name; });
  Resource r;
  r.type = type;
  r.name = name;
  r.language = language;
  // Stored in the encoded form that FindExtractPause decodes again.
  const auto bytes = setup::EncodeExtractPause(pauseMs);
  r.data.assign(bytes.begin(), bytes.end());
  resources.push_back(std::move(r));
}

std::optional<uint32_t> FindExtractPause(const std::vector<Resource>& resources) {
  const ResourceId type = ResourceId::Name(setup::kExtractPauseResourceType);
  const ResourceId name = ResourceId::Name(setup::kExtractPauseResourceName);
  for (const Resource& r : resources)
    if (r.type == type && r.name == name) return setup::DecodeExtractPause(r.data.data(), r.data.size());
  return std::nullopt;
}

// The pointer leads into the vector's own element: adding or removing resources afterwards can
// leave it dangling.
const Bytes* FindPackageResource(const std::vector<Resource>& resources) {
  const ResourceId type = ResourceId::Name(u"FILE");
  const ResourceId name = ResourceId::Name(u"RESFILE");
  for (const Resource& r : resources)
    if (r.type == type && r.name == name) return &r.data;
  return nullptr;
}

bool SetVersionTexts(std::vector<Resource>& resources, const VersionTexts& texts) {
  bool found = false;
  for (Resource& r : resources) {
    if (r.type == ResourceId::Number(kRtVersion)) {
      // Assigned only once EditVersion has returned, so a resource that fails to parse keeps its
      // old bytes.
      r.data = EditVersion(r.data, texts);
      found = true;
    }
  }
  return found;
}

void ReplaceIconGroup(std::vector<Resource>& resources, const Bytes& ico) {
  const std::vector<IconImage> images = ParseIco(ico);
  const ResourceId groupType = ResourceId::Number(kRtGroupIcon);
  const ResourceId iconType = ResourceId::Number(kRtIcon);

  // The first group in directory order: the one Explorer and LoadIcon(…, 1) show.
  ResourceId groupName = ResourceId::Number(1);
  uint16_t language = resources.empty() ? 0 : resources.front().language;
  const Resource* first = nullptr;
  for (const Resource& r : resources)
    if (r.type == groupType && (first == nullptr || r.name < first->name)) first = &r;
  // The old group's name, language and icon numbers are copied out here because `first` points
  // into the vector and does not survive the erase.
  std::set<uint16_t> oldIcons;
  if (first != nullptr) {
    groupName = first->name;
    language = first->language;
    const Bytes& g = first->data;
    const size_t count = g.size() >= 6 ? Get16(g, 4) : 0;
    // Bounded by the real size as well as by the stated count: a 34-byte group that claims five
    // images yields two numbers.
    for (size_t i = 0; i < count && 6 + i * 14 + 14 <= g.size(); ++i) oldIcons.insert(Get16(g, 6 + i * 14 + 12));
  }
  std::erase_if(resources, [&](const Resource& r) {
    return (r.type == groupType && r.name == groupName) || (r.type == iconType && !r.name.isName() && oldIcons.count(r.name.id) != 0);
  });
  // Gathered after the erase, so the old group's numbers are free again. If another icon holds 3,
  // three new images get 1, 2 and 4.
  std::set<uint16_t> used;
  for (const Resource& r : resources)
    if (r.type == iconType && !r.name.isName()) used.insert(r.name.id);

  Bytes group(6 + images.size() * 14, 0);
  Put16(group, 2, 1);
  Put16(group, 4, static_cast<uint16_t>(images.size()));
  uint16_t next = 1;
  for (size_t i = 0; i < images.size(); ++i) {
    while (used.count(next) != 0) ++next;
    // The 16-bit counter wraps to 0 after 65535, so 0 here means the search ran past the last
    // number.
    if (next == 0) throw ToolError(kExitBadIcon, "--icon: no free icon numbers left");
    // The 12 copied bytes and the 2-byte number make up the 14-byte entry: the second image's
    // starts at 20, with its number at 32.
    std::copy(images[i].entry.begin(), images[i].entry.end(), group.begin() + static_cast<ptrdiff_t>(6 + i * 14));
    Put16(group, 6 + i * 14 + 12, next);
    Resource icon;
    icon.type = iconType;
    icon.name = ResourceId::Number(next);
    icon.language = language;
    icon.data = images[i].data;
    resources.push_back(std::move(icon));
    used.insert(next);
  }
  Resource g;
  g.type = groupType;
  g.name = groupName;
  g.language = language;
  g.data = std::move(group);
  resources.push_back(std::move(g));
}

}  // namespace packtool
