/*
 * Turns text into stamped UTF-8 log lines and hands each to the log file as one append, until one
 * fails.
 */
#include "platform/log_file.h"

#include <cstdio>

#include "platform/codepage.h"

namespace setup {

std::u16string LogTimeStamp(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return FromUtf8(text);
}

TLogWriter::TLogWriter(std::unique_ptr<ILogFile> file, IClock& clock) : file_(std::move(file)), clock_(clock) {
  // Tests the member, since the parameter has been moved from. A null file counts as failed, which
  // keeps Line from dereferencing it.
  failed_ = !file_ || !file_->Append("\xEF\xBB\xBF").ok();
}

void TLogWriter::Line(std::u16string_view text) {
  std::u16string line = LogTimeStamp(clock_.Now()) + u"  ";
  for (char16_t c : text) line.push_back(c == u'\r' || c == u'\n' ? u' ' : c);
  line += u"\r\n";
  if (failed_.load()) return;
  if (!file_->Append(ToUtf8(line)).ok()) failed_.store(true);
}

bool TLogWriter::Failed() const { return failed_.load(); }

}  // namespace setup
