// Standard output as vellicor-cli writes it: a stream on a file descriptor that keeps the
// system's error of a write that failed, so that the tool can say why (a full disk, a reader
// that went away) and give the right error number.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace vellicor::cli {

class TDescriptorStream final : public std::ostream {
 public:
  explicit TDescriptorStream(int fd);
  ~TDescriptorStream() override;
  TDescriptorStream(const TDescriptorStream&) = delete;
  TDescriptorStream& operator=(const TDescriptorStream&) = delete;
  // The errno of the first write that failed; 0 while none has.
  [[nodiscard]] int Error() const { return buf_.Error(); }

 private:
  class Buffer final : public std::streambuf {
   public:
    explicit Buffer(int fd);
    [[nodiscard]] int Error() const { return error_; }

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    bool Drain();
    int fd_;
    int error_ = 0;
    std::string buffer_;
  };
  Buffer buf_;
};

}  // namespace vellicor::cli
