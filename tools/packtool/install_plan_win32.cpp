// plan on Windows: it runs the setup's install code on the host's seams, which Windows builds do
// not have; RunPlanCommand stops before it (RequirePlanHost).
#include "install_plan.h"
#include "tool_error.h"

namespace packtool {

InstallPlan PlanInstall(const std::vector<uint8_t>&, const PlanOptions&) {
  throw ToolError(kExitHostOnly, "plan runs on the build host (Linux) only");
}

}  // namespace packtool
