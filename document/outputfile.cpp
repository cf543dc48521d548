#include "document/outputfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/errors.h"

namespace vellicor {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

TOutputFile::~TOutputFile() {
  try {
    if (IsOpen()) Close();
  } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor reports nothing
  }
  Release();
}

TOutputFile::TOutputFile(TOutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owns_fd_(other.owns_fd_),
      name_(std::move(other.name_)),
      buffer_(std::move(other.buffer_)) {}

TOutputFile& TOutputFile::operator=(TOutputFile&& other) noexcept {
  if (this != &other) {
    try {
      if (IsOpen()) Close();  // what was written reaches the file, as in the destructor
    } catch (...) {  // NOLINT(bugprone-empty-catch): an assignment reports nothing
    }
    Release();
    fd_ = std::exchange(other.fd_, -1);
    owns_fd_ = other.owns_fd_;
    name_ = std::move(other.name_);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

void TOutputFile::Release() noexcept {
  if (fd_ >= 0 && owns_fd_) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

void TOutputFile::Fail(int err) {
  const int code = RunErrorCodeFromErrno(err, true);
  std::string detail = name_ + ": " + std::strerror(err);
  Release();
  throw RunError(code, detail);
}

void TOutputFile::Create(const std::string& name) {
  if (IsOpen()) Close();
  name_ = name;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail(errno);
  fd_ = fd;
  owns_fd_ = true;
  buffer_.reserve(kBufferSize);
}

void TOutputFile::AttachStandardOutput() {
  if (IsOpen()) Close();
  name_ = "standard output";
  fd_ = STDOUT_FILENO;
  owns_fd_ = false;
}

void TOutputFile::Write(std::string_view bytes) {
  if (!IsOpen()) throw RunError(kFileNotOpenForOutput, name_ + ": the file is not open");
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

void TOutputFile::Flush() {
  if (!IsOpen()) return;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void TOutputFile::Close() {
  if (!IsOpen()) return;
  Flush();
  if (owns_fd_ && ::close(std::exchange(fd_, -1)) != 0) {
    fd_ = -1;
    Fail(errno);
  }
  fd_ = -1;
}

}  // namespace vellicor
