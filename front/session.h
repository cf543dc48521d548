// The life of one output document, for both fronts: the file it goes to (or a stream), its
// head and end, each rolled character rendered into it, the notices of its characters, the
// records kept for an export, and what a failure leaves behind.
//
// What a failure leaves is decided here and nowhere else (EndAfterFailure):
//   - a document after a failed write is cut back to its last whole character (RTF, text);
//     data (JSON, JSON Lines, Markdown) are not cut back, and count as not whole;
//   - after any other failure the document gets its end after the characters written;
//   - a replacing file takes its name only when the document is whole, holds characters and
//     no file of that name was there before; otherwise the old file stays as it was;
//   - a file written in place keeps the document when it could be ended whole;
//   - on a stream, what was written is gone: the end is written where it still can be.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/outputfile.h"
#include "document/sink.h"
#include "record/export.h"
#include "record/record.h"
#include "rules/choicecache.h"

namespace vellicor {

// The forms of a document.
enum class TDocumentFormat {
  kRtf,        // the blocks between the RTF header and trailer
  kText,       // the blocks as plain text, without header or trailer
  kJson,       // one JSON document: the version, the seed and the characters
  kJsonLines,  // one character a line
  kMarkdown,   // one section a character
  kCsv,        // a header row, then one row a character
};

// How a document takes a file of its name.
enum class TFileWriting {
  kReplacing,  // a temporary file that takes the name when the document is whole
  kInPlace,    // the named file itself, emptied first
};

// Where a front wants the notices of a document ("Special Purpose!"); empty: dropped.
using TNoticeHandler = std::function<void(std::string_view line)>;

// What became of a document that a failure ended.
enum class TDocumentLeft {
  kNothing,     // no document was open, or it went to a stream, or its file was not begun
  kWhole,       // the file holds the whole characters written and the document's end
  kAsItWas,     // the file of that name that was there before stays as it was
  kNotWritten,  // no file of that name was made
  kUnended,     // the file written in place could not be ended whole
};

struct TFailureEnd {
  TDocumentLeft Left = TDocumentLeft::kNothing;
  std::string Name;              // the file's name as the front gave it
  std::uint64_t Characters = 0;  // the whole characters the file holds (kWhole)
  bool Replacing = false;        // the file took its name only at the end

  // The line vellicor-cli says about it: "NAME holds the first 3 characters as a readable
  // document", "NAME was left as it was", "NAME was not written"; empty when there is nothing
  // to say.
  [[nodiscard]] std::string Text() const;
};

struct TSessionOptions {
  TDocumentFormat Format = TDocumentFormat::kRtf;
  TFileWriting Writing = TFileWriting::kReplacing;
  // The file gets each character at once, so that it can be read while the document is open.
  bool FlushEachCharacter = false;
  // For a regular file written in place: the file is a whole document after the head and after
  // each character (an RTF document gets its end each time, which the next character writes
  // over), so that a program killed with the document open leaves it readable; at Close it holds
  // the same bytes as without this. Add and Close first see whether the file was deleted since
  // Open, and if so end the document and raise DocumentGoneError. See "Whole after each
  // character" in session.cpp.
  bool WholeEachCharacter = false;
  // The records are kept, for an export (Records, Export).
  bool KeepRecords = false;
  // Each notice names the character and the sword: "Special Purpose! (NAME: SWORD)".
  bool LabelNotices = false;
  TNoticeHandler Notices{};
  // Where a front wants to hear that a file is written over in place once whole rather than
  // replaced, and why (TOutputFile::Note); empty: not told.
  TNoticeHandler FileNotes{};
  // Where a failure leaves the document, told when the session ends it on its own (when it is
  // destroyed while a document is open, as on the way out of an error).
  std::function<void(const TFailureEnd& end)> Ended{};
  // After each character of a text or Markdown document, the line of its seed and choices
  // (SeedText, SeedMarkdown); the other forms are as without it.
  bool ShowSeeds = false;
  // The arguments of the run's further choices that the seed line adds ("--alignment LG").
  std::string SeedArguments{};
  // The run's seed, for the head of a JSON document.
  TRunInfo Run{};
};

// The file of an open document was deleted (WholeEachCharacter): what was written into it is
// where no one can read it. The document has been ended; its records stay.
class DocumentGoneError : public std::runtime_error {
 public:
  DocumentGoneError(std::string name, std::uint64_t characters)
      : std::runtime_error(name + ": the file was deleted while the document was open"),
        name_(std::move(name)),
        characters_(characters) {}
  [[nodiscard]] const std::string& Name() const { return name_; }
  // The characters written into it before it was found deleted.
  [[nodiscard]] std::uint64_t Characters() const { return characters_; }

