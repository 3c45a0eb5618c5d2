// packtool make-setup and its PE resource writer, through the real executable on small Windows
// programs that mingw-w64 linked like the setup stubs (PE32+ and PE32): refusals with their exit
// codes, the stub's resources kept, headers recomputed, same bytes twice, the version resource,
// the icon group, and signing with osslsigncode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check_command.h"
#include "package/extract_pause.h"
#include "package/package.h"
#include "pe_image.h"
#include "pe_resources.h"
#include "resource_edits.h"
#include "package_writer.h"
#include "platform/codepage.h"
#include "tool_error.h"

namespace fs = std::filesystem;
using packtool::Bytes;

namespace {

struct Outcome {
  int code = -1;
  std::string err;
};

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command line; its stderr is kept, its stdout dropped.
Outcome RunShell(const std::string& command) {
  char errName[] = "/tmp/pe_writer_err_XXXXXX";
  const int fd = ::mkstemp(errName);
  ::close(fd);
  Outcome o;
  const int status = std::system((command + " >/dev/null 2>'" + errName + "'").c_str());
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const Bytes err = ReadBytes(errName);
  o.err.assign(err.begin(), err.end());
  fs::remove(errName);
  return o;
}
Outcome Packtool(const std::string& args) { return RunShell("'" PACKTOOL_PATH "' make-setup " + args); }

uint16_t Get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t Get32(const Bytes& b, size_t at) { return Get16(b, at) | static_cast<uint32_t>(Get16(b, at + 2)) << 16; }

// The header fields the tests check, read here independently of pe_image.
struct Headers {
  uint32_t sizeOfImage, checksum, checksumAt, sectionAlignment;
  uint32_t resourceRva, resourceSize, relocRva, relocSize;
  struct Section {
    std::string name;
    uint32_t va, vsize, rawSize, rawOffset;
  };
  std::vector<Section> sections;
};
Headers ReadHeaders(const Bytes& f) {
  Headers h{};
  const uint32_t pe = Get32(f, 0x3C);
  const uint16_t count = Get16(f, pe + 6);
  const uint32_t opt = pe + 24;
  const bool is64 = Get16(f, opt) == 0x20B;
  h.sectionAlignment = Get32(f, opt + 32);
  h.sizeOfImage = Get32(f, opt + 56);
  h.checksumAt = opt + 64;
  h.checksum = Get32(f, opt + 64);
  const uint32_t dirs = opt + (is64 ? 112 : 96);
  h.resourceRva = Get32(f, dirs + 16);
  h.resourceSize = Get32(f, dirs + 20);
  h.relocRva = Get32(f, dirs + 40);
  h.relocSize = Get32(f, dirs + 44);
  const uint32_t table = opt + Get16(f, pe + 20);
  for (uint16_t i = 0; i < count; ++i) {
    const uint32_t at = table + i * 40;
    h.sections.push_back({std::string(reinterpret_cast<const char*>(&f[at]), strnlen(reinterpret_cast<const char*>(&f[at]), 8)),
                          Get32(f, at + 12), Get32(f, at + 8), Get32(f, at + 16), Get32(f, at + 20)});
  }
  return h;
}

// The PE checksum as the image loader's documentation describes it: the 32-bit sum of all 16-bit
// words (checksum field as zero), folded to 16 bits with the carries, plus the file length.
uint32_t IndependentChecksum(Bytes f, uint32_t at) {
  const uint32_t length = static_cast<uint32_t>(f.size());
  std::memset(&f[at], 0, 4);
  if (f.size() % 2) f.push_back(0);
  uint64_t sum = 0;
  for (size_t i = 0; i < f.size(); i += 2) sum += Get16(f, i);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum) + length;
}

// A package of one small file with the given version text, by packtool's own writer. The default
// command is one that packtool check accepts.
Bytes MakePackage(const std::string& name, const std::string& data, const std::string& version,
                  const std::string& commands = "WriteReg|HKEY_LOCAL_MACHINE\\Software\\Halvoret|Test|REG_SZ|1") {
  packtool::ArchiveFile f;
  f.name = name;
  f.data.assign(data.begin(), data.end());
  f.lastWriteTime = 132000000000000000ull;
  const Bytes archive = packtool::BuildArchive({f}, Bytes(commands.begin(), commands.end()));
  return packtool::AssemblePackage(packtool::EncodeLzmaAlone(archive, {}), version, 1);
}

std::map<std::string, Bytes> ResourceMap(const Bytes& file) {
  const packtool::PeImage image = packtool::PeImage::Parse(file, "test");
  std::map<std::string, Bytes> out;
  for (packtool::Resource& r : packtool::ReadResources(image)) out[packtool::ResourceLabel(r)] = std::move(r.data);
  return out;
}

