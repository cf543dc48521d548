/*
 * Puts a header and trailer around what is written, or turns each write into plain text, and
 * passes the result to a sink. TDocument marks the byte count after each whole write, so that
 * after a failed one the sink can be cut at the newest mark it accepts. TOutputDocument joins such
 * a document to its file: the document ends first, as its trailer still goes through the file,
 * then the file closes.
 */
#include "document/document.h"

#include <iostream>
#include <utility>

#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/errors.h"

namespace vellicor {

void NoticeToStandardOutput(std::string_view line) { std::cout << line << std::endl; }

TDocument::TDocument(TTextSink& target, DocumentFormat format, TNoticeHandler notices)
    : target_(target), format_(format), notices_(std::move(notices)) {}

TDocument::~TDocument() { EndAfterError(); }

namespace {

// How far back the marks of whole writes reach: well beyond what a file's buffer holds back.
constexpr std::uint64_t kMarksKept = 1 << 20;

}  // namespace

void TDocument::Open() {
  Close();
  written_ = 0;
  writes_ = 0;
  marks_.clear();
  if (format_ == DocumentFormat::kRtf) {
    target_.Write(kRtfHeader);
    written_ = kRtfHeader.size();
  }
  marks_.emplace_back(written_, 0);
  open_ = true;
}

// The oldest mark goes only when the next one is far enough back too: with marks at 100, 5000 and
// later, 100 is dropped once written_ reaches 1053576.
void TDocument::Mark() {
  ++writes_;
  marks_.emplace_back(written_, writes_);
  while (marks_.size() > 2 && marks_[1].first + kMarksKept <= written_) marks_.pop_front();
}

void TDocument::Close() {
  if (!open_) return;
  open_ = false;  // a trailer that fails is not tried again
  if (format_ == DocumentFormat::kRtf) target_.Write(kRtfTrailer);
}

void TDocument::EndAfterError() noexcept {
  try {
    Close();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the error that ended the run is the report
  }
}

bool TDocument::CutBackAfterFailure() noexcept {
  if (!open_) return false;
  // Newest first: with marks at 300, 700 and 1200 and 900 bytes in the file, the cut at 1200 is
  // refused and the one at 700 taken. it.base() is the mark after that one, so the erase keeps 700
  // itself.
  for (auto it = marks_.rbegin(); it != marks_.rend(); ++it) {
    if (!target_.CutBack(it->first)) continue;
    written_ = it->first;
    writes_ = it->second;
    marks_.erase(it.base(), marks_.end());
    try {
      Close();
    } catch (...) {
      return false;
    }
    return true;
  }
  EndAfterError();
  return false;
}

void TDocument::Write(std::string_view bytes) {
  if (!open_) throw RunError(kFileNotOpenForOutput, "the document is not open");
  if (format_ == DocumentFormat::kRtf) {
    target_.Write(bytes);
    written_ += bytes.size();
  } else {
    const std::string text = RtfToPlainText(bytes);
    target_.Write(text);
    // Counts the converted text, not the bytes given, because the marks must be sizes in the sink.
    written_ += text.size();
  }
  Mark();
}

void TDocument::Notice(std::string_view line) {
  if (notices_) notices_(line);
}

TOutputDocument::TOutputDocument(DocumentFormat format, TNoticeHandler notices)
    : document_(file_, format, std::move(notices)) {}

void TOutputDocument::Open(const std::string& name) {
  Close();
  file_.Create(name);
  try {
    document_.Open();
    file_.Flush();
  } catch (...) {
    // When only the flush failed the document is still open; ending it here keeps it from staying
    // open without a file.
    document_.EndAfterError();
    file_.Discard();  // nothing is open after a failure
    throw;
  }
}

void TOutputDocument::Close() {
  if (!IsOpen()) return;
  try {
    document_.Close();
    file_.Close();
  } catch (...) {
    file_.Discard();  // nothing is open after a failure
    throw;
  }
}

bool TOutputDocument::EndAfterError() noexcept {
  if (!IsOpen()) return false;
  // After a failed write the trailer would follow half a character: cut back first.
  if (file_.WriteFailed()) return CutBackAfterFailure();
  document_.EndAfterError();
  bool ended = true;
  try {
    file_.Close();
  } catch (...) {
    ended = false;
  }
  file_.Discard();
  return ended;
}

bool TOutputDocument::CutBackAfterFailure() noexcept {
  bool whole = document_.CutBackAfterFailure();
  try {
    file_.Close();
  } catch (...) {
    whole = false;
  }
  file_.Discard();
  return whole;
}

TOutputDocument OutputFile(DocumentFormat::kRtf, NoticeToStandardOutput);

void OpenOutputDocument(const std::string& name) { OutputFile.Open(name); }

void CloseOutputDocument() { OutputFile.Close(); }

}  // namespace vellicor
