/*
 * Wraps the file, registry, shell-link and process seams in forwarding classes that carry out each
 * call on the inner object and then hand its outcome to one sink as a RunStep. The caller gets the
 * inner result back unchanged, so reporting does not alter what the setup decides. Plain queries
 * are passed on without a step, and the folders, libraries and clock are handed through unwrapped.
 * A file opened for writing in pieces gets its own wrapper, which gathers size, time and first
 * failure and reports them together at the close. SetSink has to come before the first change that
 * should be heard.
 */
#include "run/reporting_seams.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ini_file.h"

namespace setup {

// A file written in pieces is reported once, at its close, as SaveToFile reports a file: with its
// size, its time and the first failure of its writes or of the close.
class ReportingWriter final : public IFileWriter {
 public:
  ReportingWriter(std::unique_ptr<IFileWriter> inner, std::u16string path, std::function<void(FileWritten)> report,
                  std::function<void(FileMoved)> moved)
      : inner_(std::move(inner)), path_(std::move(path)), report_(std::move(report)), moved_(std::move(moved)) {}
  // Runs before inner_ is destroyed, so an abandoned file is reported ahead of the inner writer's
  // own clean-up.
  ~ReportingWriter() override {
    if (reported_) return;
    // A writer dropped without Close counts as failed even when each write succeeded: after 300
    // good bytes the step says size 300 with kErrorGenFailure. An earlier write failure is kept
    // instead, as it tells more.
    report_(FileWritten{path_, size_, time_, failure_.ok() ? FailedWith(kErrorGenFailure) : failure_});
    if (renamedTo_) moved_(FileMoved{path_, *renamedTo_, renamed_});
  }
  ReportingWriter(const ReportingWriter&) = delete;
  ReportingWriter& operator=(const ReportingWriter&) = delete;

  OsResult Write(const void* data, size_t size) override {
    const OsResult r = inner_->Write(data, size);
    // Only successful writes add to the size, and only the first failure is kept. Writes of 100
    // (ok), 50 (failed) and 20 (ok) give size 120 with the second write's error.
    if (r.ok()) size_ += size;
    else if (failure_.ok()) failure_ = r;
    return r;
  }
  void SetLastWriteTime(uint64_t fileTime) override {
    time_ = fileTime;
    inner_->SetLastWriteTime(fileTime);
  }
  OsResult Close() override {
    const OsResult r = inner_->Close();
    // A write failure outranks the close's result in the step, while the caller still receives the
    // close's own result.
    if (failure_.ok()) failure_ = r;
    // Set before reporting, so that the destructor does not report the file a second time.
    reported_ = true;
    report_(FileWritten{path_, size_, time_, failure_});
    if (renamedTo_) moved_(FileMoved{path_, *renamedTo_, renamed_});
    return r;
  }
  // Reported at Close, after the file: the same steps as a Close followed by a MoveFile. A writer
  // that cannot rename reports nothing here (its caller's MoveFile is reported).
  OsResult RenameTo(const std::u16string& path) override {
    const OsResult r = inner_->RenameTo(path);
    if (r.code != kErrorNotSupported) {
      renamedTo_ = path;
      renamed_ = r;
    }
    return r;
  }

 private:
  std::unique_ptr<IFileWriter> inner_;
  const std::u16string path_;
  const std::function<void(FileWritten)> report_;
  const std::function<void(FileMoved)> moved_;
  std::optional<std::u16string> renamedTo_;  // RenameTo was carried out or failed
  // Meaningful only while renamedTo_ holds a path.
  OsResult renamed_;
  uint64_t size_ = 0;
  std::optional<uint64_t> time_;
  OsResult failure_;
  bool reported_ = false;
};

class ReportingSeams::Files : public IFileSystem {
 public:
  Files(IFileSystem& inner, const ReportingSeams& owner) : inner_(inner), owner_(owner) {}

