#include "document/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

TOutputFile::TOutputFile(TOutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      existed_(other.existed_),
      write_failed_(other.write_failed_),
      name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, {})),
      buffer_(std::move(other.buffer_)),
      flushed_(other.flushed_) {}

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
    fd_ = std::exchange(other.fd_, -1);
    existed_ = other.existed_;
    write_failed_ = other.write_failed_;
    name_ = std::move(other.name_);
    target_ = std::move(other.target_);
    temp_ = std::exchange(other.temp_, {});
    buffer_ = std::move(other.buffer_);
    flushed_ = other.flushed_;
  }
  return *this;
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
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail(errno);
  Opened(fd);
}

void TOutputFile::CreateReplacing(const std::string& name) {
  if (IsOpen()) Close();
  name_ = name;
  existed_ = false;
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
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  std::string temp =
      (folder.empty() ? std::filesystem::path(".") : folder).string() + "/.vellicor-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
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
  // The new file gets the mode (and where it may, the owner) of the one it replaces.
  if (existed_) {
    (void)::fchmod(fd, st.st_mode & 07777);
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
      (void)::fchown(fd, st.st_uid, st.st_gid);
  } else {
    (void)::fchmod(fd, NewFileMode());
  }
  Opened(fd);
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

void TOutputFile::Close() {
  if (!IsOpen()) return;
  Flush();
  if (Replacing() && ::fsync(fd_) != 0 && errno != EINVAL) Fail(errno);
  if (::close(std::exchange(fd_, -1)) != 0) {
    const int err = errno;
    Discard();
    Fail(err);
  }
  if (Replacing()) {
    const std::string temp = std::exchange(temp_, {});
    if (::rename(temp.c_str(), target_.c_str()) != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      Fail(err);
    }
  }
}

void TOutputFile::Discard() noexcept {
  Release();
  if (Replacing()) ::unlink(std::exchange(temp_, {}).c_str());
}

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
