// The two failure domains of the engine and the rules.
//
// RunError is the run-time error of an input/output failure or a lack of memory: it carries the
// error number that the program ends with and a detail (file name, system message) for the
// fronts to show. TableDataError is table data that break what the rules rely on: it names the
// file, the line where one is known, the table number and what was asked.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellicor {

// Error numbers of the run-time error report.
enum RunErrorCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskReadError = 100,
  kDiskFull = 101,
  kFileNotOpenForOutput = 105,
  kOutOfMemory = 203,
};

// An input/output error or a lack of memory; what() is "Runtime error N at 0000:0000.".
class RunError : public std::runtime_error {
 public:
  RunError(int code, std::string detail);
  [[nodiscard]] int Code() const { return code_; }
  // The cause for a person: the file concerned and the system's message.
  [[nodiscard]] const std::string& Detail() const { return detail_; }

 private:
  int code_;
  std::string detail_;
};

// The text of the run-time error report for an error number and a place code.
std::string RunErrorText(int code, std::uint16_t segment = 0, std::uint16_t offset = 0);

// Maps an errno value of a failed file operation to the run-time error number.
int RunErrorCodeFromErrno(int err, bool writing);

// Table data that break what the rules rely on. what() is "FILE:LINE: table N: message", or
// "FILE: table N: message" when no single line is concerned.
class TableDataError : public std::runtime_error {
 public:
  TableDataError(std::string file, int line, int table, std::string message);
  [[nodiscard]] const std::string& File() const { return file_; }
  // The 1-based line of the file concerned, or 0.
  [[nodiscard]] int Line() const { return line_; }
  [[nodiscard]] int Table() const { return table_; }
  [[nodiscard]] const std::string& Message() const { return message_; }

 private:
  std::string file_;
  int line_;
  int table_;
  std::string message_;
};

}  // namespace vellicor
