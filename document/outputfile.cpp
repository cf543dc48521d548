#include "document/outputfile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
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

// Where a name leads once symbolic links are followed.
struct TLinkEnd {
  std::string Path;
  bool Descriptor = false;  // through /proc (/dev/stdout, /dev/fd/N): an open file's, as it is
};

// Follows the links of a name as the kernel's protected-links rule (fs.protected_symlinks)
// would, whether or not the system enforces it: a link in a sticky folder that anyone may
// write is followed only when it belongs to this user or to the folder's owner. Another one is
// refused, so that a link planted in /tmp cannot make the run replace, or create, the file it
// names. A loop ends at its last link, where opening it gives the error.
TLinkEnd FollowLinks(const std::string& name) {
  namespace fs = std::filesystem;
  std::string path = name;
  for (int i = 0; i < 40; ++i) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {path};
    const fs::path parent = fs::path(path).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    struct statfs where {};
    if (::statfs(folder.c_str(), &where) == 0 && where.f_type == PROC_SUPER_MAGIC)
      return {path, true};
    struct stat dir {};
    constexpr mode_t kOpenToAll = S_ISVTX | S_IWOTH;
    if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & kOpenToAll) == kOpenToAll &&
        link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) {
      throw RunError(kAccessDenied,
                     name + ": not followed: the symbolic link " + path +
                         " belongs to another user, in a sticky folder that anyone may write, "
                         "where the system's protected links are not followed");
    }
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return {path};
    path = target.is_absolute() ? target.string() : (parent / target).string();
  }
  return {path};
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

// The folder for a document that cannot be written beside its file.
std::string TemporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// The value of an extended attribute; false with errno set when it cannot be read.
bool ReadAttribute(const std::string& path, int fd, const char* name, std::string& value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size =
        fd >= 0 ? ::fgetxattr(fd, name, nullptr, 0) : ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t n = fd >= 0 ? ::fgetxattr(fd, name, value.data(), value.size())
                              : ::getxattr(path.c_str(), name, value.data(), value.size());
    if (n >= 0) {
      value.resize(static_cast<std::size_t>(n));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Gives the new file (fd) the owner, the mode, the access ACL and the extended attributes of
// the file it replaces, so that it has neither more rights nor fewer. Empty when done; else
// why not.
std::string CopyRights(int fd, const struct stat& old, const std::string& path) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return std::strerror(errno);
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    return "it belongs to another user or group, which a new file cannot be given";
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) return std::strerror(errno);
  std::string names;
  ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
  if (size > 0) {
    names.resize(static_cast<std::size_t>(size));
    size = ::listxattr(path.c_str(), names.data(), names.size());
  }
  if (size < 0 && errno != ENOTSUP) return "its extended attributes cannot be read";
  names.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  constexpr const char* kAcl = "system.posix_acl_access";
  bool acl = false;
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    if (name.empty()) break;
    acl = acl || name == kAcl;
    std::string value, given;
    if (!ReadAttribute(path, -1, name.c_str(), value)) {
      if (errno == ENODATA) continue;  // gone meanwhile
      return "its extended attribute " + name + " cannot be read";
    }
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0 &&
        !(ReadAttribute({}, fd, name.c_str(), given) && given == value)) {
      return "its extended attribute " + name + " cannot be given to a new file";
    }
  }
  // An ACL the new file took from its folder's default is not the old file's.
  if (!acl && ::fremovexattr(fd, kAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
    return "the access ACL it does not have cannot be taken from a new file";
  return {};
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
  note_ = std::move(other.note_);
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
  note_.clear();
  (void)FollowLinks(name);  // refuses a link that the protected-links rule would not follow
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail(errno);
  Opened(fd);
}

void TOutputFile::CreateReplacing(const std::string& name) {
  if (IsOpen()) Close();
  name_ = name;
  existed_ = false;
  commit_ = TCommit::kNone;
  note_.clear();
  struct stat st {};
  // A device, a pipe or an open descriptor's file (/dev/stdout, /dev/fd/N, a process
  // substitution's pipe) is written directly, as it comes.
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Create(name);
    return;
  }
  const TLinkEnd end = FollowLinks(name);
  if (end.Descriptor) {
    Create(name);
    return;
  }
  const std::string& target = end.Path;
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
  target_ = target;
  // A file of several links keeps its inode, so that every name has the new document.
  if (existed_ && st.st_nlink > 1) {
    OpenElsewhere(name + " has " + std::to_string(st.st_nlink) + " links");
    return;
  }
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
    // A file that may be written in a folder that may not: the new document is made elsewhere
    // and copied over it once whole.
    if (existed_ && (err == EACCES || err == EPERM || err == EROFS)) {
      OpenElsewhere({});
      return;
    }
    existed_ = false;
    Fail(err);
  }
  if (commit == TCommit::kRename) slot_ = TakeSlot(temp);
  Opened(fd);
  commit_ = commit;
  temp_ = temp;
  if (existed_) {
    // The new file gets the rights of the one it replaces; where it cannot, the old file is
    // written over in place.
    if (std::string why = CopyRights(fd, st, target); !why.empty()) {
      Discard();
      OpenElsewhere(name + ": " + why);
      return;
    }
  } else if (commit == TCommit::kRename) {
    (void)::fchmod(fd, NewFileMode());
  }
}

