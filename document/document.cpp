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

void TDocument::Open() {
  Close();
  if (format_ == DocumentFormat::kRtf) target_.Write(kRtfHeader);
  open_ = true;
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

void TDocument::Write(std::string_view bytes) {
  if (!open_) throw RunError(kFileNotOpenForOutput, "the document is not open");
  if (format_ == DocumentFormat::kRtf) {
    target_.Write(bytes);
  } else {
    target_.Write(RtfToPlainText(bytes));
  }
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
    document_.EndAfterError();
    throw;
  }
}

void TOutputDocument::Close() {
  if (!IsOpen()) return;
  document_.Close();
  file_.Close();
}

void TOutputDocument::EndAfterError() noexcept {
  document_.EndAfterError();
  try {
    file_.Close();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the error that ended the run is the report
  }
}

TOutputDocument OutputFile(DocumentFormat::kRtf, NoticeToStandardOutput);

void OpenOutputDocument(const std::string& name) { OutputFile.Open(name); }

void CloseOutputDocument() { OutputFile.Close(); }

}  // namespace vellicor