  bool FileExists(const std::u16string& p) override { return inner_.FileExists(p); }
  bool DirectoryExists(const std::u16string& p) override { return inner_.DirectoryExists(p); }
  OsResult CreateDir(const std::u16string& p) override {
    const OsResult r = inner_.CreateDir(p);
    owner_.Report(FolderCreated{p, r});
    return r;
  }
  // Reported with the same step as CreateDir; the step does not say that the folder is protected.
  OsResult CreateProtectedDir(const std::u16string& p) override {
    const OsResult r = inner_.CreateProtectedDir(p);
    owner_.Report(FolderCreated{p, r});
    return r;
  }
  OsResult DeleteFile(const std::u16string& p) override {
    const OsResult r = inner_.DeleteFile(p);
    owner_.Report(FileDeleted{p, false, r});
    return r;
  }
  OsResult MoveFile(const std::u16string& from, const std::u16string& to) override {
    const OsResult r = inner_.MoveFile(from, to);
    owner_.Report(FileMoved{from, to, r});
    return r;
  }
  OsResult ScheduleDeleteAtReboot(const std::u16string& p) override {
    const OsResult r = inner_.ScheduleDeleteAtReboot(p);
    // The flag tells a deletion left for the reboot (true) from one done now (false). Here the
    // result covers only the scheduling, not the later deletion.
    owner_.Report(FileDeleted{p, true, r});
    return r;
  }
  void SaveToFile(const std::u16string& p, const void* data, size_t size, std::optional<uint64_t> time) override {
    // SaveToFile signals failure by throwing, so the step is made in the handlers and the
    // exception goes on to the caller. The size in the step is the requested one, even on failure.
    try {
      inner_.SaveToFile(p, data, size, time);
    } catch (const OsError& e) {
      owner_.Report(FileWritten{p, size, time, e.result()});
      throw;
    } catch (...) {
      // Other exceptions carry no system result, so a general failure stands in for it.
      owner_.Report(FileWritten{p, size, time, FailedWith(kErrorGenFailure)});
      throw;
    }
    // Outside the try block, so an exception from the sink is not mistaken for a failed write and
    // reported again.
    owner_.Report(FileWritten{p, size, time, kOsSuccess});
  }
  OsValue<std::unique_ptr<IFileWriter>> CreateFileWriter(const std::u16string& p) override {
    OsValue<std::unique_ptr<IFileWriter>> opened = inner_.CreateFileWriter(p);
    // With no writer there will be no close to report at, so the failed opening is reported here,
    // with size 0 and no time.
    if (!opened) {
      owner_.Report(FileWritten{p, 0, std::nullopt, opened.error()});
      return opened.error();
    }
    // The callbacks capture the ReportingSeams object rather than this wrapper; a writer must
    // therefore be gone before that object is.
    const ReportingSeams& owner = owner_;
    return std::unique_ptr<IFileWriter>(std::make_unique<ReportingWriter>(
        std::move(*opened), p, [&owner](FileWritten step) { owner.Report(std::move(step)); },
        [&owner](FileMoved step) { owner.Report(std::move(step)); }));
  }
  OsValue<std::string> ReadFile(const std::u16string& p) override { return inner_.ReadFile(p); }
  bool IsAbsolutePath(const std::u16string& p) override { return inner_.IsAbsolutePath(p); }
  bool IsLink(const std::u16string& p) override { return inner_.IsLink(p); }
  OsResult RemoveDir(const std::u16string& p) override {
    const OsResult r = inner_.RemoveDir(p);
    owner_.Report(FolderRemoved{p, false, r});
    return r;
  }
  OsResult ScheduleFolderRemovalAtReboot(const std::u16string& p) override {
    const OsResult r = inner_.ScheduleFolderRemovalAtReboot(p);
    owner_.Report(FolderRemoved{p, true, r});
    return r;
  }
  // The settings file is the inner file system's (on Windows the profile-string functions).
  std::unique_ptr<IIniFile> OpenIniFile(const std::u16string& p) override { return inner_.OpenIniFile(p); }

 private:
  IFileSystem& inner_;
  const ReportingSeams& owner_;
};

class ReportingSeams::Registry : public IRegistry {
 public:
  Registry(IRegistry& inner, const ReportingSeams& owner) : inner_(inner), owner_(owner) {}