 private:
  std::string name_;
  std::uint64_t characters_;
};

// One document at a time: Open, Add for each character, Close. Move is not offered: the
// session is where a front keeps its document.
class TDocumentSession {
 public:
  explicit TDocumentSession(TSessionOptions options = {});
  // A document still open is ended as after a failure, and the Ended handler told.
  ~TDocumentSession();
  TDocumentSession(const TDocumentSession&) = delete;
  TDocumentSession& operator=(const TDocumentSession&) = delete;

  // Ends an open document first, then creates the named file (as the options say) and writes
  // the head, which reaches the file at once. Raises RunError; nothing is open then. The end of
  // the open document may raise DocumentGoneError (WholeEachCharacter).
  void Open(const std::string& name);
  // The same on a sink of the front's (standard output); the head is handed to it.
  void Open(TTextSink& sink);
  // Renders the character into the document in its form, hands its notices to the handler and
  // keeps its record when asked. `source_state` is where the random source stood before the
  // character was rolled: the records' seed (RecordsSeed) is the first one. Raises RunError
  // when a write fails; writing while no document is open is run-time error 105.
  void Add(const TCharacterRecord& record, std::optional<std::uint32_t> source_state = {});
  // A character that could not be rolled (table data) drew from the random source what no
  // record shows.
  void LostCharacter();
  // Writes the end and closes the file; nothing when no document is open. Raises RunError;
  // nothing is open then, and EndAfterFailure says what is left.
  void Close();
  // Ends the document of a run that failed, by the policy above, and says what became of it.
  // Reports nothing else; after it no document is open.
  TFailureEnd EndAfterFailure() noexcept;
  // What the process leaves of the document if it ends now, the document neither ended nor
  // closed (a signal stops it): a replacing file leaves the older one as it was, or none.
  [[nodiscard]] TFailureEnd StopEnd() const;

  [[nodiscard]] bool IsOpen() const { return state_ == TState::kOpen; }
  // A document is open, or one that a failure stopped waits for EndAfterFailure. False after
  // an Open whose file could not be made: nothing was written then.
  [[nodiscard]] bool Begun() const { return state_ != TState::kIdle; }
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] TDocumentFormat Format() const { return options_.Format; }
  // The whole characters written since the head.
  [[nodiscard]] std::uint64_t Characters() const { return characters_; }

  // The characters of the document, in order, when they are kept; they stay after Close,
  // until the next Open.
  [[nodiscard]] const std::vector<TCharacterRecord>& Records() const { return records_; }
  // The random source's state before the first of them; none while there are none, or when a
  // character was lost between them.
  [[nodiscard]] std::optional<std::uint32_t> RecordsSeed() const { return records_seed_; }
  // Writes the kept records, with their seed, into a file of their own (JSON or Markdown),
  // which takes its name only when it is whole. Raises RunError naming the file.
  void Export(const std::string& path, TRecordFormat format) const;

  // What each choice decides, kept for the characters a front rolls into its documents
  // (TRollOptions::Cache). It follows the table set a character is rolled from.
  [[nodiscard]] TChoiceCache& ChoiceFigures() { return choice_figures_; }

 private:
  enum class TState {
    kIdle,     // no document
    kOpening,  // the file is made, its head not yet handed over
    kOpen,
    kEnding,  // the end was handed over, the file not yet closed
  };

  void Begin();
  void WriteHead();
  void WriteEnd();
  // Runs a step that writes: a RunError out of it is a failed write.
  template <typename TStep>
  void Writing(TStep step);
  void Notify(const TCharacterRecord& record) const;
  bool CutBack() noexcept;

  [[nodiscard]] bool IsData() const;
  [[nodiscard]] TTextSink& Target() { return sink_ != nullptr ? *sink_ : file_; }

  TSessionOptions options_;
  TState state_ = TState::kIdle;
  TOutputFile file_;
  TTextSink* sink_ = nullptr;  // the front's sink, when the document is not a file
  std::string name_;
  bool write_failed_ = false;
  std::uint64_t characters_ = 0;
  std::uint64_t written_ = 0;  // bytes handed to the target since the head began
  // (bytes, characters) at the ends of the recent characters, oldest first: those a buffered
  // file may not have passed on yet, and one before them.
  std::deque<std::pair<std::uint64_t, std::uint64_t>> marks_;
  std::optional<TRecordWriter> records_writer_;  // the data formats
  std::string text_;  // the text format: a character's block, its room kept for the next
  std::vector<TCharacterRecord> records_;
  std::optional<std::uint32_t> records_seed_;
  bool lost_since_record_ = false;

  // Whole after each character (WholeEachCharacter).
  void Watch();
  void Unwatch() noexcept;
  void EndEachCharacter();
  void ReopenEnd();
  void ThrowIfDeleted();
  int watch_ = -1;      // the file as it was made, to see whether it is deleted; -1: not watched
  bool ended_ = false;  // the file ends with the document's end, written after the last character
  TChoiceCache choice_figures_;
};

}  // namespace vellicor
