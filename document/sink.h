// Where the writers of a character block put their bytes, and the line convention they follow.
//
// A line of the document is a run of pieces followed by the paragraph mark "\par " and CR LF;
// a style switch is a style string written alone. Bytes pass unchanged: table texts are not
// escaped, so they may carry RTF control words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

// A sink of document bytes. Beside the bytes, a writer may give a notice: a line for the
// person at the program ("Special Purpose!"), which is not part of the document. A sink that
// only carries bytes (a file, a stream, a text view) drops notices.
class TTextSink {
 public:
  virtual ~TTextSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  virtual void Notice(std::string_view line);
  // Keeps only the first size bytes written, where the sink can (a file after a failed
  // write); true when it did. Later writes follow them.
  virtual bool CutBack(std::uint64_t size) noexcept;
};

// Writes "\par " and the line end CR LF.
void EndLine(TTextSink& out);

// A sink that keeps what is written, and the notices, in memory.
class TMemorySink final : public TTextSink {
 public:
  // Room for a character block from the start, so that writing one does not grow the text
  // piece by piece.
  TMemorySink() { bytes_.reserve(kBlockBytes); }
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  void Notice(std::string_view line) override { notices_.emplace_back(line); }
  bool CutBack(std::uint64_t size) noexcept override;
  [[nodiscard]] const std::string& Bytes() const { return bytes_; }
  [[nodiscard]] const std::vector<std::string>& Notices() const { return notices_; }
  // Writes what it holds to another sink: the bytes, then the notices.
  void CommitTo(TTextSink& out) const;
  void Clear() {
    bytes_.clear();
    notices_.clear();
  }

 private:
  // A block is about 540 bytes, seldom more than 1000; a request of this size is served from
  // the allocator's per-thread cache.
  static constexpr std::size_t kBlockBytes = 1000;
  std::string bytes_;
  std::vector<std::string> notices_;
};

// A sink that writes everything to two sinks, the first one first: the document's file and a
// view of it. Notices go to both.
class TTeeSink final : public TTextSink {
 public:
  TTeeSink(TTextSink& first, TTextSink& second) : first_(first), second_(second) {}
  void Write(std::string_view bytes) override;
  void Notice(std::string_view line) override;

 private:
  TTextSink& first_;
  TTextSink& second_;
};

}  // namespace vellicor
