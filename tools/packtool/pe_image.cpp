/*
 * Parses a PE file and rebuilds it with a new resource section placed last. Parse accepts only a
 * layout that Rebuild can reproduce: contiguous sections, data in order, no signature, no symbol
 * table and nothing after the last section. A caller takes the address from NewResourceRva, makes
 * the resources for it and passes both to Rebuild. Rebuild leaves the parsed image untouched and
 * returns new bytes, with the checksum computed last.
 */
#include "pe_image.h"

#include <algorithm>
#include <cstring>

#include "byte_fields.h"
#include "tool_error.h"

namespace packtool {
namespace {

constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kScnInitializedData = 0x00000040;


// With alignment 0x1000, 0x1234 becomes 0x2000 and 0x2000 stays. The sum is 64-bit, so values near
// 4 GiB do not wrap; alignment must not be 0, which Parse ensures.
uint64_t AlignUp(uint64_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Size the section takes in the loaded image before alignment (some linkers leave VirtualSize 0).
uint32_t SpanOf(const PeSection& s) { return s.virtualSize != 0 ? s.virtualSize : s.rawSize; }

// Zero needs its own test, as 0 & (0 - 1) is 0 as well and would pass for a power of two.
bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

// Adds the file as little-endian 16-bit words, folding each carry back into the low 16 bits, then
// adds the file length. The two words of the checksum field are skipped, so its old value has no
// effect. Bytes 01 02 03 outside that field give 0x0201 + 0x0003 = 0x0204, plus length 3 = 0x0207.
uint32_t PeChecksum(const Bytes& file, uint32_t checksumOffset) {
  uint64_t sum = 0;
  for (size_t i = 0; i < file.size(); i += 2) {
    if (i == checksumOffset || i == checksumOffset + 2) continue;
    uint32_t word = file[i];
    // The last byte of an odd-sized file counts as a word with a zero high half.
    if (i + 1 < file.size()) word |= static_cast<uint32_t>(file[i + 1]) << 8;
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + file.size());
}

PeImage PeImage::Parse(Bytes file, const std::string& what) {
  PeImage img;
  img.file_ = std::move(file);
  img.what_ = what;
  const Bytes& b = img.file_;
  auto bad = [&](const std::string& why) { return ToolError(kExitBadStub, what + ": not a PE image packtool can rewrite: " + why); };

  if (b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z') throw ToolError(kExitBadStub, what + ": not a PE file (no MZ header)");
  img.peOffset_ = Get32(b, 0x3C);
  // The 24 bytes are the 4-byte signature and the 20-byte COFF header read next. The 64-bit sum
  // keeps a huge header offset from wrapping past the test.
  if (uint64_t{img.peOffset_} + 24 > b.size() || std::memcmp(&b[img.peOffset_], "PE\0\0", 4) != 0)
    throw ToolError(kExitBadStub, what + ": not a PE file (no PE signature)");
  const uint32_t coff = img.peOffset_ + 4;
  const uint16_t sectionCount = Get16(b, coff + 2);
  const uint32_t symbolTable = Get32(b, coff + 8);
  const uint16_t optionalSize = Get16(b, coff + 16);
  img.optionalOffset_ = coff + 20;
  img.sectionTableOffset_ = img.optionalOffset_ + optionalSize;
  // 96 bytes reach just past the directory count of a 32-bit header, at 92. The 64-bit header has
  // it at 108 and is tested again below.
  if (optionalSize < 96 || uint64_t{img.sectionTableOffset_} + uint64_t{sectionCount} * kSectionHeaderSize > b.size())
    throw bad("truncated headers");
  const uint16_t magic = Get16(b, img.optionalOffset_);
  if (magic != 0x10B && magic != 0x20B) throw bad("unknown optional header magic");
  img.is64_ = magic == 0x20B;
  const uint32_t opt = img.optionalOffset_;
  img.sectionAlignment_ = Get32(b, opt + 32);
  img.fileAlignment_ = Get32(b, opt + 36);
  img.sizeOfImage_ = Get32(b, opt + 56);
  img.sizeOfHeaders_ = Get32(b, opt + 60);
  img.checksumOffset_ = opt + 64;
  img.checksum_ = Get32(b, opt + 64);
  // The four stack and heap sizes are 8 bytes wide in the 64-bit header instead of 4, which moves
  // the count by 16: 92 + 16 = 108.
  const uint32_t countOffset = opt + (img.is64_ ? 108 : 92);
  img.directoryOffset_ = countOffset + 4;
  if (countOffset + 4 > img.sectionTableOffset_) throw bad("truncated optional header");
  // The count is cut to the entries that fit before the section table, so directory() stays within
  // the headers. A 32-bit optional header of 224 bytes has room for (224 - 96) / 8 = 16.
  img.directoryCount_ = std::min<uint32_t>(Get32(b, countOffset), (img.sectionTableOffset_ - img.directoryOffset_) / 8);
  if (!IsPowerOfTwo(img.fileAlignment_) || !IsPowerOfTwo(img.sectionAlignment_) ||
      img.fileAlignment_ > img.sectionAlignment_)
    throw bad("odd section or file alignment");
  // A signature is data after the last section too; it gets its own message.
  if (img.directory(kPeDirSecurity).size != 0)
    throw ToolError(kExitStubSigned, what + ": the stub is signed; make the setup from an unsigned stub and sign the result");
  // The header holds this table's file offset, which Rebuild does not adjust when data moves.
  if (symbolTable != 0) throw bad("it has a COFF symbol table (link the stub stripped)");

  uint64_t endOfData = img.sizeOfHeaders_;
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const uint32_t at = img.sectionTableOffset_ + i * kSectionHeaderSize;
    PeSection s;
    // An 8-character name fills its field without a terminating zero, hence the bounded length.
    s.name.assign(reinterpret_cast<const char*>(&b[at]), strnlen(reinterpret_cast<const char*>(&b[at]), 8));
    s.virtualSize = Get32(b, at + 8);
    s.virtualAddress = Get32(b, at + 12);
    s.rawSize = Get32(b, at + 16);
    s.rawOffset = Get32(b, at + 20);
    s.characteristics = Get32(b, at + 36);
    if (!img.sections_.empty()) {
      const PeSection& prev = img.sections_.back();
      // Rebuild and NewResourceRva place moved sections by this same formula. A section at 0x1000
      // spanning 0x1234 with alignment 0x1000 ends at 0x2234, so the next must start at 0x3000.
      if (s.virtualAddress != AlignUp(uint64_t{prev.virtualAddress} + SpanOf(prev), img.sectionAlignment_))
        throw bad("sections are not contiguous in the image");
      if (s.rawSize != 0 && s.rawOffset < endOfData) throw bad("section data out of order");
    }
    // A section without file data, such as one for zeroed variables, leaves endOfData where it
    // was.
    if (s.rawSize != 0) {
      if (uint64_t{s.rawOffset} + s.rawSize > b.size()) throw bad("section " + s.name + " runs past the end of the file");
      endOfData = uint64_t{s.rawOffset} + s.rawSize;
    }
    img.sections_.push_back(s);
  }
  if (img.sections_.empty()) throw bad("no sections");
  // Rebuild copies only headers and sections, so trailing bytes would be lost from the result.
  if (endOfData != b.size()) throw bad("data after its last section (an overlay)");


  const PeDataDirectory res = img.directory(kPeDirResource);
  bool found = false;
  for (size_t i = 0; i < img.sections_.size() && res.size != 0; ++i) {
    const PeSection& s = img.sections_[i];
    // The directory must lie wholly inside one section. An empty directory skips the loop and ends
    // in the same error as no match.
    if (res.rva >= s.virtualAddress && uint64_t{res.rva} + res.size <= uint64_t{s.virtualAddress} + SpanOf(s)) {
      img.resourceSection_ = i;
      found = true;
    }
  }
  if (!found) throw ToolError(kExitStubNoResources, what + ": the stub has no resource section");
  return img;
}

PeDataDirectory PeImage::directory(unsigned index) const {
  // A directory beyond the count comes back with size 0, which callers treat the same as an absent
  // one.
  if (index >= directoryCount_) return {};
  return {Get32(file_, directoryOffset_ + index * 8), Get32(file_, directoryOffset_ + index * 8 + 4)};
}

Bytes PeImage::ReadRva(uint32_t rva, uint32_t size) const {
  for (const PeSection& s : sections_) {
    // The bound is rawSize and not the span, because bytes past the raw data exist only in the
    // loaded image. For a section at 0x3000 with data at 0x800, RVA 0x3010 is file offset 0x810.
    if (rva >= s.virtualAddress && uint64_t{rva} + size <= uint64_t{s.virtualAddress} + s.rawSize) {
      const size_t at = s.rawOffset + (rva - s.virtualAddress);
      return Bytes(file_.begin() + at, file_.begin() + at + size);
    }
  }
  throw ToolError(kExitBadStub, what_ + ": resource data outside the file's sections (RVA " + std::to_string(rva) + ")");
}

// Sections behind the old resources close up from that address, and the new ones follow. With
// resources at 0x5000, one later section spanning 0x600 and alignment 0x1000, that section goes to
// 0x5000 and the result is 0x6000. Without later sections the old address is returned.
uint32_t PeImage::NewResourceRva() const {
  const PeSection& old = sections_[resourceSection_];
  uint64_t va = old.virtualAddress;
  for (size_t i = resourceSection_ + 1; i < sections_.size(); ++i) va = AlignUp(va + SpanOf(sections_[i]), sectionAlignment_);
  if (va > 0xFFFFFFFFull) throw ToolError(kExitBadStub, what_ + ": image too large");
  return static_cast<uint32_t>(va);
}

// `resourceRva` must be what NewResourceRva gives: it is written to the headers as passed, and the
// resources must already have been built for it.
Bytes PeImage::Rebuild(uint32_t resourceRva, const Bytes& resources) const {
  const PeSection& old = sections_[resourceSection_];
  // Which directories point into which section: the resource section must hold nothing but the
  // resources, and a section after it only the base relocations (whose entries name pages of
  // other sections, so the table itself may move).
  for (unsigned d = 0; d < directoryCount_; ++d) {
    const PeDataDirectory dir = directory(d);
    // The security directory holds a file offset instead of an RVA, so comparing it with section
    // addresses would mean nothing.
    if (d == kPeDirSecurity || dir.size == 0) continue;
    for (size_t i = resourceSection_; i < sections_.size(); ++i) {
      const PeSection& s = sections_[i];
      const bool inside = dir.rva >= s.virtualAddress && dir.rva < uint64_t{s.virtualAddress} + SpanOf(s);
      if (!inside) continue;
      if (i == resourceSection_ && d != kPeDirResource)
        throw ToolError(kExitBadStub, what_ + ": data directory " + std::to_string(d) + " points into the resource section");
      if (i != resourceSection_ && d != kPeDirBaseReloc)
        throw ToolError(kExitBadStub, what_ + ": section " + s.name + " after the resource section cannot be moved");
    }
  }
  // The loop above rejects wrong directories; this one rejects a later section that no directory
  // claims. Each must contain the start of the relocation table, so at most one later section gets
  // through. Its data must also lie behind the old resources, since everything before them is
  // copied unchanged.
  for (size_t i = resourceSection_ + 1; i < sections_.size(); ++i) {
    const PeDataDirectory reloc = directory(kPeDirBaseReloc);
    const PeSection& s = sections_[i];
    if (reloc.size == 0 || reloc.rva < s.virtualAddress || reloc.rva >= uint64_t{s.virtualAddress} + SpanOf(s) ||
        s.rawOffset < old.rawOffset)
      throw ToolError(kExitBadStub, what_ + ": section " + s.name + " after the resource section cannot be moved");
  }

  const uint64_t resourceRaw = AlignUp(resources.size(), fileAlignment_);
  // Brings over the headers and the earlier sections' data at their old offsets; the header fields
  // are patched further down.
  Bytes out(file_.begin(), file_.begin() + old.rawOffset);
  std::vector<PeSection> layout(sections_.begin(), sections_.begin() + resourceSection_);
  uint32_t va = old.virtualAddress;
  uint32_t raw = old.rawOffset;
  int64_t relocShift = 0;
  for (size_t i = resourceSection_ + 1; i < sections_.size(); ++i) {
    PeSection s = sections_[i];
    // New address minus old, so negative when the section moves down: from 0x9000 to 0x5000 gives
    // -0x4000. A single value is enough because only one section can move.
    relocShift = int64_t{va} - s.virtualAddress;
    out.insert(out.end(), file_.begin() + s.rawOffset, file_.begin() + s.rawOffset + s.rawSize);
    s.virtualAddress = va;
    s.rawOffset = s.rawSize != 0 ? raw : 0;
    raw += s.rawSize;
    va = static_cast<uint32_t>(AlignUp(uint64_t{va} + SpanOf(s), sectionAlignment_));
    layout.push_back(s);
  }
  PeSection rsrc = old;
  rsrc.virtualAddress = resourceRva;
  rsrc.virtualSize = static_cast<uint32_t>(resources.size());
  rsrc.rawOffset = raw;
  rsrc.rawSize = static_cast<uint32_t>(resourceRaw);
  // Checked before the resources are appended; raw offsets, sizes and SizeOfImage are 32-bit
  // fields, and larger values would be cut off.
  if (uint64_t{raw} + resourceRaw > 0xFFFFFFFFull || AlignUp(uint64_t{resourceRva} + resources.size(), sectionAlignment_) > 0xFFFFFFFFull)
    throw ToolError(kExitTooLarge, what_ + ": the setup would be over 4 GiB");
  out.insert(out.end(), resources.begin(), resources.end());
  // Zeros fill the data up to the file alignment: 0x1234 bytes with alignment 0x200 take 0x1400,
  // so 0x1CC zeros are added. virtualSize keeps the unpadded length.
  out.resize(out.size() + (resourceRaw - resources.size()), 0);
  layout.push_back(rsrc);

  // Section table: each header as it was, moved to its new place in the order, with the new
  // addresses and sizes.
  std::vector<size_t> order;
  // Has to list the sections in the same sequence as `layout`, as both are indexed by k below. Of
  // three sections with the resources second, the order is 0, 2, 1.
  for (size_t i = 0; i < sections_.size(); ++i)
    if (i != resourceSection_) order.push_back(i);
  order.push_back(resourceSection_);
  for (size_t k = 0; k < order.size(); ++k) {
    const uint32_t from = sectionTableOffset_ + static_cast<uint32_t>(order[k]) * kSectionHeaderSize;
    const uint32_t to = sectionTableOffset_ + static_cast<uint32_t>(k) * kSectionHeaderSize;
    // Copied from the original file and not from `out`, where an earlier round may have
    // overwritten the header still needed.
    std::memcpy(&out[to], &file_[from], kSectionHeaderSize);
    Put32(out, to + 8, layout[k].virtualSize);
    Put32(out, to + 12, layout[k].virtualAddress);
    Put32(out, to + 16, layout[k].rawSize);
    Put32(out, to + 20, layout[k].rawOffset);
  }

  const uint32_t opt = optionalOffset_;
  // SizeOfInitializedData changes by the difference in raw size, and only if the section was
  // counted there by its flag.
  if (old.characteristics & kScnInitializedData)
    Put32(out, opt + 8, static_cast<uint32_t>(Get32(file_, opt + 8) - old.rawSize + resourceRaw));
  // SizeOfImage is the aligned end of the resources, now the last section in the image.
  Put32(out, opt + 56, static_cast<uint32_t>(AlignUp(uint64_t{resourceRva} + resources.size(), sectionAlignment_)));
  Put32(out, directoryOffset_ + kPeDirResource * 8, resourceRva);
  Put32(out, directoryOffset_ + kPeDirResource * 8 + 4, static_cast<uint32_t>(resources.size()));
  if (resourceSection_ + 1 < sections_.size()) {
    const PeDataDirectory reloc = directory(kPeDirBaseReloc);
    // The table moved along with its section, so its directory entry shifts by the same distance;
    // the size stays.
    Put32(out, directoryOffset_ + kPeDirBaseReloc * 8, static_cast<uint32_t>(reloc.rva + relocShift));
  }
  Put32(out, checksumOffset_, 0);
  // Comes after all other changes, since the sum covers the headers and every section.
  Put32(out, checksumOffset_, PeChecksum(out, checksumOffset_));
  return out;
}

}  // namespace packtool
