/*
 * Streams character records to a text sink in one of four formats. The constructor writes what
 * comes before the first record, Add writes one record, and Finish closes the document; only JSON
 * has anything to close. count_ decides on the commas between JSON records and on how the list is
 * closed, while finished_ makes Finish work once and turns later calls of Add into nothing.
 */
#include "record/export.h"

#include <string>

#include "record/jsonout.h"

namespace vellicor {

std::string_view ProgramVersion() { return VELLICOR_VERSION; }

TRecordWriter::TRecordWriter(TTextSink& out, TRecordFormat format, TRunInfo run)
    : out_(out), format_(format), sexes_(run.Sexes) {
  if (format_ == TRecordFormat::kCsv) out_.Write(CsvHeader(sexes_));
  if (format_ != TRecordFormat::kJson) return;
  std::string head = "{\n  \"version\": ";
  // The temporary writer lengthens head for its own use and cuts it back to what was written when
  // it is destroyed, at the end of this statement, so the next append lands right after the
  // version.
  TJsonOut<TJsonLayout::kOneLine>(head, -1).Ascii(ProgramVersion());
  head += ",\n  \"seed\": " + (run.Seed ? std::to_string(*run.Seed) : "null") +
          ",\n  \"characters\": [";
  out_.Write(head);
}

TRecordWriter::~TRecordWriter() {
  // An exception leaving a destructor would end the program.
  try {
    Finish();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the error that ended the run is the report
  }
}

void TRecordWriter::Add(const TCharacterRecord& record) {
  if (finished_) return;
  // JSON and Markdown keep the room of buffer_ from one character to the next and write what
  // they used.
  switch (format_) {
    case TRecordFormat::kJson: {
      // Indented two levels below the document.
      const std::string_view lead = count_ > 0 ? ",\n    " : "\n    ";
      // The lead is 5 bytes for the first record and 6 for later ones. The buffer must hold that
      // many before replace, which then overwrites in place and leaves its length alone.
      if (buffer_.size() < lead.size()) buffer_.resize(lead.size());
      buffer_.replace(0, lead.size(), lead);
      const std::size_t end = PutCharacterJson(buffer_, lead.size(), record, 2, 4);
      out_.Write(std::string_view(buffer_).substr(0, end));
      ++count_;
      return;
    }
    case TRecordFormat::kJsonLines: {
      std::size_t end = PutCharacterJson(buffer_, 0, record);
      // The buffer is usually longer than the JSON, so the line end overwrites a scratch byte; a
      // byte is added only when the JSON fills it exactly.
      if (end == buffer_.size()) buffer_.push_back('\n');
      buffer_[end++] = '\n';
      out_.Write(std::string_view(buffer_).substr(0, end));
      ++count_;
      return;
    }
    case TRecordFormat::kMarkdown: {
      const std::size_t end = PutCharacterMarkdown(buffer_, 0, record);
      out_.Write(std::string_view(buffer_).substr(0, end));
      ++count_;
      return;
    }
    case TRecordFormat::kCsv:
      out_.Write(CharacterCsv(record, sexes_));
      ++count_;
      return;
  }
}

void TRecordWriter::Finish() {
  if (finished_) return;
  // Set before the write, so that if the write throws, the destructor does not try it again.
  finished_ = true;
  if (format_ == TRecordFormat::kJson) out_.Write(count_ > 0 ? "\n  ]\n}\n" : "]\n}\n");
}

void WriteRecords(TTextSink& out, TRecordFormat format,
                  const std::vector<TCharacterRecord>& records, TRunInfo run) {
  TRecordWriter writer(out, format, run);
  for (const auto& r : records) writer.Add(r);
  // Called here and not left to the destructor, which would swallow an error of the last write.
  writer.Finish();
}

}  // namespace vellicor
