// What a call into the operating system gives back: success, or the Win32 error code that says
// why not. One type for every seam, so a failure keeps its reason on its way up.
//
// Which helpers throw and which return
// - The seams over the system return. Files, registry, shell folders, processes, shell links,
//   libraries, the main window's shell and the start-up system give an OsResult for an operation,
//   an OsValue<T> for an operation that yields a value, a plain bool for a yes/no question
//   (FileExists: "no" is an answer, not a failure) and std::optional where "nothing" is the
//   user's answer (the folder picker, cancelled). They do not throw for a refusal of the system.
// - Two kinds of helper throw, because the parts they stand for throw where the setup expects it:
//   IFileSystem::SaveToFile, the memory stream's save, throws OsError with the Win32 code; the
//   base types and the INI layer throw where their classes do (std::bad_alloc from a stream that
//   cannot grow, std::runtime_error from a thread that cannot start, IniWriteError from a refused
//   settings write). Anything else throws only for a programming error (a layout row for a control that
//   lacks the column, a code page the host cannot convert).
// - A caller of a throwing helper catches at the step that may fail on its own (the worker's
//   guarded write, each registration step, each install command); no exception crosses a thread
//   or a window procedure.
// - Install actions fail silently: their callers ignore a failed result, but the result still
//   carries the code, so tests, and any later log, can tell why.
//
// Host implementations give the code Windows gives in the same situation (Win32ErrorFromErrno).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace setup {

// Win32 error codes the seams report (winerror.h numbers; the portable code cannot include it).
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorTooManyOpenFiles = 4;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorInvalidData = 13;
constexpr uint32_t kErrorNotSameDevice = 17;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorWriteFault = 29;
constexpr uint32_t kErrorReadFault = 30;
constexpr uint32_t kErrorGenFailure = 31;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorNotSupported = 50;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorModNotFound = 126;
constexpr uint32_t kErrorDirNotEmpty = 145;
constexpr uint32_t kErrorBadPathname = 161;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorFilenameExcedRange = 206;
constexpr uint32_t kErrorDirectory = 267;  // ERROR_DIRECTORY: not a folder
constexpr uint32_t kErrorStoppedOnSymlink = 681;
constexpr uint32_t kErrorCancelled = 1223;
constexpr uint32_t kErrorTimeout = 1460;  // ERROR_TIMEOUT

// Success (code 0), or a failure with its Win32 error code.
struct OsResult {
  uint32_t code = kErrorSuccess;

  constexpr bool ok() const { return code == kErrorSuccess; }
  constexpr explicit operator bool() const { return ok(); }
  friend constexpr bool operator==(OsResult, OsResult) = default;
};

constexpr OsResult kOsSuccess{};

// A failure with `code`. A call that failed without leaving a code (0) reports
// ERROR_GEN_FAILURE, so a failure never reads as success.
constexpr OsResult FailedWith(uint32_t code) { return OsResult{code == kErrorSuccess ? kErrorGenFailure : code}; }

// A value, or the failure that kept the call from giving one. Reads like std::optional: test it,
// then use * or ->.
template <typename T>
class OsValue {
 public:
  OsValue(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  OsValue(OsResult failure) : error_(FailedWith(failure.code)) {}  // NOLINT: so is a failure

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Success when a value is held, else the failure.
  OsResult error() const { return error_; }

  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  template <typename U>
  T value_or(U&& fallback) const& {
    return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  std::optional<T> value_;
  OsResult error_;
};

// The exception of the helpers that throw (see above): a message naming what failed, and the code.
class OsError : public std::runtime_error {
 public:
  OsError(const std::string& what, OsResult result)
      : std::runtime_error(what + " (error " + std::to_string(result.code) + ")"), result_(result) {}
  OsResult result() const { return result_; }

 private:
  OsResult result_;
};

// The Win32 code for a C library errno value, as the host implementations report it: ENOENT gives
// ERROR_FILE_NOT_FOUND (a host seam that knows the folder is missing says ERROR_PATH_NOT_FOUND),
// EEXIST ERROR_ALREADY_EXISTS, EACCES and EPERM ERROR_ACCESS_DENIED, and so on; ERROR_GEN_FAILURE
// for a number without a counterpart.
uint32_t Win32ErrorFromErrno(int error);

}  // namespace setup
