/*
 * Decides which directories hold the game's data and provides the file reading and writing used on
 * them. Each directory request resolves its location afresh: overrides come first, then the
 * environment or the executable's place, then fallbacks. The overrides are shared state behind a
 * mutex, and setting one raises a generation number that lets callers with cached content notice
 * the move. The file functions work on plain paths, report failure by return value and do not
 * depend on that state.
 */
#include "engine/platform/Paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

#ifndef DRIFT_BUILD_DATA_DIR
#define DRIFT_BUILD_DATA_DIR ""
#endif

namespace Engine {
namespace fs = std::filesystem;

namespace {

struct PathState {
    std::mutex mutex;
    fs::path dataOverride;
    fs::path builtinOverride;
    // Starts at 1, so it differs from the 0 that a cache such as GameConfig's begins with.
    std::atomic<std::uint64_t> generation{1};
};

PathState& State() {
    static PathState state;
    return state;
}

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    // Holds the strings that `pw` points to, so it must live until pw_dir has been copied into the
    // returned path.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        return result->pw_dir;
    }
    Log::Error("Paths: no home directory; using the temporary directory instead");
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

// An XDG base directory: the variable when it holds an absolute path, else HOME/fallback.
fs::path XdgDir(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
    return HomeDir() / fallback;
}

// The explicit data directory (override, then environment), or empty when the XDG directories apply.
fs::path ExplicitDataDir() {
    {
        PathState& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.dataOverride.empty()) return s.dataOverride;
    }
    if (const char* env = std::getenv(Paths::kDataDirEnv); env != nullptr && env[0] != '\0') return env;
    return {};
}

fs::path Ensure(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return dir;
    // Returns false without an error when another process created the directory first, hence the
    // second is_directory test. Owner-only permissions are set just on a newly created directory,
    // and on the last one of the path, not its parents.
    if (fs::create_directories(dir, ec)) {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    } else if (!fs::is_directory(dir)) {
        Log::Error("Paths: cannot create the directory " + dir.string() + ": " + ec.message());
    }
    return dir;
}

// One write may take fewer bytes than asked: with 10 bytes and a first write of 4, the loop goes
// on at offset 4 with 6 left. On failure errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

fs::path Paths::DataDir() {
    fs::path dir = ExplicitDataDir();
    if (dir.empty()) dir = XdgDir("XDG_DATA_HOME", ".local/share") / "drift";
    return Ensure(dir);
}

fs::path Paths::CacheDir() {
    fs::path dir = ExplicitDataDir();
    // An explicit directory "/srv/x" gives "/srv/x/cache", so one setting moves both data and
    // cache.
    dir = dir.empty() ? XdgDir("XDG_CACHE_HOME", ".cache") / "drift" : dir / "cache";
    return Ensure(dir);
}

fs::path Paths::BuiltinDataDir() {
    {
        PathState& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.builtinOverride.empty()) return s.builtinOverride;
    }
    std::error_code ec;
    // The link names the running executable, so the lookup does not depend on the working
    // directory.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "data";
        if (fs::is_directory(beside, ec)) return beside;
    }
    return fs::path(DRIFT_BUILD_DATA_DIR);
}

void Paths::SetDataDirOverride(const fs::path& dir) {
    // Fixed now, so that a later change of the working directory does not move the data.
    std::error_code ec;
    fs::path absolute = dir.empty() ? dir : fs::absolute(dir, ec);
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    // If the path can't be made absolute, it is kept as given. An empty path skips the conversion
    // and so clears the override.
    s.dataOverride = ec ? dir : absolute;
    // Raised after the path is stored and under the same lock, so whoever sees the new number also
    // gets the new directory.
    s.generation.fetch_add(1);
}

void Paths::SetBuiltinDataDirOverride(const fs::path& dir) {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    s.builtinOverride = dir;
    s.generation.fetch_add(1);
}

std::uint64_t Paths::Generation() {
    return State().generation.load();
}

bool IsSafeName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        // The ranges are spelled out because the standard character tests depend on the locale.
        // "pt-BR" passes, "pt.BR" does not.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool WriteFileAtomic(const fs::path& path, std::string_view bytes) {
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The temporary file shares the target's directory because a rename can't cross file systems.
    // For "game.json" the name is ".game.json.tmp-" plus six characters that mkostemp fills in.
    std::string tmpl = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Error("Paths: cannot create a temporary file beside " + path.string() + ": " + ErrnoText(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    // Saved at once, since the close and unlink calls that follow may overwrite errno.
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    // The descriptor is closed whatever happened before, but a close error is recorded only if no
    // earlier step failed, so the log names the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        Log::Error("Paths: cannot write " + path.string() + ": " + ErrnoText(err));
        return false;
    }
    // The rename itself is durable only once the directory entry is flushed.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here does not change the result, because the new content is already in place under
    // the target name.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<std::string> ReadFile(const fs::path& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Tested on the open descriptor, so the file that was checked is the file that is read, even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // The file may grow while it is read; the bound holds for what is read, not only for what was
        // stat'ed.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace Engine
