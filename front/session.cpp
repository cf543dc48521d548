#include "front/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "document/rtf.h"
#include "engine/errors.h"
#include "record/render.h"

namespace vellicor {

namespace {

// How far back the marks of whole characters reach: well beyond what a file's buffer holds
// back.
constexpr std::uint64_t kMarksKept = 1 << 20;

// Runs a step on the way out of a failure, where nothing more may be reported: true when it
// went through.
template <typename TStep>
bool Quietly(TStep step) noexcept {
  try {
    step();
    return true;
  } catch (...) {  // the failure that ended the document is the report
    return false;
  }
}

// A sink that passes the bytes on and counts them.
class TCountingSink final : public TTextSink {
 public:
  TCountingSink(TTextSink& target, std::uint64_t& count) : target_(target), count_(count) {}
  void Write(std::string_view bytes) override {
    target_.Write(bytes);
    count_ += bytes.size();
  }

 private:
  TTextSink& target_;
  std::uint64_t& count_;
};

std::optional<TRecordFormat> RecordFormatOf(TDocumentFormat format) {
  switch (format) {
    case TDocumentFormat::kJson:
      return TRecordFormat::kJson;
    case TDocumentFormat::kJsonLines:
      return TRecordFormat::kJsonLines;
    case TDocumentFormat::kMarkdown:
      return TRecordFormat::kMarkdown;
    case TDocumentFormat::kCsv:
      return TRecordFormat::kCsv;
    case TDocumentFormat::kRtf:
    case TDocumentFormat::kText:
      break;
  }
  return std::nullopt;
}

std::string CharactersText(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " character" : " characters");
}

}  // namespace

std::string TFailureEnd::Text() const {
  switch (Left) {
    case TDocumentLeft::kWhole:
      return Name + " holds " + (Replacing ? "the first " : "") + CharactersText(Characters) +
             " as a readable document";
    case TDocumentLeft::kAsItWas:
      return Name + " was left as it was";
    case TDocumentLeft::kNotWritten:
      return Name + " was not written";
    case TDocumentLeft::kNothing:
    case TDocumentLeft::kUnended:
      break;
  }
  return {};
}

TDocumentSession::TDocumentSession(TSessionOptions options) : options_(std::move(options)) {}

TDocumentSession::~TDocumentSession() {
  if (state_ == TState::kIdle) return;
  const TFailureEnd end = EndAfterFailure();
  if (options_.Ended) Quietly([&] { options_.Ended(end); });
}

bool TDocumentSession::IsData() const { return RecordFormatOf(options_.Format).has_value(); }

template <typename TStep>
void TDocumentSession::Writing(TStep step) {
  try {
    step();
  } catch (const RunError&) {
    write_failed_ = true;
    throw;
  }
}

void TDocumentSession::Begin() {
  if (state_ == TState::kOpen) {
    Close();
  } else if (state_ != TState::kIdle) {
    EndAfterFailure();
  }
  name_.clear();
  sink_ = nullptr;
  write_failed_ = false;
  characters_ = 0;
  written_ = 0;
  marks_.clear();
  records_.clear();
  records_seed_.reset();
  lost_since_record_ = false;
  Unwatch();
}

void TDocumentSession::WriteHead() {
  if (const auto format = RecordFormatOf(options_.Format)) {
    records_writer_.emplace(Target(), *format, options_.Run);
  } else if (options_.Format == TDocumentFormat::kRtf) {
    Target().Write(kRtfHeader);
    written_ = kRtfHeader.size();
  }
  marks_.emplace_back(written_, 0);
}

void TDocumentSession::WriteEnd() {
  if (records_writer_) {
    records_writer_->Finish();
  } else if (options_.Format == TDocumentFormat::kRtf) {
    Target().Write(kRtfTrailer);
  }
}

void TDocumentSession::Open(const std::string& name) {
  Begin();
  name_ = name;
  if (options_.Writing == TFileWriting::kReplacing) {
    file_.CreateReplacing(name);
    if (!file_.Note().empty() && options_.FileNotes) options_.FileNotes(file_.Note());
  } else {
    file_.Create(name);
  }
  state_ = TState::kOpening;
  Watch();
  Writing([&] {
    WriteHead();
    EndEachCharacter();
    file_.Flush();  // the head reaches the file at once
  });
  state_ = TState::kOpen;
}

