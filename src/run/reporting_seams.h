// The seams as an install run uses them: each call goes to the seam the run was given, and its
// outcome is handed to a sink as a RunStep (run_step.h), so whoever drives the run sees every
// file, folder, registry value, link and program start without the parts that make them knowing
// of it. Queries (exists, read, look up) are passed on unreported.
//
// The sink may be called on any thread that uses the seams (the extraction worker writes files
// on its own); it is set before the run starts and not changed while a worker runs.
#pragma once

#include <functional>

#include "platform/seams.h"
#include "run/run_step.h"

namespace setup {

class ReportingSeams {
 public:
  using Sink = std::function<void(const RunStep&)>;

  // `inner` must outlive this object.
  explicit ReportingSeams(const Seams& inner);
  ~ReportingSeams();
  ReportingSeams(const ReportingSeams&) = delete;
  ReportingSeams& operator=(const ReportingSeams&) = delete;

  void SetSink(Sink sink);
  // The reporting seams; folders, libraries and the clock are the inner ones.
  const setup::Seams& Seams() const { return seams_; }

 private:
  class Files;
  class Registry;
  class Links;
  class Processes;
  void Report(const RunStep& step) const;

  Sink sink_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<Links> links_;
  std::unique_ptr<Processes> processes_;
  setup::Seams seams_;
};

}  // namespace setup
