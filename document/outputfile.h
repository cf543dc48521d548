// The file a document is written to.
#pragma once

#include <string>
#include <string_view>

#include "document/sink.h"

namespace vellicor {

// A file open for writing, with its own buffer. Every failure raises RunError with the error
// number (3 path not found, 5 access denied, 101 disk full) and the file's name. Move-only; the
// destructor closes without throwing, Close() reports failures.
class TOutputFile final : public TTextSink {
 public:
  TOutputFile() = default;
  ~TOutputFile() override;
  TOutputFile(TOutputFile&& other) noexcept;
  TOutputFile& operator=(TOutputFile&& other) noexcept;
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Creates the named file, replacing any file of that name.
  void Create(const std::string& name);
  // Writes to the process's standard output (which Close() then leaves open).
  void AttachStandardOutput();
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  [[nodiscard]] const std::string& Name() const { return name_; }

  void Write(std::string_view bytes) override;
  // Hands everything written so far to the operating system.
  void Flush();
  void Close();

 private:
  void Release() noexcept;
  [[noreturn]] void Fail(int err);

  int fd_ = -1;
  bool owns_fd_ = false;
  std::string name_;
  std::string buffer_;
};

}  // namespace vellicor
