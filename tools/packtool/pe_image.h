// Headers and sections of a PE image (PE32 and PE32+), read from its bytes, and the one change
// packtool makes to one: its resource section rebuilt as the image's last section.
//
// All numbers in the file are little-endian; RVAs are offsets from the image base once loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packtool {

using Bytes = std::vector<uint8_t>;

// Data directory slots used here.
enum PeDirectory : unsigned {
  kPeDirResource = 2,
  kPeDirSecurity = 4,   // file offset (not an RVA) and size of the Authenticode signature
  kPeDirBaseReloc = 5,
};

struct PeDataDirectory {
  uint32_t rva = 0;
  uint32_t size = 0;
};

struct PeSection {
  std::string name;           // up to 8 bytes
  uint32_t virtualSize = 0;
  uint32_t virtualAddress = 0;
  uint32_t rawSize = 0;       // SizeOfRawData, a multiple of FileAlignment
  uint32_t rawOffset = 0;     // PointerToRawData
  uint32_t characteristics = 0;
};

// A parsed image. Parse checks what packtool relies on and throws ToolError with a one-line
// message: kExitBadStub when the bytes are not a PE image it can rewrite (no MZ/PE mark, a
// truncated or inconsistent header or section table, a COFF symbol table, data after the last
// section), kExitStubSigned when the security directory is not empty (a signature would not
// survive the rewrite), kExitStubNoResources when there is no resource directory. `what` names
// the file in messages.
class PeImage {
 public:
  static PeImage Parse(Bytes file, const std::string& what);

  const Bytes& file() const { return file_; }
  bool is64() const { return is64_; }
  uint32_t fileAlignment() const { return fileAlignment_; }
  uint32_t sectionAlignment() const { return sectionAlignment_; }
  uint32_t sizeOfImage() const { return sizeOfImage_; }
  uint32_t checksum() const { return checksum_; }
  uint32_t checksumOffset() const { return checksumOffset_; }
  const std::vector<PeSection>& sections() const { return sections_; }
  PeDataDirectory directory(unsigned index) const;

  // Index of the section that holds the resource directory.
  size_t resourceSection() const { return resourceSection_; }
  // The bytes at [rva, rva + size) of the loaded image; throws ToolError(kExitBadStub) when they
  // are not all backed by file data.
  Bytes ReadRva(uint32_t rva, uint32_t size) const;

  // The image with its resource section replaced: `build(rva)` returns the section's content
  // laid out for the RVA it is given. The new section goes last; sections that followed the old
  // one (only the base relocation section may: nothing points into it but its directory entry)
  // move down into its place. SizeOfImage, SizeOfInitializedData, the resource and relocation
  // directories and the header checksum are set to match. Throws ToolError(kExitBadStub) when a
  // section that cannot move follows the resource section or another directory points into it.
  template <typename Build>
  Bytes WithResourceSection(Build build) const {
    const uint32_t rva = NewResourceRva();
    return Rebuild(rva, build(rva));
  }

 private:
  uint32_t NewResourceRva() const;
  Bytes Rebuild(uint32_t resourceRva, const Bytes& resources) const;

  Bytes file_;
  std::string what_;
  bool is64_ = false;
  uint32_t peOffset_ = 0;
  uint32_t optionalOffset_ = 0;
  uint32_t sectionTableOffset_ = 0;
  uint32_t fileAlignment_ = 0;
  uint32_t sectionAlignment_ = 0;
  uint32_t sizeOfImage_ = 0;
  uint32_t sizeOfHeaders_ = 0;
  uint32_t checksum_ = 0;
  uint32_t checksumOffset_ = 0;
  uint32_t directoryOffset_ = 0;
  uint32_t directoryCount_ = 0;
  std::vector<PeSection> sections_;
  size_t resourceSection_ = 0;
};

// The PE header checksum of `file` (the 16-bit one's-complement sum of its words with the
// checksum field at `checksumOffset` counted as zero, plus the file's length).
uint32_t PeChecksum(const Bytes& file, uint32_t checksumOffset);

}  // namespace packtool
