// The RTF output document: the file, its header and trailer, the style strings and the line
// convention that every writer of a character block follows.
//
// A line of the document is a run of pieces followed by the paragraph mark "\par " and CR LF;
// a style switch is a style string written alone. Bytes pass unchanged: table texts are not
// escaped, so they may carry RTF control words.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text.h"

namespace vellicor {

// Where the writers of a character block put their bytes.
class TTextSink {
 public:
  virtual ~TTextSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  // A line for the program's standard output beside the document ("Special Purpose!"); by
  // default it goes to the notice stream.
  virtual void Notice(std::string_view line);
};

// Where notices go: standard output unless a front chooses otherwise.
void SetNoticeStream(std::ostream* stream);
std::ostream& NoticeStream();

// Writes "\par " and the line end CR LF.
void EndLine(TTextSink& out);

// A sink that keeps what is written, and the notices, in memory.
class TMemorySink final : public TTextSink {
 public:
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  void Notice(std::string_view line) override { notices_.emplace_back(line); }
  [[nodiscard]] const std::string& Bytes() const { return bytes_; }
  [[nodiscard]] const std::vector<std::string>& Notices() const { return notices_; }
  void Clear() {
    bytes_.clear();
    notices_.clear();
  }

 private:
  std::string bytes_;
  std::vector<std::string> notices_;
};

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

// The style strings; each ends in the blank that ends its control word.
extern ShortString<16> RtfBold;
extern ShortString<16> RtfPlain;
extern ShortString<16> RtfItalic;
extern ShortString<16> RtfNormal;
extern ShortString<16> RtfTab;

// The document header (no line end after it) and trailer.
extern const std::string_view kRtfHeader;
extern const std::string_view kRtfTrailer;

// The current output document.
extern TOutputFile OutputFile;
// True while the output document is open.
inline bool OutputOpen() { return OutputFile.IsOpen(); }

// Assigns the style strings (they also hold their texts from the start). No document is open
// until OpenOutputDocument.
void SetRtfStyles();
// Ends an open document first, then creates the named file and writes the header.
void OpenOutputDocument(const std::string& name);
// Writes the trailer and closes the document; does nothing when none is open.
void CloseOutputDocument();

}  // namespace vellicor
