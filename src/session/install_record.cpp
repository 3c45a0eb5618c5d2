/*
 * Holds what an installation created, wrote, counted or kept, each entry once, and turns most of
 * it into text with bracketed sections and back. The Add methods and the queries compare folded
 * text (separators collapsed, upper case), while the lists keep the spelling and order of the
 * first entry. ToBytes and Parse are counterparts; the written files are not part of that text and
 * last only as long as the record. MergeEarlierRecord adds an earlier record to the present one.
 */
#include "session/install_record.h"

#include "base/string_list.h"
#include "platform/text.h"

namespace setup {
namespace {

constexpr char16_t kKeysHeading[] = u"[CreatedKeys]";
constexpr char16_t kValuesHeading[] = u"[Values]";
constexpr char16_t kCountedHeading[] = u"[CountedFiles]";
constexpr char16_t kKeptHeading[] = u"[KeptFiles]";

// Components joined by one backslash: doubled and trailing separators go.
std::u16string Collapsed(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'\\' && (out.empty() || out.back() == u'\\')) continue;
    out.push_back(c);
  }
  // One pop is enough, as the loop never leaves two separators in a row.
  if (!out.empty() && out.back() == u'\\') out.pop_back();
  return out;
}

std::u16string ValueId(std::u16string_view key, std::u16string_view name) {
  // Only the key is collapsed: in a value's name a backslash is an ordinary character and must
  // stay.
  return FoldedRecordText(key) + u"|" + AnsiUpperCase(name);
}

bool IsInside(std::u16string_view folded, std::u16string_view foldedFolder) {
  // Both texts must be folded already. The separator after the folder is required, so C:\APP2\X is
  // not inside C:\APP, and neither is the folder itself. The length test comes first and keeps the
  // index within the text. An empty folder contains nothing.
  return !foldedFolder.empty() && folded.size() > foldedFolder.size() + 1 &&
         folded.compare(0, foldedFolder.size(), foldedFolder) == 0 && folded[foldedFolder.size()] == u'\\';
}

}  // namespace

std::u16string CollapsedRecordText(std::u16string_view text) { return Collapsed(text); }

std::u16string RecordKeyText(RegRoot root, std::u16string_view subKey) {
  const std::u16string sub = Collapsed(subKey);
  // An empty sub key gives the root's name alone, without a trailing backslash.
  return sub.empty() ? std::u16string(RegRootName(root)) : std::u16string(RegRootName(root)) + u"\\" + sub;
}

std::u16string FoldedRecordText(std::u16string_view text) {
  // A drive path keeps its "C:\" (Collapsed keeps the first separator after the colon).
  return AnsiUpperCase(Collapsed(text));
}

void InstallRecord::AddCreatedKey(const std::u16string& key) {
  if (keySet_.insert(FoldedRecordText(key)).second) createdKeys_.push_back(key);
}

void InstallRecord::AddValue(const std::u16string& key, const std::u16string& name, bool existedBefore) {
  // The index stored is the place the new entry takes in `values_`, so entries there must not be
  // removed or reordered.
  const auto [it, added] = valueIndex_.try_emplace(ValueId(key, name), values_.size());
  if (added) {
    values_.push_back({key, name, existedBefore});
  } else if (!existedBefore) {
    values_[it->second].existedBefore = false;  // one write found it missing: the product's
  }
}

void InstallRecord::AddCountedFile(const std::u16string& path) {
  if (countedSet_.insert(FoldedRecordText(path)).second) countedFiles_.push_back(path);
}

void InstallRecord::AddKeptFile(const std::u16string& path) {
  if (keptSet_.insert(FoldedRecordText(path)).second) keptFiles_.push_back(path);
}

void InstallRecord::AddWrittenFile(const std::u16string& path, bool existedBefore) {
  // The first note of a path wins: at a second write the file exists only because the run made it,
  // and that answer must not replace the first.
  if (writtenSet_.insert(FoldedRecordText(path)).second) writtenFiles_.push_back({path, existedBefore});
}

