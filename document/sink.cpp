/*
 * Passes document bytes and notices between sinks, with defaults that drop notices and decline to
 * take bytes back.
 */
#include "document/sink.h"

namespace vellicor {

void TTextSink::Notice(std::string_view /*line*/) {}

bool TTextSink::CutBack(std::uint64_t /*size*/) noexcept { return false; }

bool TMemorySink::CutBack(std::uint64_t size) noexcept {
  // A larger size is refused, since resize would pad the text with zero bytes.
  if (size > bytes_.size()) return false;
  bytes_.resize(size);
  return true;
}

void EndLine(TTextSink& out) { out.Write("\\par \r\n"); }

void TMemorySink::CommitTo(TTextSink& out) const {
  out.Write(bytes_);
  for (const auto& line : notices_) out.Notice(line);
}

void TTeeSink::Write(std::string_view bytes) {
  first_.Write(bytes);
  second_.Write(bytes);
}

void TTeeSink::Notice(std::string_view line) {
  first_.Notice(line);
  second_.Notice(line);
}

}  // namespace vellicor