void TDocumentSession::Open(TTextSink& sink) {
  Begin();
  sink_ = &sink;
  state_ = TState::kOpening;
  Writing([&] { WriteHead(); });
  state_ = TState::kOpen;
}

void TDocumentSession::Add(const TCharacterRecord& record,
                           std::optional<std::uint32_t> source_state) {
  if (state_ != TState::kOpen) throw RunError(kFileNotOpenForOutput, "the document is not open");
  ThrowIfDeleted();
  Writing([&] {
    ReopenEnd();
    if (records_writer_) {
      records_writer_->Add(record);
      if (options_.ShowSeeds && options_.Format == TDocumentFormat::kMarkdown) {
        Target().Write(SeedMarkdown(record, options_.SeedArguments));
      }
    } else if (options_.Format == TDocumentFormat::kRtf) {
      TCountingSink counted(Target(), written_);
      WriteRtfBlock(record, counted);
    } else {
      std::size_t end = PutTextBlock(text_, 0, record);
      if (options_.ShowSeeds) {
        const std::string seed = SeedText(record, options_.SeedArguments) + "\n";
        if (text_.size() < end + seed.size()) text_.resize(end + seed.size());
        end += seed.copy(text_.data() + end, seed.size());
      }
      Target().Write(std::string_view(text_).substr(0, end));
      written_ += end;
    }
    ++characters_;
    marks_.emplace_back(written_, characters_);
    while (marks_.size() > 2 && marks_[1].first + kMarksKept <= written_) marks_.pop_front();
    EndEachCharacter();
    if ((options_.FlushEachCharacter || watch_ >= 0) && sink_ == nullptr) file_.Flush();
  });
  Notify(record);
  if (options_.KeepRecords) {
    if (records_.empty()) {
      records_seed_ = source_state;
    } else if (lost_since_record_) {
      records_seed_.reset();
    }
    lost_since_record_ = false;
    records_.push_back(record);
  }
}

void TDocumentSession::Notify(const TCharacterRecord& record) const {
  if (!options_.Notices) return;
  std::size_t notices = 0;
  for (const TItemRecord& item : record.Items) {
    if (item.Sword && item.Sword->HasPurpose) ++notices;
  }
  if (notices == 0) return;
  std::vector<std::string> labels;
  if (options_.LabelNotices) labels = SpecialPurposeLabels(record);
  for (std::size_t k = 0; k < notices; ++k) {
    if (labels.size() == notices) {
      options_.Notices(std::string(kSpecialPurposeNotice) + " (" + labels[k] + ")");
    } else {
      options_.Notices(kSpecialPurposeNotice);
    }
  }
}

void TDocumentSession::LostCharacter() { lost_since_record_ = true; }

void TDocumentSession::Close() {
  if (state_ != TState::kOpen) return;
  ThrowIfDeleted();
  Writing([&] {
    // The characters first: a full disk here still leaves them whole.
    if (sink_ == nullptr) file_.Flush();
    state_ = TState::kEnding;
    if (!ended_) WriteEnd();
    if (sink_ == nullptr) file_.Close();
  });
  Unwatch();
  records_writer_.reset();
  sink_ = nullptr;
  state_ = TState::kIdle;
}

bool TDocumentSession::CutBack() noexcept {
  for (auto it = marks_.rbegin(); it != marks_.rend(); ++it) {
    if (!Target().CutBack(it->first)) continue;
    ended_ = false;
    written_ = it->first;
    characters_ = it->second;
    marks_.erase(it.base(), marks_.end());
    return Quietly([&] { WriteEnd(); });
  }
  // Where it cannot be cut (a pipe, a device) the end follows what is there, where it still can.
  Quietly([&] { WriteEnd(); });
  return false;
}

