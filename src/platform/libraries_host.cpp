/*
 * Answers the library seam from a table in HostLibraries and loads nothing real. Each loaded
 * object reports its calls and its release back to the HostLibraries that made it, which must
 * therefore outlive it.
 */
#include "platform/libraries_host.h"

namespace setup {
namespace {

class HostLoadedLibrary : public ILoadedLibrary {
 public:
  HostLoadedLibrary(HostLibraries& owner, const HostLibraries::Exports& exports) : owner_(owner), exports_(exports) {}
  ~HostLoadedLibrary() override { ++owner_.freed; }
  bool HasExport(const char* name) override { return exports_.count(name) != 0; }
  std::string CallTextExport(const char* name) override {
    owner_.calls.push_back(name);
    // A name missing from the table makes at() throw, after the call was recorded.
    std::string text = exports_.at(name);
    // The same bound as the real buffer: at most 79 characters come back.
    if (text.size() >= kTextExportBufferSize) text.resize(kTextExportBufferSize - 1);
    return text.substr(0, text.find('\0'));
  }

 private:
  HostLibraries& owner_;
  // A copy, so later changes to the table do not reach a library already loaded.
  HostLibraries::Exports exports_;
};

}  // namespace

OsValue<std::unique_ptr<ILoadedLibrary>> HostLibraries::Load(const std::u16string& fullPath) {
  loads.push_back(fullPath);
  auto it = libraries.find(fullPath);
  if (it == libraries.end()) return FailedWith(kErrorModNotFound);
  return std::unique_ptr<ILoadedLibrary>(std::make_unique<HostLoadedLibrary>(*this, it->second));
}

ILibraries& SystemLibraries() {
  static HostLibraries libraries;
  return libraries;
}

}  // namespace setup
