// A log file, written a line at a time: created (an older file of the name is replaced), each
// Append written through at once, so a run that is killed leaves everything it logged. Others may
// read the file while it is written (a deployment tool following it).
//
// CreateLogFile is CreateFileW(FILE_APPEND_DATA, FILE_SHARE_READ, CREATE_ALWAYS) on Windows and a
// file opened with O_APPEND on the host; a relative path is taken from the current folder. Every
// write goes to the end of the file as one piece, so lines from two threads never interleave.
#pragma once

#include <memory>
#include <atomic>
#include <string>
#include <string_view>

#include "platform/local_clock.h"
#include "platform/os_result.h"

namespace setup {

class ILogFile {
 public:
  virtual ~ILogFile() = default;
  // Writes the bytes at the end of the file, in one piece (below 1 MiB); any thread.
  virtual OsResult Append(std::string_view bytes) = 0;
};

OsValue<std::unique_ptr<ILogFile>> CreateLogFile(const std::u16string& path);

// "2026-12-17 21:49:01": the local time that starts each line of a log.
std::u16string LogTimeStamp(const LocalTime& time);

// The lines of a log over a file: the UTF-8 byte-order mark first, then each line as
// "<time stamp>  <text>" with CR LF, its line breaks inside turned into blanks, each line one
// Append. Safe to call from several threads (the extraction worker and the main thread). A write
// that fails ends the logging for good (Failed()), and nothing else: a log never stops what it
// records.
class TLogWriter {
 public:
  TLogWriter(std::unique_ptr<ILogFile> file, IClock& clock);
  void Line(std::u16string_view text);
  bool Failed() const;

 private:
  std::unique_ptr<ILogFile> file_;
  IClock& clock_;
  std::atomic<bool> failed_{false};
};

}  // namespace setup