TFailureEnd TDocumentSession::EndAfterFailure() noexcept {
  TFailureEnd end;
  end.Name = name_;
  if (state_ == TState::kIdle) return end;
  bool whole = false;
  if (state_ == TState::kOpen) {
    if (IsData()) {
      // Data are not cut back: after a failed write they may end anywhere.
      whole = !write_failed_ && Quietly([&] { WriteEnd(); });
    } else if (write_failed_) {
      whole = CutBack();
    } else {
      whole = ended_ || Quietly([&] { WriteEnd(); });
    }
  }
  end.Characters = characters_;
  if (sink_ == nullptr) {
    end.Replacing = file_.Replacing();
    if (!file_.IsOpen()) {
      // Closing failed after the file was given up.
      end.Left = state_ == TState::kEnding ? TDocumentLeft::kUnended : TDocumentLeft::kNothing;
    } else if (end.Replacing) {
      const bool existed = file_.Existed();
      if (whole && !existed && characters_ > 0 && Quietly([&] { file_.Close(); })) {
        end.Left = TDocumentLeft::kWhole;
      } else {
        end.Left = existed ? TDocumentLeft::kAsItWas : TDocumentLeft::kNotWritten;
      }
    } else if (state_ != TState::kOpening) {
      const bool kept = whole && Quietly([&] { file_.Close(); });
      end.Left = kept ? TDocumentLeft::kWhole : TDocumentLeft::kUnended;
    }
    file_.Discard();
  }
  Unwatch();
  records_writer_.reset();  // finished, or its end goes nowhere
  sink_ = nullptr;
  state_ = TState::kIdle;
  return end;
}

TFailureEnd TDocumentSession::StopEnd() const {
  TFailureEnd end;
  end.Name = name_;
  if (state_ == TState::kIdle || sink_ != nullptr || !file_.Replacing()) return end;
  end.Replacing = true;
  end.Left = file_.Existed() ? TDocumentLeft::kAsItWas : TDocumentLeft::kNotWritten;
  return end;
}

// Whole after each character (WholeEachCharacter).
//
// The file is watched through a descriptor of its own, opened on its name just after it was
// made: its link count says whether it was deleted, wherever it has moved since. Only a regular
// file written in place is watched: a replacing file is not under its name before Close, and
// a device or a pipe cannot take back an end.
//
// Between Open and Close the RTF file ends with the trailer after the last character. The next
// character cuts it off and writes itself and the trailer in one write: only a process killed
// (SIGKILL) between the cut and that write finds the file without its end, for the time of one
// system call. Plain text has no end: it is whole after each character as it is.

void TDocumentSession::Watch() {
  if (!options_.WholeEachCharacter || options_.Writing != TFileWriting::kInPlace) return;
#ifdef O_PATH
  const int fd = ::open(name_.c_str(), O_PATH | O_CLOEXEC);
#else
  const int fd = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
#endif
  if (fd < 0) return;  // the document is written as without the option
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return;
  }
  watch_ = fd;
}

void TDocumentSession::Unwatch() noexcept {
  if (watch_ >= 0) ::close(watch_);
  watch_ = -1;
  ended_ = false;
}

void TDocumentSession::EndEachCharacter() {
  if (watch_ < 0 || options_.Format != TDocumentFormat::kRtf) return;
  Target().Write(kRtfTrailer);
  ended_ = true;
}

void TDocumentSession::ReopenEnd() {
  if (!ended_) return;
  // The trailer reached the file with the last character: it is all that follows written_.
  if (!file_.CutBack(written_)) {
    const int err = errno;
    throw RunError(RunErrorCodeFromErrno(err, true), name_ + ": " + std::strerror(err));
  }
  ended_ = false;
}

void TDocumentSession::ThrowIfDeleted() {
  struct stat st {};
  if (watch_ < 0 || ::fstat(watch_, &st) != 0 || st.st_nlink > 0) return;
  DocumentGoneError gone(name_, characters_);
  EndAfterFailure();
  throw gone;
}

void TDocumentSession::Export(const std::string& path, TRecordFormat format) const {
  TOutputFile file;
  file.CreateReplacing(path);
  if (!file.Note().empty() && options_.FileNotes) options_.FileNotes(file.Note());
  WriteRecords(file, format, records_, TRunInfo{records_seed_});
  file.Close();  // a file that is not closed whole is removed, leaving the one of that name
}

}  // namespace vellicor