  OsResult CreateKey(RegRoot root, const std::string& subKey) override {
    const OsResult r = inner_.CreateKey(root, subKey);
    owner_.Report(RegistryKeyCreated{root, subKey, r});
    return r;
  }
  OsResult SetValue(RegRoot root, const std::string& subKey, const std::string& name, uint32_t type,
                    const std::string& data) override {
    const OsResult r = inner_.SetValue(root, subKey, name, type, data);
    owner_.Report(RegistryValueWritten{root, subKey, name, type, data, r});
    return r;
  }
  OsValue<RegValue> QueryValue(RegRoot root, const std::string& subKey, const std::string& name) override {
    return inner_.QueryValue(root, subKey, name);
  }
  OsResult OpenKey(RegRoot root, const std::string& subKey) override { return inner_.OpenKey(root, subKey); }
  OsValue<RegKeyContents> ListKey(RegRoot root, const std::string& subKey) override {
    return inner_.ListKey(root, subKey);
  }
  OsResult DeleteValue(RegRoot root, const std::string& subKey, const std::string& name) override {
    const OsResult r = inner_.DeleteValue(root, subKey, name);
    owner_.Report(RegistryDeleted{root, subKey, name, r});
    return r;
  }
  OsResult DeleteKey(RegRoot root, const std::string& subKey) override {
    const OsResult r = inner_.DeleteKey(root, subKey);
    // Key and value removals share one step type; a key has no value name to pass on.
    owner_.Report(RegistryDeleted{root, subKey, "", r});
    return r;
  }

 private:
  IRegistry& inner_;
  const ReportingSeams& owner_;
};

class ReportingSeams::Links : public IShellLinks {
 public:
  Links(IShellLinks& inner, const ReportingSeams& owner) : inner_(inner), owner_(owner) {}

  LinkResult CreateLink(const ShellLinkRequest& request, const std::function<void()>& beforeSave) override {
    // Steps that beforeSave causes while the link is being made reach the sink ahead of the link's
    // own step.
    const LinkResult r = inner_.CreateLink(request, beforeSave);
    owner_.Report(LinkCreated{request, r});
    return r;
  }

 private:
  IShellLinks& inner_;
  const ReportingSeams& owner_;
};

class ReportingSeams::Processes : public IProcesses {
 public:
  Processes(IProcesses& inner, const ReportingSeams& owner) : inner_(inner), owner_(owner) {}

  OsResult StartHidden(const std::string& commandLineAnsi, bool wait) override {
    const OsResult r = inner_.StartHidden(commandLineAnsi, wait);
    // ProgramStarted has separate fields for an ANSI command line and a UTF-16 path, and each
    // method fills only the one it was given.
    owner_.Report(ProgramStarted{commandLineAnsi, u"", wait, r});
    return r;
  }
  OsResult StartProgram(const std::u16string& path) override {
    const OsResult r = inner_.StartProgram(path);
    owner_.Report(ProgramStarted{"", path, false, r});
    return r;
  }
  OsResult RunAndWait(const std::string& commandLineAnsi, uint32_t timeoutMs) override {
    const OsResult r = inner_.RunAndWait(commandLineAnsi, timeoutMs);
    // Marked as waited for; the timeout is not part of the step.
    owner_.Report(ProgramStarted{commandLineAnsi, u"", true, r});
    return r;
  }

 private:
  IProcesses& inner_;
  const ReportingSeams& owner_;
};

// The wrappers receive *this before construction ends, which works because their constructors only
// store the reference. They keep references to the objects behind `inner`, which must outlive this
// one. seams_ dereferences the four pointers, so it must be declared after them: members are
// initialised in declaration order, whatever this list says.
ReportingSeams::ReportingSeams(const setup::Seams& inner)
    : files_(std::make_unique<Files>(inner.files, *this)),
      registry_(std::make_unique<Registry>(inner.registry, *this)),
      links_(std::make_unique<Links>(inner.links, *this)),
      processes_(std::make_unique<Processes>(inner.processes, *this)),
      seams_{*files_, *registry_, inner.folders, *processes_, *links_, inner.libraries, inner.clock} {}

// Defined here because the unique_ptr members need the complete wrapper classes to delete them.
ReportingSeams::~ReportingSeams() = default;

void ReportingSeams::SetSink(Sink sink) { sink_ = std::move(sink); }

void ReportingSeams::Report(const RunStep& step) const {
  // Steps made before a sink is set are dropped. The sink runs on the calling thread without a
  // lock, so the extraction worker's steps arrive on the worker's thread.
  if (sink_) sink_(step);
}

}  // namespace setup
