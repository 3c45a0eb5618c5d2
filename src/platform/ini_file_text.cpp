// Our INI reader/writer over a file-system seam (every file system but the Windows one, which
// uses the profile functions themselves). It keeps their rules:
// "[section]" header lines and "key=value" lines, names matched without regard to case (blanks
// around names and values ignored, one pair of enclosing quotes stripped from a value), only the
// first of repeated sections seen, the caller's default for a missing key, at most 2047
// characters per value read. Files are read and
// written in the ANSI code page with CR LF line ends, or as UTF-16LE when the file starts with a
// UTF-16 byte-order mark. A write rewrites the whole file and keeps every other line as it was.
// Nothing is cached: each call reads the file as it is now.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/ini_file.h"
#include "platform/text.h"

namespace setup {
namespace {

// GetPrivateProfileStringW fills a buffer of 2048 units, the last one for the terminator.
constexpr size_t kMaxValueLength = 2047;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimBlanks(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// One line of the file as it reads.
struct Line {
  enum Kind { kOther, kSection, kEntry } kind = kOther;
  std::u16string name;   // section or key name
  std::u16string value;  // entry value, quotes stripped
};

Line ParseLine(std::u16string_view text) {
  Line line;
  const std::u16string_view t = TrimBlanks(text);
  if (t.empty() || t.front() == u';') return line;
  if (t.front() == u'[') {
    const size_t close = t.find(u']');
    line.kind = Line::kSection;
    line.name = TrimBlanks(t.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
    return line;
  }
  const size_t eq = t.find(u'=');
  if (eq == std::u16string_view::npos) return line;
  line.kind = Line::kEntry;
  line.name = TrimBlanks(t.substr(0, eq));
  std::u16string_view v = TrimBlanks(t.substr(eq + 1));
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  line.value = v;
  return line;
}

// The file's text split into lines, with the encoding it was stored in.
struct Document {
  std::vector<std::u16string> lines;
  bool utf16 = false;
};

// A file that cannot be read (missing, a folder, refused) reads as an empty one, as the profile
// functions read it.
Document Load(IFileSystem& files, const std::u16string& path) {
  Document doc;
  const auto bytes = files.ReadFile(path);
  if (!bytes) return doc;
  std::u16string text;
  if (bytes->size() >= 2 && static_cast<uint8_t>((*bytes)[0]) == 0xFF && static_cast<uint8_t>((*bytes)[1]) == 0xFE) {
    doc.utf16 = true;
    for (size_t i = 2; i + 1 < bytes->size(); i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<uint8_t>((*bytes)[i]) |
                                           (static_cast<uint8_t>((*bytes)[i + 1]) << 8)));
    }
  } else {
    text = FromAnsi(*bytes);
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == u'\r') --stop;
    doc.lines.emplace_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return doc;
}

// The file's bytes for `doc`.
std::string Encode(const Document& doc) {
  std::u16string text;
  for (const auto& line : doc.lines) {
    text += line;
    text += u"\r\n";
  }
  std::string bytes;
  if (doc.utf16) {
    bytes = "\xFF\xFE";
    for (const char16_t c : text) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
  } else {
    bytes = ToAnsi(text);
  }
  return bytes;
}

void AddUnique(std::vector<std::u16string>& names, const std::u16string& name) {
  for (const auto& n : names) {
    if (SameTextIgnoreCase(n, name)) return;
  }
  names.push_back(name);
}

// Where the first section of a name sits: only that one is read and written, as a repeated
// section's entries are not seen by the profile functions. Lines before the first header form
// the section with the empty name.
struct SectionSpan {
  bool found = false;
  size_t begin = 0;      // first line after the header
  size_t end = 0;        // the next header or the end of the file
  size_t lastEntry = 0;  // one past the section's last entry (begin when it has none)
};

SectionSpan FindSection(const Document& doc, const std::u16string& section) {
  SectionSpan span;
  bool inside = section.empty();
  span.found = inside;
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    const Line line = ParseLine(doc.lines[i]);
    if (line.kind == Line::kSection) {
      if (inside) {
        span.end = i;
        return span;
      }
      if (SameTextIgnoreCase(line.name, section)) {
        inside = span.found = true;
        span.begin = span.lastEntry = i + 1;
      }
    } else if (inside && line.kind == Line::kEntry) {
      span.lastEntry = i + 1;
    }
  }
  span.end = doc.lines.size();
  return span;
}

class TextIniFile final : public IIniFile {
 public:
  TextIniFile(IFileSystem& files, std::u16string fileName) : files_(files), fileName_(std::move(fileName)) {}

