// Characters as data: records written out as JSON, JSON Lines, Markdown or CSV.
//
// A front that keeps the records of its characters (RollCharacter makes them) writes them
// with one call, WriteJson or WriteMarkdown; a long run streams them through a TRecordWriter,
// one character at a time, in flat memory. Every text comes out as UTF-8 plain text, the RTF
// control words of the tables taken out (SheetTextToUtf8). docs/characters.schema.json
// describes the JSON field by field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/sink.h"
#include "record/record.h"

namespace vellicor {

enum class TRecordFormat {
  kJson,       // one document: the version, the seed and the characters
  kJsonLines,  // one character a line, as a JSON object
  kMarkdown,   // one section a character: the name as a heading, then the sheet's lines
  kCsv,        // a header row, then one row a character of the figures a table sorts by
};

// Where a run of characters comes from, for the head of a JSON document.
struct TRunInfo {
  std::optional<std::uint32_t> Seed;  // none: the random source was seeded from the clock
  // The run chose a sex: its CSV has a column "sex" after the name (without, none at all).
  bool Sexes = false;
};

// The program's version, as the JSON document gives it.
std::string_view ProgramVersion();

// One character as a JSON object: on one line (indent < 0) or indented by that many blanks a
// level. No line end after it.
std::string CharacterJson(const TCharacterRecord& record, int indent = -1);
// CharacterJson appended to out, each line after the first beginning with margin more blanks
// (the place of the object in the document).
void AppendCharacterJson(std::string& out, const TCharacterRecord& record, int indent = -1,
                         int margin = 0);
// AppendCharacterJson written from byte at of room on, the bytes of room beyond taken as
// scratch; returns where the JSON ends. room keeps its length (at least that end), so that a
// buffer used again needs no fresh room.
std::size_t PutCharacterJson(std::string& room, std::size_t at, const TCharacterRecord& record,
                             int indent = -1, int margin = 0);
// One character as a Markdown section, ending in an empty line.
std::string CharacterMarkdown(const TCharacterRecord& record);
// SeedText as a small line of its own, after the character's section.
std::string SeedMarkdown(const TCharacterRecord& record, std::string_view more = {});
void AppendCharacterMarkdown(std::string& out, const TCharacterRecord& record);
// AppendCharacterMarkdown written from byte at of room on, as PutCharacterJson writes.
std::size_t PutCharacterMarkdown(std::string& room, std::size_t at, const TCharacterRecord& record);
// The header row of the CSV and one character's row (RFC 4180: CR LF ends each), with the
// column of the sex after the name when `sexes`.
std::string CsvHeader(bool sexes = false);
std::string CharacterCsv(const TCharacterRecord& record, bool sexes = false);

// Writes records one after another. A JSON document gets its head when the writer is made and
// its end with Finish(); a writer destroyed unfinished finishes without throwing, so that after
// an error what was written is still a whole document.
class TRecordWriter {
 public:
  TRecordWriter(TTextSink& out, TRecordFormat format, TRunInfo run = {});
  ~TRecordWriter();
  TRecordWriter(const TRecordWriter&) = delete;
  TRecordWriter& operator=(const TRecordWriter&) = delete;

  void Add(const TCharacterRecord& record);
  void Finish();

 private:
  TTextSink& out_;
  TRecordFormat format_;
  bool sexes_ = false;
  std::string buffer_;  // a character's text, its room kept for the next
  int count_ = 0;
  bool finished_ = false;
};

// The records of a document in one call.
void WriteRecords(TTextSink& out, TRecordFormat format,
                  const std::vector<TCharacterRecord>& records, TRunInfo run = {});
inline void WriteJson(TTextSink& out, const std::vector<TCharacterRecord>& records,
                      TRunInfo run = {}) {
  WriteRecords(out, TRecordFormat::kJson, records, run);
}
inline void WriteMarkdown(TTextSink& out, const std::vector<TCharacterRecord>& records) {
  WriteRecords(out, TRecordFormat::kMarkdown, records);
}

}  // namespace vellicor