void TOutputFile::OpenElsewhere(const std::string& why) {
  const std::string folder = TemporaryFolder();
  int fd = OpenUnnamed(folder, 0600);
  std::string temp;
  if (fd < 0) {
    temp = folder + "/vellicor-XXXXXX";
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
  }
  if (fd < 0) {
    const int err = errno;
    existed_ = false;
    throw RunError(RunErrorCodeFromErrno(err, true),
                   name_ + ": no temporary file can be made beside it or in " + folder + ": " +
                       std::strerror(err));
  }
  if (!temp.empty()) slot_ = TakeSlot(temp);
  Opened(fd);
  commit_ = TCommit::kCopy;
  temp_ = temp;
  if (!why.empty()) note_ = why + ": it is written over in place once the new document is whole";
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

int TOutputFile::CopyOver() noexcept {
  const int out = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) return errno;
  std::string block(kBufferSize, '\0');
  int err = 0;
  off_t at = 0;
  while (err == 0 && static_cast<std::uint64_t>(at) < flushed_) {
    const ssize_t n = ::pread(fd_, block.data(), block.size(), at);
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    for (ssize_t done = 0; done < n && err == 0;) {
      const ssize_t w =
          ::pwrite(out, block.data() + done, static_cast<std::size_t>(n - done), at + done);
      if (w < 0 && errno != EINTR) err = errno;
      if (w > 0) done += w;
    }
    at += n;
  }
  if (err == 0 && ::ftruncate(out, at) != 0) err = errno;
  if (err == 0 && ::fsync(out) != 0 && errno != EINVAL) err = errno;
  if (::close(out) != 0 && err == 0) err = errno;
  return err;
}

std::string TOutputFile::KeepNewDocument() noexcept {
  FreeSlot(slot_);  // a named one stays where it is
  if (!temp_.empty()) return std::exchange(temp_, {});
  const std::string folder = TemporaryFolder();
  const std::string extension = std::filesystem::path(target_).extension().string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string kept = folder + "/vellicor-XXXXXX" + extension;
    const int placeholder = ::mkostemps(kept.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (placeholder < 0) return {};
    ::close(placeholder);
    ::unlink(kept.c_str());
    if (LinkUnnamed(fd_, kept)) return kept;
    if (errno != EEXIST) return {};
  }
  return {};
}

void TOutputFile::Close() {
  if (!IsOpen()) return;
  Flush();
  if (commit_ != TCommit::kNone && commit_ != TCommit::kCopy && ::fsync(fd_) != 0 &&
      errno != EINVAL) {
    Fail(errno);
  }
  const TStopsHeld held;
  if (commit_ == TCommit::kCopy) {
    if (const int err = CopyOver(); err != 0) {
      const std::string kept = KeepNewDocument();
      Discard();
      throw RunError(RunErrorCodeFromErrno(err, true),
                     name_ + ": " + std::strerror(err) +
                         (kept.empty() ? "; the new document could not be kept"
                                       : "; the new document is kept as " + kept));
    }
    Discard();  // the copy in the temporary folder
    return;
  }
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
  if (!temp_.empty()) ::unlink(temp_.c_str());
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

TStopsHeld::TStopsHeld() noexcept {
  sigset_t stops;
  sigemptyset(&stops);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&stops, sig);
  sigprocmask(SIG_BLOCK, &stops, &before_);
}

TStopsHeld::~TStopsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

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