  std::u16string ReadString(const std::u16string& section, const std::u16string& key,
                            const std::u16string& def) override {
    const Document doc = Load(files_, fileName_);
    const SectionSpan span = FindSection(doc, section);
    if (!span.found) return def;
    for (size_t i = span.begin; i < span.end; ++i) {
      const Line line = ParseLine(doc.lines[i]);
      if (line.kind == Line::kEntry && SameTextIgnoreCase(line.name, key)) {
        return line.value.substr(0, kMaxValueLength);
      }
    }
    return def;
  }

  void WriteString(const std::u16string& section, const std::u16string& key, const std::u16string& value) override {
    Document doc = Load(files_, fileName_);
    const SectionSpan span = FindSection(doc, section);
    if (!span.found) {
      doc.lines.push_back(u"[" + section + u"]");
      doc.lines.push_back(key + u"=" + value);
      return Store(doc);
    }
    for (size_t i = span.begin; i < span.end; ++i) {
      const Line line = ParseLine(doc.lines[i]);
      if (line.kind == Line::kEntry && SameTextIgnoreCase(line.name, key)) {
        doc.lines[i] = line.name + u"=" + value;  // the stored spelling of the key stays
        return Store(doc);
      }
    }
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(span.lastEntry), key + u"=" + value);
    Store(doc);
  }

  std::vector<std::u16string> ReadSections() override {
    std::vector<std::u16string> names;
    for (const auto& text : Load(files_, fileName_).lines) {
      const Line line = ParseLine(text);
      if (line.kind == Line::kSection) AddUnique(names, line.name);
    }
    return names;
  }

  std::vector<std::u16string> ReadSectionKeys(const std::u16string& section) override {
    std::vector<std::u16string> names;
    const Document doc = Load(files_, fileName_);
    const SectionSpan span = FindSection(doc, section);
    if (!span.found) return names;
    for (size_t i = span.begin; i < span.end; ++i) {
      const Line line = ParseLine(doc.lines[i]);
      if (line.kind == Line::kEntry) AddUnique(names, line.name);
    }
    return names;
  }

  // One pass over the text: names are matched through their upper-case form in a hash map, so
  // a file of many sections and keys takes time linear in its size. The same answers as the
  // calls one by one: the first section of a name and the first entry of a key count; the
  // section with the empty name ("[]") holds the entries before the first header.
  std::vector<IniSectionEntries> ReadAll() override {
    std::vector<IniSectionEntries> sections;
    std::unordered_map<std::u16string, size_t> sectionAt;  // upper-case name -> index
    std::vector<std::unordered_map<std::u16string, bool>> keysSeen;
    IniSectionEntries beforeHeaders;  // entries before the first header
    std::unordered_map<std::u16string, bool> beforeSeen;
    // Where the entries of the current lines go: nowhere for a repeated section.
    IniSectionEntries* current = &beforeHeaders;
    std::unordered_map<std::u16string, bool>* currentSeen = &beforeSeen;
    for (const auto& text : Load(files_, fileName_).lines) {
      Line line = ParseLine(text);
      if (line.kind == Line::kSection) {
        const auto [it, added] = sectionAt.emplace(AnsiUpperCase(line.name), sections.size());
        current = nullptr;
        currentSeen = nullptr;
        if (added) {
          sections.push_back({std::move(line.name), {}});
          keysSeen.emplace_back();
          current = &sections.back();
          currentSeen = &keysSeen.back();
        }
      } else if (line.kind == Line::kEntry && current) {
        if (currentSeen->emplace(AnsiUpperCase(line.name), true).second)
          current->entries.emplace_back(std::move(line.name), line.value.substr(0, kMaxValueLength));
      }
    }
    for (IniSectionEntries& section : sections)
      if (section.name.empty()) section.entries = beforeHeaders.entries;
    return sections;
  }

 private:
  void Store(const Document& doc) {
    const std::string bytes = Encode(doc);
    try {
      files_.SaveToFile(fileName_, bytes.data(), bytes.size(), std::nullopt);
    } catch (const OsError&) {
      throw IniWriteError("Unable to write to " + ToUtf8(fileName_));
    }
  }

  IFileSystem& files_;
  std::u16string fileName_;
};

}  // namespace

std::vector<IniSectionEntries> IIniFile::ReadAll() {
  std::vector<IniSectionEntries> sections;
  for (auto& name : ReadSections()) {
    IniSectionEntries section{name, {}};
    for (auto& key : ReadSectionKeys(name)) {
      std::u16string value = ReadString(name, key, u"");
      section.entries.emplace_back(std::move(key), std::move(value));
    }
    sections.push_back(std::move(section));
  }
  return sections;
}

std::unique_ptr<IIniFile> OpenTextIniFile(IFileSystem& files, const std::u16string& path) {
  return std::make_unique<TextIniFile>(files, path);
}

std::unique_ptr<IIniFile> IFileSystem::OpenIniFile(const std::u16string& path) { return OpenTextIniFile(*this, path); }

}  // namespace setup
