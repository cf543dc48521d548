#include "app/core.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "check/checker.h"
#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/dice.h"
#include "record/export.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

namespace vellicor::app::core {

namespace {

[[noreturn]] void FailWriting(const std::string& path, int err) {
  throw RunError(RunErrorCodeFromErrno(err, true), path + ": " + std::strerror(err));
}

// Writes all the bytes to a descriptor; false with errno set on a failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes a file whole: a regular file, or a name with no file yet, by way of a temporary file
// in the same folder that takes the file's place once every byte is on the disk, so that a
// failure leaves what was there; a symbolic link is followed to its target. Anything else (a
// device, a pipe) is written directly. Errors name the file as given.
void WriteFileWhole(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) FailWriting(path, errno);
    int err = WriteAll(fd, bytes) ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) FailWriting(path, err);
    return;
  }
  const fs::path target = fs::weakly_canonical(fs::path(path), ec);
  const fs::path file = ec ? fs::path(path) : target;
  std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) FailWriting(path, errno);
  // The new file gets the mode of the one it replaces, or that of a file made anew.
  struct stat old {};
  mode_t mode = 0;
  if (::stat(file.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  int err = 0;
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), file.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    FailWriting(path, err);
  }
}

}  // namespace

std::string FindTables(const std::string& given, const std::string& installed_here) {
  std::string dir = FindTablesDir(given);
  const char* env = std::getenv("VELLICOR_TABLES");
  if (given.empty() && (env == nullptr || *env == '\0') && !installed_here.empty()) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(dir) / "ABILITY.TBL", ec) &&
        std::filesystem::exists(std::filesystem::path(installed_here) / "ABILITY.TBL", ec)) {
      dir = installed_here;
    }
  }
  return dir;
}

TTableSet LoadTables(const std::string& dir) { return LoadTableSet(dir); }

std::vector<std::string> CheckTables(const TTableSet& tables) {
  std::vector<std::string> errors;
  for (const auto& problem : vellicor::CheckTables(tables).Problems) {
    if (!problem.Warning) errors.push_back(FormatProblem(problem));
  }
  return errors;
}

void SeedFromClock() { Randomize(); }
void SetSeed(std::uint32_t seed) { SetRandomSeed(seed); }
std::uint32_t Seed() { return RandSeed; }

std::string LevelsText(const TClassLevels& classes) { return vellicor::LevelsText(classes).str(); }

TStyledBlock StyledPlainText(std::string_view rtf) {
  struct TSwitch {
    std::string_view Style;
    bool Bold;
    bool Italic;
  };
  // RtfNormal is the same text as RtfPlain.
  static constexpr std::array<TSwitch, 3> kSwitches = {
      {{RtfBold, true, false}, {RtfItalic, false, true}, {RtfPlain, false, false}}};
  TStyledBlock block;
  TStyledText run;
  auto flush = [&](std::string_view piece) {
    run.Text = RtfToPlainText(piece);
    if (!run.Text.empty()) block.push_back(run);
  };
  std::size_t from = 0;
  std::size_t at = rtf.find("\\plain");
  while (at != std::string_view::npos) {
    const auto it = std::find_if(kSwitches.begin(), kSwitches.end(), [&](const TSwitch& s) {
      return rtf.substr(at).starts_with(s.Style);
    });
    if (it == kSwitches.end()) {
      at = rtf.find("\\plain", at + 1);
      continue;
    }
    flush(rtf.substr(from, at - from));
    run.Bold = it->Bold;
    run.Italic = it->Italic;
    from = at + it->Style.size();
    at = rtf.find("\\plain", from);
  }
  flush(rtf.substr(from));
  return block;
}

TDocumentFile::TDocumentFile(TNoticeHandler notices)
    : document_(DocumentFormat::kRtf, std::move(notices)) {}

void TDocumentFile::Open(const std::string& path) {
  records_.clear();
  seed_.reset();
  failed_since_record_ = false;
  document_.Open(path);
}

void TDocumentFile::Close() { document_.Close(); }

bool TDocumentFile::EndAfterError() noexcept {
  if (!document_.IsOpen()) return false;
  document_.EndAfterError();
  return true;
}

TStyledBlock TDocumentFile::Generate(const TTableSet& set, std::uint8_t race,
                                     const TClassLevels& classes, int line, int position) {
  const std::uint32_t seed = Seed();
  // The block goes to the file's document and, as it is written, to memory for the view; only
  // the document passes the notices on.
  TMemorySink block;
  TTeeSink both(document_, block);
  TCharacterRecord record;
  try {
    GenerateCharacter(set, race, classes, both, &record);
  } catch (const TableDataError&) {
    failed_since_record_ = true;
    throw;
  }
  document_.Flush();
  record.Choices = {race, line, position};
  if (records_.empty()) {
    seed_ = seed;
  } else if (failed_since_record_) {
    seed_.reset();
  }
  failed_since_record_ = false;
  records_.push_back(std::move(record));
  return StyledPlainText(block.Bytes());
}

void TDocumentFile::Export(const std::string& path, TExportFormat format) const {
  TMemorySink text;
  if (format == TExportFormat::kJson) {
    WriteJson(text, records_, TRunInfo{seed_});
  } else {
    WriteMarkdown(text, records_);
  }
  WriteFileWhole(path, text.Bytes());
}

}  // namespace vellicor::app::core