bool InstallRecord::HasCreatedKey(std::u16string_view key) const { return keySet_.count(FoldedRecordText(key)) > 0; }
bool InstallRecord::HasValue(std::u16string_view key, std::u16string_view name) const {
  return valueIndex_.count(ValueId(key, name)) > 0;
}
bool InstallRecord::IsCounted(std::u16string_view path) const { return countedSet_.count(FoldedRecordText(path)) > 0; }
bool InstallRecord::IsKept(std::u16string_view path) const { return keptSet_.count(FoldedRecordText(path)) > 0; }

std::string InstallRecord::ToBytes() const {
  TStringList lines;
  lines.Add(kKeysHeading);
  for (const std::u16string& key : createdKeys_) lines.Add(key);
  lines.Add(kValuesHeading);
  for (const RecordedValue& v : values_) {
    // A value that was there before is left out, unless its key is listed as created. The flag
    // itself is not saved; Parse reads each value back with false.
    if (!v.existedBefore || HasCreatedKey(v.key)) lines.Add(v.key + u"|" + v.name);
  }
  lines.Add(kCountedHeading);
  for (const std::u16string& path : countedFiles_) lines.Add(path);
  lines.Add(kKeptHeading);
  for (const std::u16string& path : keptFiles_) lines.Add(path);
  return lines.ToAnsiBytes();
}

InstallRecord InstallRecord::Parse(std::string_view bytes) {
  InstallRecord record;
  TStringList lines;
  lines.LoadFromBytes(bytes);
  enum class Section { None, Keys, Values, Counted, Kept } section = Section::None;
  for (const std::u16string& line : lines.Lines()) {
    // Also keeps front() and back() below from being called on an empty line.
    if (line.empty()) continue;
    if (line == kKeysHeading) {
      section = Section::Keys;
    } else if (line == kValuesHeading) {
      section = Section::Values;
    } else if (line == kCountedHeading) {
      section = Section::Counted;
    } else if (line == kKeptHeading) {
      section = Section::Kept;
    } else if (line.front() == u'[' && line.back() == u']') {
      // An unknown heading ends the section before it, and its lines are skipped until a known
      // heading follows.
      section = Section::None;
    } else if (section == Section::Keys) {
      record.AddCreatedKey(line);
    } else if (section == Section::Values) {
      // Split at the first bar: K\Sub|a|b gives key K\Sub and name a|b. A line without a bar is
      // dropped.
      const size_t bar = line.find(u'|');
      if (bar != std::u16string::npos) record.AddValue(line.substr(0, bar), line.substr(bar + 1), false);
    } else if (section == Section::Counted) {
      record.AddCountedFile(line);
    } else if (section == Section::Kept) {
      record.AddKeptFile(line);
    }
  }
  return record;
}

void MergeEarlierRecord(InstallRecord& now, const InstallRecord& earlier) {
  for (const std::u16string& key : earlier.CreatedKeys()) now.AddCreatedKey(key);
  // Passing false clears the flag even where this run found the value present: it is the earlier
  // installation's own.
  for (const RecordedValue& v : earlier.Values()) now.AddValue(v.key, v.name, false);
  for (const std::u16string& path : earlier.CountedFiles()) now.AddCountedFile(path);
  for (const std::u16string& path : earlier.KeptFiles()) {
    // The counted files of both records must be in place by now, so that a file counted in either
    // is not taken over as kept.
    if (!now.IsCounted(path)) now.AddKeptFile(path);
  }
}

void NoteFileBeforeWrite(InstallRecord& record, const std::u16string& installPath, const std::u16string& path,
                         IFileSystem& files) {
  // Files under the install folder are not noted, only those written elsewhere.
  if (path.empty() || IsInside(FoldedRecordText(path), FoldedRecordText(installPath))) return;
  // Has to run before the write; afterwards the file would be found whether or not it was there
  // before.
  record.AddWrittenFile(path, files.FileExists(path));
}

}  // namespace setup