// A UTF-16LE key followed by its NUL-terminated value, as a version resource's string holds them
// (the value starts at the next 4-byte boundary of the resource).
bool HasVersionString(const Bytes& version, const std::u16string& key, const std::u16string& value) {
  auto utf16 = [](const std::u16string& s) {
    Bytes b;
    for (char16_t c : s) {
      b.push_back(static_cast<uint8_t>(c));
      b.push_back(static_cast<uint8_t>(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
    return b;
  };
  const Bytes k = utf16(key), v = utf16(value);
  for (size_t i = 0; i + k.size() <= version.size(); i += 2) {
    if (!std::equal(k.begin(), k.end(), version.begin() + static_cast<ptrdiff_t>(i))) continue;
    const size_t at = (i + k.size() + 3) & ~size_t{3};
    return at + v.size() <= version.size() && std::equal(v.begin(), v.end(), version.begin() + static_cast<ptrdiff_t>(at));
  }
  return false;
}

fs::path Fixture(const std::string& name) { return fs::path(PE_FIXTURE_DIR) / name; }

class MakeSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pe_writer_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    package_ = dir_ / "product.pkg";
    WriteBytes(package_, MakePackage("$InstallDir\\readme.txt", "read me", "2.5.0.7"));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A throwaway self-signed certificate and key (PEM) in the test folder.
  void MakeCertificate() {
    const Outcome o = RunShell("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Halvoret test' -keyout " +
                          Q(dir_ / "key.pem") + " -out " + Q(dir_ / "cert.pem"));
    ASSERT_EQ(o.code, 0) << o.err;
  }

  fs::path dir_, package_;
};

TEST_F(MakeSetup, RefusesStubsItCannotRewriteWithOneLineAndItsExitCode) {
  const Bytes fixture = ReadBytes(Fixture("fixture_x86_64.exe"));
  Bytes truncated(fixture.begin(), fixture.begin() + 0x600);
  Bytes overlay = fixture;
  overlay.insert(overlay.end(), {'e', 'x', 't', 'r', 'a'});
  Bytes noPeMark = fixture;
  noPeMark[Get32(fixture, 0x3C)] = 'X';
  // Resource trees whose first type entry leads out of the section, or back to the root.
  uint32_t rootAt = 0;
  for (const Headers::Section& sec : ReadHeaders(fixture).sections)
    if (sec.name == ".rsrc") rootAt = sec.rawOffset;
  ASSERT_NE(rootAt, 0u);
  Bytes outside = fixture, loop = fixture;
  const uint8_t far[4] = {0xF0, 0xFF, 0xFF, 0x80}, root[4] = {0, 0, 0, 0x80};
  std::copy(far, far + 4, outside.begin() + rootAt + 20);
  std::copy(root, root + 4, loop.begin() + rootAt + 20);
  WriteBytes(dir_ / "outside.exe", outside);
  WriteBytes(dir_ / "loop.exe", loop);
  WriteBytes(dir_ / "text.exe", Bytes{'h', 'e', 'l', 'l', 'o'});
  WriteBytes(dir_ / "truncated.exe", truncated);
  WriteBytes(dir_ / "overlay.exe", overlay);
  WriteBytes(dir_ / "nopemark.exe", noPeMark);
  MakeCertificate();
  ASSERT_EQ(RunShell("osslsigncode sign -certs " + Q(dir_ / "cert.pem") + " -key " + Q(dir_ / "key.pem") + " -in " +
                Q(Fixture("fixture_x86_64.exe")) + " -out " + Q(dir_ / "signed.exe")).code, 0);

  struct Case {
    const char* stub;
    int code;
    const char* message;
  } cases[] = {
      {"text.exe", packtool::kExitBadStub, "not a PE file (no MZ header)"},
      {"nopemark.exe", packtool::kExitBadStub, "not a PE file (no PE signature)"},
      {"truncated.exe", packtool::kExitBadStub, "runs past the end of the file"},
      {"overlay.exe", packtool::kExitBadStub, "data after its last section (an overlay)"},
      {"signed.exe", packtool::kExitStubSigned, "the stub is signed; make the setup from an unsigned stub and sign the result"},
      {"missing.exe", packtool::kExitUnreadable, "cannot open"},
      {"outside.exe", packtool::kExitBadStub, "resource directory is damaged: an offset past the resource section"},
      {"loop.exe", packtool::kExitBadStub, "resource directory is damaged: a directory reached twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stub);
    const Outcome o = Packtool("--stub " + Q(dir_ / c.stub) + " --package " + Q(package_) + " -o " + Q(dir_ / "out.exe"));
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.exe"));
  }
  // A program without resources, as mingw-w64 links one.
  const Outcome plain =
      Packtool("--stub " + Q(Fixture("plain_x86_64.exe")) + " --package " + Q(package_) + " -o " + Q(dir_ / "out.exe"));
  EXPECT_EQ(plain.code, packtool::kExitStubNoResources) << plain.err;
  EXPECT_NE(plain.err.find("no resource section"), std::string::npos) << plain.err;
}

// Hostile resource trees written over the resource section of a made setup (its headers kept;
// the 2 MB package makes the section large): each is refused with exit code 20 at once, and
// within a bounded address space. The shared trees would otherwise list a 1 MB datum once per
// name, over a hundred thousand times.
TEST_F(MakeSetup, RefusesSharedLoopingAndOverfullResourceTreesQuicklyInLittleMemory) {
  std::string noise(2 << 20, '\0');
  uint32_t x = 12345;
  for (char& c : noise) {  // xorshift: bytes LZMA cannot shrink
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  WriteBytes(dir_ / "big.pkg", MakePackage("$InstallDir\\big.bin", noise, "1.0"));
  const Outcome base = Packtool("--stub " + Q(Fixture("fixture_x86_64.exe")) + " --package " + Q(dir_ / "big.pkg") +
                                " -o " + Q(dir_ / "base.exe"));
  ASSERT_EQ(base.code, 0) << base.err;
  const Bytes fixture = ReadBytes(dir_ / "base.exe");
  const Headers h = ReadHeaders(fixture);
  const Headers::Section* rsrc = nullptr;
  for (const Headers::Section& sec : h.sections)
    if (sec.name == ".rsrc") rsrc = &sec;
  ASSERT_NE(rsrc, nullptr);
  ASSERT_GE(h.resourceRva, rsrc->va);
  const uint32_t treeAt = rsrc->rawOffset + (h.resourceRva - rsrc->va);
  const uint32_t room = rsrc->rawSize - (h.resourceRva - rsrc->va);
  ASSERT_GE(room, 2u << 20) << "the resource section is too small to show the fault";
  constexpr uint32_t kSub = 0x80000000u;
  // A tree written from offset 0 of the resource directory; the datum is the section's second half.
  struct Tree {
    Bytes bytes;
    void Put16(uint32_t at, uint16_t v) {
      if (bytes.size() < at + 2) bytes.resize(at + 2);
      bytes[at] = static_cast<uint8_t>(v);
      bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void Put32(uint32_t at, uint32_t v) {
      Put16(at, static_cast<uint16_t>(v));
      Put16(at + 2, static_cast<uint16_t>(v >> 16));
    }
    // A directory header at `at` with `count` numbered entries.
    void Dir(uint32_t at, uint32_t count) {
      Put32(at, 0);
      Put16(at + 12, 0);
      Put16(at + 14, static_cast<uint16_t>(count));
    }
    void Entry(uint32_t dir, uint32_t i, uint32_t id, uint32_t to) {
      Put32(dir + 16 + i * 8, id);
      Put32(dir + 16 + i * 8 + 4, to);
    }
    void Data(uint32_t at, uint32_t rva, uint32_t size) {
      Put32(at, rva);
      Put32(at + 4, size);
      Put32(at + 8, 0);
      Put32(at + 12, 0);
    }
  };
  const uint32_t dataRva = h.resourceRva + room / 2, dataSize = room / 2 - 16;
  // Root (one type) at 0, the type's name directory at 24; `names` entries from 40 on.
  auto manyNames = [&](uint32_t names, auto leaf) {
    Tree t;
    t.Dir(0, 1);
    t.Entry(0, 0, 10, kSub | 24);
    t.Dir(24, names);
    const uint32_t after = 40 + names * 8;
    for (uint32_t i = 0; i < names; ++i) t.Entry(24, i, i + 1, leaf(t, i, after));
    return t;
  };
  // Every name leads to one language directory (24 bytes) and its data entry.
  const uint32_t sharedNames = std::min<uint32_t>(0xFFFF, (room / 2 - 40 - 40) / 8);
  Tree sharedDir = manyNames(sharedNames, [&](Tree& t, uint32_t, uint32_t after) {
    t.Dir(after, 1);
    t.Entry(after, 0, 1033, after + 24);
    t.Data(after + 24, dataRva, dataSize);
    return kSub | after;
  });
  // Each name its own language directory, all leading to one data entry.
  const uint32_t ownDirs = std::min<uint32_t>(0xFFFF, (room / 2 - 40 - 16) / 32);
  Tree sharedData = manyNames(ownDirs, [&](Tree& t, uint32_t i, uint32_t after) {
    const uint32_t dataAt = after + ownDirs * 24;
    t.Dir(after + i * 24, 1);
    t.Entry(after + i * 24, 0, 1033, dataAt);
    t.Data(dataAt, dataRva, dataSize);
    return kSub | (after + i * 24);
  });
  // Each name its own language directory and data entry, all covering the same bytes.
  const uint32_t ownEntries = std::min<uint32_t>(0xFFFF, (room / 2 - 40) / 48);
  Tree overlapping = manyNames(ownEntries, [&](Tree& t, uint32_t i, uint32_t after) {
    const uint32_t at = after + i * 40;
    t.Dir(at, 1);
    t.Entry(at, 0, 1033, at + 24);
    t.Data(at + 24, dataRva, dataSize);
    return kSub | at;
  });
  // A name directory whose entry leads back to the type's own name directory.
  Tree loop = manyNames(1, [&](Tree&, uint32_t, uint32_t) { return kSub | 24; });
  // A language directory that leads back to the root.
  Tree loopUp = manyNames(1, [&](Tree& t, uint32_t, uint32_t after) {
    t.Dir(after, 1);
    t.Entry(after, 0, 1033, kSub | 0);
    return kSub | after;
  });
  // A type directory near the section's end that counts 65535 entries.
  Tree overfull;
  overfull.Dir(0, 1);
  overfull.Entry(0, 0, 10, kSub | (room - 64));
  overfull.Dir(room - 64, 0xFFFF);

  struct Case {
    const char* name;
    const Tree& tree;
    const char* message;
  } cases[] = {
      {"a language directory shared by every name", sharedDir, "a directory reached twice"},
      {"a data entry shared by every name", sharedData, "a data entry reached twice"},
      {"data entries covering the same bytes", overlapping, "resource data larger than the file"},
      {"a name directory that loops", loop, "a directory reached twice"},
      {"a language directory leading to the root", loopUp, "a fourth directory level"},
      {"more entries than the section holds", overfull, "more entries than the resource section can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.tree.bytes.size(), room);
    Bytes stub = fixture;
    std::copy(c.tree.bytes.begin(), c.tree.bytes.end(), stub.begin() + treeAt);
    WriteBytes(dir_ / "hostile.exe", stub);
    // 512 MiB of address space, where the sanitizers (which reserve far more) are not in the way.
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;
#else
    const std::string limit = "ulimit -v 524288; ";
#endif
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = RunShell(limit + "'" PACKTOOL_PATH "' make-setup --stub " + Q(dir_ / "hostile.exe") +
                               " --package " + Q(package_) + " -o " + Q(dir_ / "out.exe"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(o.code, packtool::kExitBadStub) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_LT(seconds, 10.0);
    EXPECT_FALSE(fs::exists(dir_ / "out.exe"));
  }
}

TEST_F(MakeSetup, RefusesBadArgumentsPackagesAndIcons) {
  const std::string stub = "--stub " + Q(Fixture("fixture_x86_64.exe"));
  const std::string out = " -o " + Q(dir_ / "out.exe");
  Bytes corrupt = ReadBytes(package_);
  corrupt.back() ^= 0xFF;
  WriteBytes(dir_ / "corrupt.pkg", corrupt);
  WriteBytes(dir_ / "bad.ico", Bytes{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0xFF, 0, 0, 0, 22, 0, 0, 0});
  fs::create_directories(dir_ / "product" / "InstallDir");
  struct Case {
    std::string args;
    int code;
  } cases[] = {
      {"--package " + Q(package_) + out, packtool::kExitUsage},                                  // no --stub
      {stub + " --package " + Q(package_), packtool::kExitUsage},                                // no -o
      {stub + out, packtool::kExitUsage},                                                        // no package
      {stub + " --package " + Q(package_) + " " + Q(dir_ / "product") + out, packtool::kExitUsage},
      {stub + " " + Q(dir_ / "product") + out, packtool::kExitUsage},                            // no --version
      {stub + " --package " + Q(package_) + " --sign-cert c.pem" + out, packtool::kExitUsage},   // no key
      {stub + " --package " + Q(package_) + " --timestamp http://t" + out, packtool::kExitUsage},
      {stub + " --package " + Q(dir_ / "corrupt.pkg") + out, packtool::kExitBadPackage},
      {stub + " --package " + Q(package_) + " --icon " + Q(dir_ / "bad.ico") + out, packtool::kExitBadIcon},
      {stub + " --package " + Q(package_) + " --icon " + Q(package_) + out, packtool::kExitBadIcon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = Packtool(c.args);
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.exe"));
  }
}

class MadeSetup : public MakeSetup, public ::testing::WithParamInterface<const char*> {};

TEST_P(MadeSetup, KeepsEveryResourceOfTheStubAndFixesTheHeaders) {
  const fs::path stub = Fixture(std::string("fixture_") + GetParam() + ".exe");
  const std::string args = "--stub " + Q(stub) + " --package " + Q(package_) +
                           " --company 'Halvoret Ltd' --description '\xE6\xB5\x8B\xE8\xAF\x95 Setup' -o ";
  ASSERT_EQ(Packtool(args + Q(dir_ / "a.exe")).code, 0);
  ASSERT_EQ(Packtool(args + Q(dir_ / "b.exe")).code, 0);
  const Bytes made = ReadBytes(dir_ / "a.exe");
  EXPECT_EQ(made, ReadBytes(dir_ / "b.exe")) << "same inputs, different bytes";

  // Every resource of the stub is there with its bytes, but the version; the package is added.
  std::map<std::string, Bytes> before = ResourceMap(ReadBytes(stub));
  std::map<std::string, Bytes> after = ResourceMap(made);
  ASSERT_EQ(after.count("FILE/RESFILE/1033"), 1u);
  EXPECT_EQ(after["FILE/RESFILE/1033"], ReadBytes(package_));
  ASSERT_EQ(before.count("16/1/1033"), 1u);
  const Bytes version = after["16/1/1033"];
  before.erase("16/1/1033");
  after.erase("16/1/1033");
  after.erase("FILE/RESFILE/1033");
  EXPECT_EQ(before, after);
  EXPECT_GE(before.size(), 8u);  // manifest, icon group, its 4 icons, pictures, named type

  // The version: numbers and texts from the package and the options, the other texts kept.
  EXPECT_EQ(Get32(version, 40), 0xFEEF04BDu);
  EXPECT_EQ(Get32(version, 48), 0x00020005u);  // file version 2.5
  EXPECT_EQ(Get32(version, 52), 0x00000007u);  // .0.7
  EXPECT_EQ(Get32(version, 56), 0x00020005u);  // product version
  EXPECT_EQ(Get32(version, 60), 0x00000007u);
  EXPECT_TRUE(HasVersionString(version, u"FileVersion", u"2.5.0.7"));
  EXPECT_TRUE(HasVersionString(version, u"ProductVersion", u"2.5.0.7"));
  EXPECT_TRUE(HasVersionString(version, u"CompanyName", u"Halvoret Ltd"));
  EXPECT_TRUE(HasVersionString(version, u"FileDescription", u"\u6D4B\u8BD5 Setup"));
  EXPECT_TRUE(HasVersionString(version, u"ProductName", u"Ostravin"));

  // Headers: resources last and where the directory says, the relocations moved with their
  // directory entry, SizeOfImage and the checksum recomputed, no byte after the last section.
  const Headers h = ReadHeaders(made);
  const Headers s = ReadHeaders(ReadBytes(stub));
  ASSERT_EQ(h.sections.size(), s.sections.size());
  const Headers::Section& last = h.sections.back();
  EXPECT_EQ(last.name, ".rsrc");
  EXPECT_EQ(h.resourceRva, last.va);
  EXPECT_EQ(h.resourceSize, last.vsize);
  EXPECT_EQ(made.size(), size_t{last.rawOffset} + last.rawSize);
  EXPECT_EQ(h.sizeOfImage, (last.va + last.vsize + h.sectionAlignment - 1) / h.sectionAlignment * h.sectionAlignment);
  const Headers::Section& reloc = h.sections[h.sections.size() - 2];
  EXPECT_EQ(reloc.name, ".reloc");
  EXPECT_EQ(h.relocRva, reloc.va);
  EXPECT_EQ(h.relocSize, s.relocSize);
  for (size_t i = 0; i + 1 < h.sections.size(); ++i)
    EXPECT_EQ(h.sections[i + 1].va, (h.sections[i].va + h.sections[i].vsize + h.sectionAlignment - 1) / h.sectionAlignment *
                                        h.sectionAlignment) << "gap after " << h.sections[i].name;
  const Bytes stubBytes = ReadBytes(stub);
  for (size_t i = 0; i + 2 < h.sections.size(); ++i) {  // sections before the resources: untouched
    EXPECT_EQ(h.sections[i].va, s.sections[i].va);
    EXPECT_TRUE(std::equal(made.begin() + h.sections[i].rawOffset, made.begin() + h.sections[i].rawOffset + h.sections[i].rawSize,
                           stubBytes.begin() + s.sections[i].rawOffset)) << h.sections[i].name;
  }
  const Headers::Section& oldReloc = s.sections.back();
  EXPECT_TRUE(std::equal(made.begin() + reloc.rawOffset, made.begin() + reloc.rawOffset + reloc.rawSize,
                         stubBytes.begin() + oldReloc.rawOffset));
  EXPECT_EQ(h.checksum, IndependentChecksum(made, h.checksumAt));
  EXPECT_NE(h.checksum, 0u);

  // A made setup is a stub again: another package replaces the first.
  WriteBytes(dir_ / "other.pkg", MakePackage("$InstallDir\\other.txt", "other", "3.1"));
  ASSERT_EQ(Packtool("--stub " + Q(dir_ / "a.exe") + " --package " + Q(dir_ / "other.pkg") + " -o " + Q(dir_ / "c.exe")).code, 0);
  std::map<std::string, Bytes> again = ResourceMap(ReadBytes(dir_ / "c.exe"));
  EXPECT_EQ(again["FILE/RESFILE/1033"], ReadBytes(dir_ / "other.pkg"));
  EXPECT_TRUE(HasVersionString(again["16/1/1033"], u"FileVersion", u"3.1"));
  EXPECT_TRUE(HasVersionString(again["16/1/1033"], u"CompanyName", u"Halvoret Ltd"));
  EXPECT_EQ(again.size(), ResourceMap(made).size());
}

TEST_P(MadeSetup, RewritesTheStubsOwnVersionTextsToTheSameBytes) {
  // The fixture's version resource says 1.0.0.0 with these texts: written back unchanged, the
  // writer's layout must be the resource compiler's, byte for byte.
  WriteBytes(package_, MakePackage("$InstallDir\\readme.txt", "read me", "1.0.0.0"));
  const fs::path stub = Fixture(std::string("fixture_") + GetParam() + ".exe");
  ASSERT_EQ(Packtool("--stub " + Q(stub) + " --package " + Q(package_) +
                     " --company Halvoret --description 'Ostravin Setup' -o " + Q(dir_ / "a.exe")).code, 0);
  EXPECT_EQ(ResourceMap(ReadBytes(dir_ / "a.exe"))["16/1/1033"], ResourceMap(ReadBytes(stub))["16/1/1033"]);
}

TEST_P(MadeSetup, IconReplacesTheIconGroupAndItsIcons) {
  // Two images of made-up content (the writer copies image bytes as they are).
  Bytes ico = {0, 0, 1, 0, 2, 0};
  const Bytes image1(40, 0x11), image2(100, 0x22);
  auto entry = [&](uint8_t size, const Bytes& image, uint32_t offset) {
    const uint8_t e[16] = {size, size, 0, 0, 1, 0, 32, 0, static_cast<uint8_t>(image.size()), 0, 0, 0,
                           static_cast<uint8_t>(offset), 0, 0, 0};
    ico.insert(ico.end(), e, e + 16);
  };
  entry(24, image1, 38);
  entry(64, image2, 78);
  ico.insert(ico.end(), image1.begin(), image1.end());
  ico.insert(ico.end(), image2.begin(), image2.end());
  WriteBytes(dir_ / "app.ico", ico);
  const fs::path stub = Fixture(std::string("fixture_") + GetParam() + ".exe");
  ASSERT_EQ(Packtool("--stub " + Q(stub) + " --package " + Q(package_) + " --icon " + Q(dir_ / "app.ico") + " -o " +
                     Q(dir_ / "a.exe")).code, 0);

  std::map<std::string, Bytes> before = ResourceMap(ReadBytes(stub));
  std::map<std::string, Bytes> after = ResourceMap(ReadBytes(dir_ / "a.exe"));
  const Bytes expectedGroup = {0, 0, 1, 0, 2, 0,                          // header
                               24, 24, 0, 0, 1, 0, 32, 0, 40, 0, 0, 0, 1, 0,  // icon 1
                               64, 64, 0, 0, 1, 0, 32, 0, 100, 0, 0, 0, 2, 0};
  EXPECT_EQ(after["14/1/1033"], expectedGroup);
  EXPECT_EQ(after["3/1/1033"], image1);
  EXPECT_EQ(after["3/2/1033"], image2);
  EXPECT_EQ(after.count("3/3/1033") + after.count("3/4/1033"), 0u) << "the stub's other icons stay behind";
  for (const char* gone : {"14/1/1033", "3/1/1033", "3/2/1033", "3/3/1033", "3/4/1033", "16/1/1033"}) {
    before.erase(gone);
    after.erase(gone);
  }
  after.erase("FILE/RESFILE/1033");
  EXPECT_EQ(before, after);
}

TEST_P(MadeSetup, SignedWithAThrowawayCertificateVerifiesAndCannotBeAStub) {
  MakeCertificate();
  const fs::path stub = Fixture(std::string("fixture_") + GetParam() + ".exe");
  const fs::path out = dir_ / "signed.exe";
  const Outcome o = Packtool("--stub " + Q(stub) + " --package " + Q(package_) + " --sign-cert " + Q(dir_ / "cert.pem") +
                             " --sign-key " + Q(dir_ / "key.pem") + " -o " + Q(out));
  ASSERT_EQ(o.code, 0) << o.err;
  const Outcome verify = RunShell("osslsigncode verify -CAfile " + Q(dir_ / "cert.pem") + " -in " + Q(out));
  EXPECT_EQ(verify.code, 0) << verify.err;
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().extension() == ".tmp", false) << "left behind: " << e.path();
  // Cut back to the length the signature starts at, with the directory entry cleared, the
  // signed file is the setup make-setup wrote.
  Bytes unsignedPart = ReadBytes(out);
  const uint32_t pe = Get32(unsignedPart, 0x3C);
  const uint32_t security = pe + 24 + (Get16(unsignedPart, pe + 24) == 0x20B ? 112 : 96) + 4 * 8;
  unsignedPart.resize(Get32(unsignedPart, security));
  std::memset(&unsignedPart[security], 0, 8);
  EXPECT_EQ(ResourceMap(unsignedPart)["FILE/RESFILE/1033"], ReadBytes(package_));
  EXPECT_EQ(Packtool("--stub " + Q(out) + " --package " + Q(package_) + " -o " + Q(dir_ / "again.exe")).code,
            packtool::kExitStubSigned);

  // A signing failure leaves no setup and no temporary file.
  const Outcome bad = Packtool("--stub " + Q(stub) + " --package " + Q(package_) + " --sign-cert " + Q(dir_ / "key.pem") +
                               " --sign-key " + Q(dir_ / "key.pem") + " -o " + Q(dir_ / "bad.exe"));
  EXPECT_EQ(bad.code, packtool::kExitSignFailed) << bad.err;
  EXPECT_FALSE(fs::exists(dir_ / "bad.exe"));
  EXPECT_FALSE(fs::exists(dir_ / "bad.exe.unsigned.tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "bad.exe.signed.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, MadeSetup, ::testing::Values("x86_64", "i686"));

TEST(VersionNumbers, LeadingDottedDecimalPartsUpToFour) {
  struct Case {
    std::u16string text;
    std::vector<uint16_t> numbers;
  } cases[] = {
      {u"1.0", {1, 0, 0, 0}},        {u"2.5.0.7", {2, 5, 0, 7}},       {u"2.5.0.7 beta", {2, 5, 0, 7}},
      {u"1.2.3.4.5", {1, 2, 3, 4}},  {u"beta", {0, 0, 0, 0}},          {u"", {0, 0, 0, 0}},
      {u"3.70000", {3, 0, 0, 0}},    {u"65535.1", {65535, 1, 0, 0}},   {u"4.", {4, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(packtool::VersionNumbers(c.text), c.numbers) << setup::ToUtf8(c.text);
}

TEST(ApplicationIcon, HoldsThe16To256PixelSizes) {
  const Bytes ico = ReadBytes(SETUP_ICON_FILE);
  ASSERT_GE(ico.size(), 6u);
  std::vector<int> sizes;
  for (uint16_t i = 0; i < Get16(ico, 4); ++i) {
    const int w = ico[6 + i * 16], h = ico[7 + i * 16];
    EXPECT_EQ(w, h);
    EXPECT_EQ(ico[12 + i * 16], 32) << "32 bits per pixel";
    sizes.push_back(w == 0 ? 256 : w);
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

}  // namespace

TEST_F(MakeSetup, ACommandListWithAnErrorStopsItUnlessForced) {
  // A keyword the setup does not know: the setup would skip the line without a word.
  WriteBytes(package_, MakePackage("$InstallDir\\readme.txt", "read me", "2.5", "WriteRge|HKEY_LOCAL_MACHINE\\S|N|REG_SZ|1"));
  const fs::path stub = Fixture("fixture_x86_64.exe");
  const Outcome refused = Packtool("--stub " + Q(stub) + " --package " + Q(package_) + " -o " + Q(dir_ / "a.exe"));
  EXPECT_EQ(refused.code, packtool::kExitCheckFailed);
  EXPECT_NE(refused.err.find(":1: error [unknown-keyword]"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(dir_ / "a.exe"));
  const Outcome forced = Packtool("--stub " + Q(stub) + " --package " + Q(package_) + " --force -o " + Q(dir_ / "a.exe"));
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_TRUE(fs::exists(dir_ / "a.exe"));
}

// From a product folder the findings name the vendor's file and its lines (comments counted),
// not the package packed from it.
TEST_F(MakeSetup, FindingsOfAProductFolderNameTheCommandFileAndItsLines) {
  fs::create_directories(dir_ / "product" / "InstallDir");
  WriteBytes(dir_ / "product" / "InstallDir" / "a.exe", Bytes{'x'});
  const std::string list = "# Ostravin\n\nCreateShortCut|$InstallDir\\a.exe|$Desktop\\奥斯特拉文.lnk\nWinExex|$InstallDir\\a.exe\n";
  WriteBytes(dir_ / "cmds.txt", Bytes(list.begin(), list.end()));
  const Outcome refused = Packtool("--stub " + Q(Fixture("fixture_x86_64.exe")) + " " + Q(dir_ / "product") +
                                   " --commands " + Q(dir_ / "cmds.txt") + " --version 2.5 -o " + Q(dir_ / "a.exe"));
  EXPECT_EQ(refused.code, packtool::kExitCheckFailed);
  EXPECT_NE(refused.err.find("cmds.txt:4: error [unknown-keyword]"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find("the package of"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(dir_ / "a.exe"));
}

namespace {

// The per-file pause: stored by --pause-ms as four bytes the setup reads (package/extract_pause.h),
// nothing stored without it, refused outside 0..60000; plan of the made setup shows it.
TEST_F(MakeSetup, PauseMsIsStoredInTheSetupAndPlanShowsIt) {
  const fs::path stub = Fixture("fixture_i686.exe");
  const std::string base = "--stub " + Q(stub) + " --package " + Q(package_);
  struct Case {
    const char* option;
    std::optional<uint32_t> stored;
    const char* plan;
  } cases[] = {
      {"", std::nullopt, "Pause after each file: the stub's build setting"},
      {" --pause-ms 0", 0u, "Pause after each file: 0 ms (stored by make-setup --pause-ms)"},
      {" --pause-ms 250", 250u, "Pause after each file: 250 ms"},
      {" --pause-ms 60000", 60000u, "Pause after each file: 60000 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const Outcome made = Packtool(base + c.option + " -o " + Q(dir_ / "a.exe"));
    ASSERT_EQ(made.code, 0) << made.err;
    std::map<std::string, Bytes> resources = ResourceMap(ReadBytes(dir_ / "a.exe"));
    const auto it = resources.find("FILE/PAUSEMS/1033");
    if (!c.stored) {
      EXPECT_EQ(it, resources.end());
    } else {
      ASSERT_NE(it, resources.end());
      EXPECT_EQ(setup::DecodeExtractPause(it->second.data(), it->second.size()), c.stored);
      EXPECT_EQ(it->second, (Bytes{static_cast<uint8_t>(*c.stored), static_cast<uint8_t>(*c.stored >> 8), 0, 0}));
    }
    const Outcome plan = RunShell("sh -c \"'" PACKTOOL_PATH "' plan " + Q(dir_ / "a.exe") + " >" + Q(dir_ / "plan.txt") + "\"");
    ASSERT_EQ(plan.code, 0) << plan.err;
    const Bytes text = ReadBytes(dir_ / "plan.txt");
    const std::string planText(text.begin(), text.end());
    EXPECT_NE(planText.find(c.plan), std::string::npos) << planText;
    EXPECT_NE(planText.find("readme.txt  7 bytes"), std::string::npos) << "the carried package is planned\n" << planText;
  }
  // A made setup given as the stub keeps its pause unless --pause-ms replaces it.
  ASSERT_EQ(Packtool(base + " --pause-ms 40 -o " + Q(dir_ / "b.exe")).code, 0);
  ASSERT_EQ(Packtool("--stub " + Q(dir_ / "b.exe") + " --package " + Q(package_) + " -o " + Q(dir_ / "c.exe")).code, 0);
  EXPECT_EQ(ResourceMap(ReadBytes(dir_ / "c.exe"))["FILE/PAUSEMS/1033"], (Bytes{40, 0, 0, 0}));
  for (const char* bad : {" --pause-ms 60001", " --pause-ms -1", " --pause-ms ten", " --pause-ms ''"}) {
    EXPECT_EQ(Packtool(base + bad + " -o " + Q(dir_ / "x.exe")).code, packtool::kExitUsage) << bad;
    EXPECT_FALSE(fs::exists(dir_ / "x.exe")) << bad;
  }
  // The setup reads nothing from a resource of another size or over the limit.
  const uint8_t five[5] = {1, 0, 0, 0, 0}, over[4] = {0x61, 0xEA, 0, 0};
  EXPECT_EQ(setup::DecodeExtractPause(five, 5), std::nullopt);
  EXPECT_EQ(setup::DecodeExtractPause(over, 4), std::nullopt) << "60001 ms";
}

// A product folder without InstallDir/unstall.exe gets the kit's uninstaller of the stub's machine
// type, found beside the stub (or named with --uninstaller), and make-setup says so.
TEST_F(MakeSetup, AddsTheKitsUninstallerToAProductFolderWithoutOne) {
  // A kit folder: the stubs and, as their uninstallers, two programs of the right machine types.
  const fs::path kit = dir_ / "kit";
  fs::create_directories(kit);
  fs::copy_file(Fixture("fixture_x86_64.exe"), kit / "setup-stub-x64.exe");
  fs::copy_file(Fixture("fixture_i686.exe"), kit / "setup-stub-x86.exe");
  fs::copy_file(Fixture("plain_x86_64.exe"), kit / "unstall-x64.exe");
  fs::copy_file(Fixture("plain_i686.exe"), kit / "unstall-x86.exe");
  fs::create_directories(dir_ / "bare" / "InstallDir");
  WriteBytes(dir_ / "bare" / "InstallDir" / "readme.txt", Bytes{'r'});
  fs::create_directories(dir_ / "own" / "InstallDir");
  WriteBytes(dir_ / "own" / "InstallDir" / "Unstall.exe", Bytes{'o', 'w', 'n'});
  WriteBytes(dir_ / "commands.txt", Bytes{});

  // The package's records and the bytes of its uninstaller record.
  auto packaged = [&](const fs::path& setup) {
    const Bytes pkg = ResourceMap(ReadBytes(setup))["FILE/RESFILE/1033"];
    const packtool::PackageContents contents = packtool::PackageBytesContents(pkg, "made setup", 936);
    return contents.recordNames;
  };
  auto make = [&](const std::string& stub, const std::string& product, const std::string& extra) {
    return Packtool("--stub " + Q(kit / stub) + " " + Q(dir_ / product) + " --commands " + Q(dir_ / "commands.txt") +
                    " --version 1.0" + extra + " -o " + Q(dir_ / "out.exe"));
  };
  for (const char* arch : {"x64", "x86"}) {
    SCOPED_TRACE(arch);
    fs::remove(dir_ / "out.exe");
    const Outcome o = make(std::string("setup-stub-") + arch + ".exe", "bare", "");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find(std::string("added ") + (kit / (std::string("unstall-") + arch + ".exe")).string() +
                         " as $InstallDir\\unstall.exe"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("[no-uninstaller]"), std::string::npos) << o.err;
    EXPECT_EQ(packaged(dir_ / "out.exe"), (std::vector<std::string>{"$InstallDir\\readme.txt", "$InstallDir\\unstall.exe"}));
    // The uninstaller's bytes are the kit's: extract the package and compare.
    WriteBytes(dir_ / "out.pkg", ResourceMap(ReadBytes(dir_ / "out.exe"))["FILE/RESFILE/1033"]);
    fs::remove_all(dir_ / "x");
    ASSERT_EQ(RunShell("'" PACKTOOL_PATH "' extract " + Q(dir_ / "out.pkg") + " -o " + Q(dir_ / "x")).code, 0);
    EXPECT_EQ(ReadBytes(dir_ / "x" / "InstallDir" / "unstall.exe"), ReadBytes(kit / (std::string("unstall-") + arch + ".exe")));
  }
  // A folder with its own (any letter case) keeps it.
  ASSERT_EQ(make("setup-stub-x64.exe", "own", "").code, 0);
  EXPECT_EQ(packaged(dir_ / "out.exe"), std::vector<std::string>{"$InstallDir\\Unstall.exe"});
  // --uninstaller names another; one of the other machine type is refused.
  ASSERT_EQ(make("setup-stub-x64.exe", "bare", " --uninstaller " + Q(Fixture("fixture_x86_64.exe"))).code, 0);
  fs::remove_all(dir_ / "x");
  WriteBytes(dir_ / "out.pkg", ResourceMap(ReadBytes(dir_ / "out.exe"))["FILE/RESFILE/1033"]);
  ASSERT_EQ(RunShell("'" PACKTOOL_PATH "' extract " + Q(dir_ / "out.pkg") + " -o " + Q(dir_ / "x")).code, 0);
  EXPECT_EQ(ReadBytes(dir_ / "x" / "InstallDir" / "unstall.exe"), ReadBytes(Fixture("fixture_x86_64.exe")));
  fs::remove(dir_ / "out.exe");
  const Outcome wrong = make("setup-stub-x86.exe", "bare", " --uninstaller " + Q(kit / "unstall-x64.exe"));
  EXPECT_EQ(wrong.code, packtool::kExitBadProduct) << wrong.err;
  EXPECT_NE(wrong.err.find("is a 64-bit program; the stub is 32-bit"), std::string::npos) << wrong.err;
  EXPECT_FALSE(fs::exists(dir_ / "out.exe"));
  EXPECT_EQ(Packtool("--stub " + Q(kit / "setup-stub-x64.exe") + " --package " + Q(package_) + " --uninstaller " +
                     Q(kit / "unstall-x64.exe") + " -o " + Q(dir_ / "out.exe")).code, packtool::kExitUsage);
  // Without an uninstaller beside the stub: made without one, said, and check warns.
  fs::remove(kit / "unstall-x64.exe");
  const Outcome none = make("setup-stub-x64.exe", "bare", "");
  ASSERT_EQ(none.code, 0) << none.err;
  EXPECT_NE(none.err.find("no uninstaller added"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find(":0: warning [no-uninstaller]"), std::string::npos) << none.err;
  EXPECT_EQ(packaged(dir_ / "out.exe"), std::vector<std::string>{"$InstallDir\\readme.txt"});
}

}  // namespace
