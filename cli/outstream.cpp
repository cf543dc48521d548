/*
 * Gathers stream output in memory and passes it to a file descriptor once 65536 bytes are waiting,
 * on a flush, or at destruction; the first write error is kept and fails all later output.
 */
#include "cli/outstream.h"

#include <unistd.h>

#include <cerrno>

namespace vellicor::cli {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

TDescriptorStream::Buffer::Buffer(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }

bool TDescriptorStream::Buffer::Drain() {
  if (error_ != 0) return false;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    // A write may take only part of the bytes, so the loop resumes at the unwritten rest; an
    // interrupted call is simply repeated.
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      buffer_.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return true;
}

TDescriptorStream::Buffer::int_type TDescriptorStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : traits_type::eof();
  buffer_.push_back(traits_type::to_char_type(c));
  if (buffer_.size() >= kBufferSize && !Drain()) return traits_type::eof();
  return error_ == 0 ? c : traits_type::eof();
}

std::streamsize TDescriptorStream::Buffer::xsputn(const char* s, std::streamsize n) {
  if (error_ != 0) return 0;
  buffer_.append(s, static_cast<std::size_t>(n));
  if (buffer_.size() >= kBufferSize && !Drain()) return 0;
  return n;
}

int TDescriptorStream::Buffer::sync() { return Drain() ? 0 : -1; }

// The base is built before buf_ exists, so it starts with no buffer; rdbuf then attaches buf_ and
// clears the bad state.
TDescriptorStream::TDescriptorStream(int fd) : std::ostream(nullptr), buf_(fd) { rdbuf(&buf_); }

TDescriptorStream::~TDescriptorStream() { buf_.pubsync(); }

}  // namespace vellicor::cli
