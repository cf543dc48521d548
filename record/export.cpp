#include "record/export.h"

#include <nlohmann/json.hpp>
#include <string>

namespace vellicor {

std::string_view ProgramVersion() { return VELLICOR_VERSION; }

TRecordWriter::TRecordWriter(TTextSink& out, TRecordFormat format, TRunInfo run)
    : out_(out), format_(format), sexes_(run.Sexes) {
  if (format_ == TRecordFormat::kCsv) out_.Write(CsvHeader(sexes_));
  if (format_ != TRecordFormat::kJson) return;
  std::string head = "{\n  \"version\": " + nlohmann::json(ProgramVersion()).dump() +
                     ",\n  \"seed\": " + (run.Seed ? std::to_string(*run.Seed) : "null") +
                     ",\n  \"characters\": [";
  out_.Write(head);
}

TRecordWriter::~TRecordWriter() {
  try {
    Finish();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the error that ended the run is the report
  }
}

void TRecordWriter::Add(const TCharacterRecord& record) {
  if (finished_) return;
  switch (format_) {
    case TRecordFormat::kJson: {
      // Indented two levels below the document; a JSON text holds no raw line end, so every
      // line end starts a line of the object.
      std::string object = CharacterJson(record, 2);
      std::string text = count_ > 0 ? ",\n    " : "\n    ";
      text.reserve(text.size() + object.size() + object.size() / 8);
      for (const char c : object) {
        text += c;
        if (c == '\n') text += "    ";
      }
      out_.Write(text);
      break;
    }
    case TRecordFormat::kJsonLines:
      out_.Write(CharacterJson(record) + "\n");
      break;
    case TRecordFormat::kMarkdown:
      out_.Write(CharacterMarkdown(record));
      break;
    case TRecordFormat::kCsv:
      out_.Write(CharacterCsv(record, sexes_));
      break;
  }
  ++count_;
}

void TRecordWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  if (format_ == TRecordFormat::kJson) out_.Write(count_ > 0 ? "\n  ]\n}\n" : "]\n}\n");
}

void WriteRecords(TTextSink& out, TRecordFormat format,
                  const std::vector<TCharacterRecord>& records, TRunInfo run) {
  TRecordWriter writer(out, format, run);
  for (const auto& r : records) writer.Add(r);
  writer.Finish();
}

}  // namespace vellicor
