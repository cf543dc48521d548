#include "document/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "engine/errors.h"

namespace vellicor {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// The path a name stands for once symbolic links are followed: the name itself when it is no
// link; the last link when they loop (opening it then gives the error).
std::string FollowLinks(const std::string& name) {
  namespace fs = std::filesystem;
  std::string path = name;
  for (int i = 0; i < 40; ++i) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return path;
    path =
        target.is_absolute() ? target.string() : (fs::path(path).parent_path() / target).string();
  }
  return path;
}

// The named temporary files of this process, for RemoveTemporaryFiles() in a signal handler:
// a slot is taken once its path is written.
constexpr int kSlots = 8;
std::array<std::array<char, PATH_MAX>, kSlots> g_named_temps{};
std::array<std::atomic<bool>, kSlots> g_named_taken{};
std::atomic<bool> g_unnamed_allowed{true};

int TakeSlot(const std::string& path) noexcept {
  if (path.size() >= PATH_MAX) return -1;
  for (int k = 0; k < kSlots; ++k) {
    auto& taken = g_named_taken[static_cast<std::size_t>(k)];
    if (taken.load()) continue;
    path.copy(g_named_temps[static_cast<std::size_t>(k)].data(), path.size());
    g_named_temps[static_cast<std::size_t>(k)][path.size()] = '\0';
    taken.store(true);
    return k;
  }
  return -1;
}

void FreeSlot(int& slot) noexcept {
  if (slot >= 0) g_named_taken[static_cast<std::size_t>(slot)].store(false);
  slot = -1;
}

// Holds back the signals that stop a run while a file takes its name, so that a stop never
// leaves a name half-given.
class TStopsHeld {
 public:
  TStopsHeld() noexcept {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&stops, sig);
    sigprocmask(SIG_BLOCK, &stops, &before_);
  }
  ~TStopsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  TStopsHeld(const TStopsHeld&) = delete;
  TStopsHeld& operator=(const TStopsHeld&) = delete;

 private:
  sigset_t before_{};
};

// A file without a name in the folder, that vanishes with the process unless it is linked;
// -1 where the file system (or /proc, through which it is linked) does not allow it.
int OpenUnnamed(const std::string& folder, mode_t mode) {
  if (!g_unnamed_allowed.load()) return -1;
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Gives the unnamed file a name; false with errno set when it cannot.
bool LinkUnnamed(int fd, const std::string& path) noexcept {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

// A name beside `path` that nothing has: ".vellicor-" and six letters.
std::string SideName(const std::string& folder, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  unsigned long long n = static_cast<unsigned long long>(::getpid()) * 2654435761ULL ^
                         (static_cast<unsigned long long>(counter++) << 20) ^
                         static_cast<unsigned long long>(attempt) * 40503ULL ^
                         static_cast<unsigned long long>(::time(nullptr));
  std::string name = folder + "/.vellicor-";
  for (int i = 0; i < 6; ++i) {
    name += "abcdefghijklmnopqrstuvwxyz0123456789"[n % 36];
    n /= 36;
  }
  return name;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TOutputFile::~TOutputFile() {
  if (Replacing()) {
    Discard();
    return;
  }
  try {
    if (IsOpen()) Close();
  } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor reports nothing
  }
  Release();
}

TOutputFile::TOutputFile(TOutputFile&& other) noexcept { Take(other); }

TOutputFile& TOutputFile::operator=(TOutputFile&& other) noexcept {
  if (this != &other) {
    if (Replacing()) {
      Discard();  // never closed: it was not finished
    } else {
      try {
        if (IsOpen()) Close();  // what was written reaches the file, as in the destructor
      } catch (...) {           // NOLINT(bugprone-empty-catch): an assignment reports nothing
      }
    }
    Release();
    Take(other);
  }
  return *this;
}

void TOutputFile::Take(TOutputFile& other) noexcept {
  fd_ = std::exchange(other.fd_, -1);
  commit_ = std::exchange(other.commit_, TCommit::kNone);
  existed_ = other.existed_;
  write_failed_ = other.write_failed_;
  name_ = std::move(other.name_);
  target_ = std::move(other.target_);
  temp_ = std::exchange(other.temp_, {});
  slot_ = std::exchange(other.slot_, -1);
  buffer_ = std::move(other.buffer_);
  flushed_ = other.flushed_;
}

void TOutputFile::Release() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

void TOutputFile::Fail(int err) {
  const int code = RunErrorCodeFromErrno(err, true);
  if (err == EPIPE) throw RunError(code, name_ + ": the reader went away, the pipe is broken");
  throw RunError(code, name_ + ": " + std::strerror(err));
}

void TOutputFile::Opened(int fd) {
  fd_ = fd;
  write_failed_ = false;
  flushed_ = 0;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
}

void TOutputFile::Create(const std::string& name) {
  if (IsOpen()) Close();
  name_ = name;
  existed_ = false;
  commit_ = TCommit::kNone;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail(errno);
  Opened(fd);
}

void TOutputFile::CreateReplacing(const std::string& name) {
  if (IsOpen()) Close();
  name_ = name;
  existed_ = false;
  commit_ = TCommit::kNone;
  const std::string target = FollowLinks(name);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      Create(name);  // a device, a pipe: written as it comes
      return;
    }
    existed_ = true;
    // A file its owner made read-only stays so: it is refused, not renamed over.
    if (::access(target.c_str(), W_OK) != 0) Fail(errno);
  } else if (errno != ENOENT) {
    Fail(errno);
  }
  const std::filesystem::path parent = std::filesystem::path(target).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  // Unnamed where the file system allows it, so that no stop of the process leaves it behind;
  // else named, and removed by RemoveTemporaryFiles() when a signal stops the run.
  int fd = OpenUnnamed(folder, existed_ ? 0600 : 0666);
  TCommit commit = TCommit::kLink;
  std::string temp;
  if (fd < 0) {
    temp = folder + "/.vellicor-XXXXXX";
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    commit = TCommit::kRename;
  }
  if (fd < 0) {
    const int err = errno;
    // A file that may be written in a folder that may not: written in place, as Create() does.
    if (existed_ && (err == EACCES || err == EPERM || err == EROFS)) {
      Create(name);
      return;
    }
    existed_ = false;
    Fail(err);
  }
  if (commit == TCommit::kRename) slot_ = TakeSlot(temp);
  // The new file gets the mode (and where it may, the owner) of the one it replaces.
  if (existed_) {
    (void)::fchmod(fd, st.st_mode & 07777);
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
      (void)::fchown(fd, st.st_uid, st.st_gid);
  } else if (commit == TCommit::kRename) {
    (void)::fchmod(fd, NewFileMode());
  }
  Opened(fd);
  commit_ = commit;
  target_ = target;
  temp_ = temp;
}

