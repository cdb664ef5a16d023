#pragma once

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/Paths.h"

namespace Engine::Testing {

// A fresh directory under the system's temporary directory, removed with everything in it at the end.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "drift-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

  private:
    std::filesystem::path path_;
};

// Points the engine's data directory (and, optionally, the built-in data) at temporary directories for one
// test.
class ScopedDataDirs {
  public:
    ScopedDataDirs() { Paths::SetDataDirOverride(data.Path()); }
    ~ScopedDataDirs() {
        Paths::SetDataDirOverride({});
        if (builtinSet_) Paths::SetBuiltinDataDirOverride({});
    }
    void UseTempBuiltin() {
        Paths::SetBuiltinDataDirOverride(builtin.Path());
        builtinSet_ = true;
    }

    TempDir data;
    TempDir builtin;

  private:
    bool builtinSet_ = false;
};

// Sets (or, with nullopt, removes) an environment variable and restores it at the end.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace Engine::Testing
