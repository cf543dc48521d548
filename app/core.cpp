#include "app/core.h"

#include <ostream>
#include <streambuf>

#include "check/checker.h"
#include "engine/dice.h"
#include "sheet/document.h"
#include "sheet/tableset.h"

namespace vellicor::app::core {

std::string FindTables(const std::string& given) { return FindTablesDir(given); }

void LoadTables(const std::string& dir) { vellicor::LoadTables(dir); }

void FreeTables() { vellicor::FreeTables(); }

std::vector<std::string> CheckTables(const std::string& dir) {
  std::vector<std::string> errors;
  for (const auto& problem : vellicor::CheckTables(dir)) {
    if (!problem.Warning) errors.push_back(FormatProblem(problem));
  }
  return errors;
}

void SeedFromClock() { Randomize(); }
void SetSeed(std::uint32_t seed) { SetRandomSeed(seed); }
std::uint32_t Seed() { return RandSeed; }

void OpenDocument(const std::string& path) { OpenOutputDocument(path); }
void CloseDocument() { CloseOutputDocument(); }
bool DocumentOpen() { return OutputOpen(); }
std::string DocumentName() { return OutputFile.Name(); }

bool EndDocumentAfterError() noexcept {
  if (!OutputOpen()) return false;
  try {
    CloseOutputDocument();
    return true;
  } catch (...) {  // NOLINT(bugprone-empty-catch): the error that stopped the program is the report
    return false;
  }
}

namespace {

// Hands each line written to the notice stream to the handler.
class TLineBuffer final : public std::streambuf {
 public:
  std::function<void(std::string_view)> Handler;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (traits_type::to_char_type(c) == '\n') {
      if (Handler) Handler(line_);
      line_.clear();
    } else {
      line_ += traits_type::to_char_type(c);
    }
    return c;
  }

 private:
  std::string line_;
};

TLineBuffer& Lines() {
  static TLineBuffer buffer;
  return buffer;
}

std::ostream& LineStream() {
  static std::ostream stream(&Lines());
  return stream;
}

}  // namespace

void SetNoticeHandler(std::function<void(std::string_view line)> handler) {
  Lines().Handler = std::move(handler);
  SetNoticeStream(Lines().Handler ? &LineStream() : nullptr);
}

}  // namespace vellicor::app::core
