/*
 * Builds the messages of the two error types and translates errno values into run-time error
 * numbers. The exceptions put the full message in what() and keep its parts for separate reading.
 */
#include "engine/errors.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace vellicor {

std::string RunErrorText(int code, std::uint16_t segment, std::uint16_t offset) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Runtime error %d at %04X:%04X.", code, segment, offset);
  return buf;
}

RunError::RunError(int code, std::string detail)
    : std::runtime_error(RunErrorText(code)), code_(code), detail_(std::move(detail)) {}

int RunErrorCodeFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      // Opening a file for writing normally creates it, so ENOENT then points to a missing
      // directory.
      return writing ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENOMEM:
      return kOutOfMemory;
    case EBADF:
      return kFileNotOpenForOutput;
    default:
      // An errno not listed is judged by direction alone: EIO gives 101 when writing and 100 when
      // reading.
      return writing ? kDiskFull : kDiskReadError;
  }
}

namespace {

std::string TableDataText(const std::string& file, int line, int table,
                          const std::string& message) {
  std::string s = file;
  // Appended piece by piece: GCC 12 gives a false -Wrestrict warning for a short literal
  // added to a temporary string.
  if (line > 0) s.append(":").append(std::to_string(line));
  s.append(": table ").append(std::to_string(table)).append(": ").append(message);
  return s;
}

}  // namespace

// The base class is initialised before the members, so the message is composed while file and
// message still hold their text; only then are they moved.
TableDataError::TableDataError(std::string file, int line, int table, std::string message)
    : std::runtime_error(TableDataText(file, line, table, message)),
      file_(std::move(file)),
      line_(line),
      table_(table),
      message_(std::move(message)) {}

}  // namespace vellicor