void TOutputFile::Write(std::string_view bytes) {
  if (!IsOpen()) throw RunError(kFileNotOpenForOutput, name_ + ": the file is not open");
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

bool TOutputFile::CutBack(std::uint64_t size) noexcept {
  if (!IsOpen() || size > flushed_) return false;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return false;
  if (::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) return false;
  flushed_ = size;
  buffer_.clear();
  return true;
}

void TOutputFile::Flush() {
  if (!IsOpen()) return;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      buffer_.erase(0, done);  // what reached the file is counted; the rest waits
      write_failed_ = true;
      Fail(err);
    }
    done += static_cast<std::size_t>(n);
    flushed_ += static_cast<std::uint64_t>(n);
  }
  buffer_.clear();
}

int TOutputFile::LinkIntoPlace() noexcept {
  // A new name is taken at once; a name already there is replaced through a name beside it.
  if (!existed_ && LinkUnnamed(fd_, target_)) return 0;
  if (!existed_ && errno != EEXIST) return errno;
  const std::string folder = std::filesystem::path(target_).parent_path().string();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string side = SideName(folder.empty() ? "." : folder, attempt);
    if (!LinkUnnamed(fd_, side)) {
      if (errno == EEXIST) continue;
      return errno;
    }
    if (::rename(side.c_str(), target_.c_str()) == 0) return 0;
    const int err = errno;
    ::unlink(side.c_str());
    return err;
  }
  return EEXIST;
}

void TOutputFile::Close() {
  if (!IsOpen()) return;
  Flush();
  if (Replacing() && ::fsync(fd_) != 0 && errno != EINVAL) Fail(errno);
  const TStopsHeld held;
  if (commit_ == TCommit::kLink) {
    if (const int err = LinkIntoPlace(); err != 0) {
      Discard();
      Fail(err);
    }
    commit_ = TCommit::kNone;
  }
  if (::close(std::exchange(fd_, -1)) != 0) {
    const int err = errno;
    Discard();
    Fail(err);
  }
  if (commit_ == TCommit::kRename) {
    commit_ = TCommit::kNone;
    const std::string temp = std::exchange(temp_, {});
    const int renamed = ::rename(temp.c_str(), target_.c_str());
    const int err = errno;
    if (renamed != 0) ::unlink(temp.c_str());
    FreeSlot(slot_);
    if (renamed != 0) Fail(err);
  }
}

void TOutputFile::Discard() noexcept {
  Release();
  if (commit_ == TCommit::kRename) ::unlink(temp_.c_str());
  FreeSlot(slot_);
  temp_.clear();
  commit_ = TCommit::kNone;
}

void RemoveTemporaryFiles() noexcept {
  for (int k = 0; k < kSlots; ++k) {
    if (g_named_taken[static_cast<std::size_t>(k)].load())
      ::unlink(g_named_temps[static_cast<std::size_t>(k)].data());
  }
}

void AllowUnnamedTemporaryFiles(bool allowed) noexcept { g_unnamed_allowed.store(allowed); }

int OpenStandardDescriptors() noexcept {
  int closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed |= 1 << fd;
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  return closed;
}

}  // namespace vellicor
