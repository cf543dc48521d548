// The output document: an RTF document (header, character blocks, trailer) or its plain-text
// rendering, on any sink, and the desktop program's one document in a file.
//
// The header and the trailer are written here and nowhere else: when a document is opened,
// when it is closed, and when it ends itself after an error.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "document/outputfile.h"
#include "document/sink.h"

namespace vellicor {

enum class DocumentFormat {
  kRtf,        // the bytes as written, between the header and the trailer
  kPlainText,  // each write turned into plain text (RtfToPlainText); no header or trailer
};

// Where a front wants the notices of a document ("Special Purpose!"); empty: dropped.
using TNoticeHandler = std::function<void(std::string_view line)>;

// Writes a notice as a line of the process's standard output.
void NoticeToStandardOutput(std::string_view line);

// A document on a sink. Open() writes the header, Close() the trailer; a document that is
// destroyed while open ends itself with its trailer without throwing (after an error, what was
// written stays a readable document). Writing while it is not open is run-time error 105.
//
// Each write is taken whole: the generator hands a character's block over in one write, so a
// document that a failed write ended can be cut back to its last whole character.
class TDocument final : public TTextSink {
 public:
  explicit TDocument(TTextSink& target, DocumentFormat format = DocumentFormat::kRtf,
                     TNoticeHandler notices = {});
  ~TDocument() override;
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  // Writes the header; a document that is open is ended first.
  void Open();
  // Writes the trailer; does nothing when the document is not open.
  void Close();
  // Close() for the way out of an error: failures are not reported.
  void EndAfterError() noexcept;
  // For the way out of a failed write (a full disk, a file too large): cuts the document back
  // to the end of its last whole write that the sink still holds and writes the trailer, so
  // that it stays readable. False where the sink cannot be cut (a pipe, a device); the trailer
  // is then written after what is there, where it still can be. Reports nothing.
  bool CutBackAfterFailure() noexcept;
  // The whole writes since the header: the characters, when each came in one write.
  [[nodiscard]] std::uint64_t Characters() const { return writes_; }
  [[nodiscard]] bool IsOpen() const { return open_; }
  [[nodiscard]] DocumentFormat Format() const { return format_; }
  void SetNotices(TNoticeHandler notices) { notices_ = std::move(notices); }

  void Write(std::string_view bytes) override;
  void Notice(std::string_view line) override;

 private:
  void Mark();

  TTextSink& target_;
  DocumentFormat format_;
  TNoticeHandler notices_;
  bool open_ = false;
  std::uint64_t written_ = 0;  // bytes handed to the sink since the header began
  std::uint64_t writes_ = 0;
  // (bytes, writes) at the end of the recent whole writes, oldest first: those a buffered
  // sink may not have passed on yet, and one before them.
  std::deque<std::pair<std::uint64_t, std::uint64_t>> marks_;
};

// A document in a file of its own, opened and ended by the two sequences of the desktop
// program's File menu.
class TOutputDocument final : public TTextSink {
 public:
  explicit TOutputDocument(DocumentFormat format = DocumentFormat::kRtf,
                           TNoticeHandler notices = {});
  TOutputDocument(const TOutputDocument&) = delete;
  TOutputDocument& operator=(const TOutputDocument&) = delete;

  // Ends an open document first, then creates the named file, replacing any file of that name,
  // and writes the header, which reaches the file at once. On a failure nothing is open.
  void Open(const std::string& name);
  // Writes the trailer and closes the file; does nothing when no document is open. After a
  // failure nothing is open.
  void Close();
  // Close() for the way out of an error: failures are not reported. After a failed write the
  // document is cut back to its last whole character first (CutBackAfterFailure). True when
  // a document was open and was ended whole.
  bool EndAfterError() noexcept;
  // For the way out of a failed write: the document cut back to its last whole character,
  // with its trailer, and the file closed (see TDocument). False when the file could not be
  // cut or ended.
  bool CutBackAfterFailure() noexcept;
  // The characters written since the header.
  [[nodiscard]] std::uint64_t Characters() const { return document_.Characters(); }
  [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }
  [[nodiscard]] const std::string& Name() const { return file_.Name(); }
  // Hands everything written so far to the file, so that it can be read while the document is
  // still open.
  void Flush() { file_.Flush(); }
  void SetNotices(TNoticeHandler notices) { document_.SetNotices(std::move(notices)); }

  void Write(std::string_view bytes) override { document_.Write(bytes); }
  void Notice(std::string_view line) override { document_.Notice(line); }

 private:
  TOutputFile file_;
  TDocument document_;  // after the file: it is ended before the file closes
};

// The desktop program's current output document; its notices go to standard output.
extern TOutputDocument OutputFile;
// True while the output document is open.
inline bool OutputOpen() { return OutputFile.IsOpen(); }
// The File menu's two sequences on OutputFile.
void OpenOutputDocument(const std::string& name);
void CloseOutputDocument();

}  // namespace vellicor
