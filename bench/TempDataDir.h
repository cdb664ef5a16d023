#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/Paths.h"

namespace Bench {

// An empty data directory for the run, so that nothing cached (and no settings override) is read; removed
// at the end.
class EmptyDataDir {
  public:
    EmptyDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "drift-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
        Engine::Paths::SetDataDirOverride(path_);
    }
    ~EmptyDataDir() {
        Engine::Paths::SetDataDirOverride({});
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    EmptyDataDir(const EmptyDataDir&) = delete;
    EmptyDataDir& operator=(const EmptyDataDir&) = delete;

  private:
    std::filesystem::path path_;
};

}  // namespace Bench
