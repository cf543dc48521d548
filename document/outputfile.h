// The file a document is written to.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/sink.h"

namespace vellicor {

// A file open for writing, with its own buffer. Every failure raises RunError with the error
// number (3 path not found, 5 access denied, 101 disk full) and the file's name. Move-only.
//
// Create() writes into the named file itself. CreateReplacing() writes into a temporary file
// in the same folder that takes the name only at Close(), so that a reader never sees a
// half-written file and a run that fails leaves a file of that name as it was. The temporary
// file has no name where the file system allows it (it cannot outlive the process); else it is
// named, and RemoveTemporaryFiles() removes it when a signal ends the process. The new file gets
// the old one's owner, mode, ACL and extended attributes; where it cannot, or where the folder
// may not be written, the document is written in the temporary folder ($TMPDIR, /tmp) and
// copied over the old file once whole, so that a failed run still leaves it as it was.
//
// A write that fails leaves the file open: what reached it stays, so that CutBack() can end it
// at a place of the writer's choosing. The destructor closes without throwing (a replacing
// file that was not closed is removed); Close() reports failures.
class TOutputFile final : public TTextSink {
 public:
  TOutputFile() = default;
  ~TOutputFile() override;
  TOutputFile(TOutputFile&& other) noexcept;
  TOutputFile& operator=(TOutputFile&& other) noexcept;
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Creates the named file, replacing any file of that name. A symbolic link is followed only
  // where the kernel's protected-links rule would follow it (see FollowLinks), else refused
  // with error 5.
  void Create(const std::string& name);
  // Creates a temporary file that Close() gives the name: for a name that is a regular file or
  // none yet (a symbolic link is followed to its target, where Create() would follow it). Any
  // other name (a device, a pipe, an open descriptor's /dev/fd/N or /dev/stdout) is written
  // directly, as Create() does. A file that cannot be written is refused as Create() would
  // refuse it, before anything is written.
  void CreateReplacing(const std::string& name);
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  [[nodiscard]] const std::string& Name() const { return name_; }
  // True when Close() gives a temporary file the name.
  [[nodiscard]] bool Replacing() const { return commit_ != TCommit::kNone; }
  // True when a replacing file has a file of its name to replace.
  [[nodiscard]] bool Existed() const { return existed_; }
  // Why a replacing file is written over in place once whole, rather than replaced: it has
  // several links, or its owner or extended attributes cannot be given to a new file. Empty
  // otherwise.
  [[nodiscard]] const std::string& Note() const { return note_; }
  // True when a write to the file has failed since it was created.
  [[nodiscard]] bool WriteFailed() const { return write_failed_; }

  void Write(std::string_view bytes) override;
  // Ends the file after its first size bytes, when they have all reached it and the file can
  // be cut (a regular file); later writes follow them.
  bool CutBack(std::uint64_t size) noexcept override;
  // Hands everything written so far to the operating system.
  void Flush();
  // Writes what is left and closes the file; a replacing file then takes the name (the signals
  // that stop a run wait meanwhile).
  void Close();
  // Closes a replacing file and removes it, leaving the named file as it was; closes any other
  // file. Reports nothing.
  void Discard() noexcept;

 private:
  // How Close() gives the document its name.
  enum class TCommit {
    kNone,    // it has it: the file was written directly
    kLink,    // an unnamed temporary file is linked to it
    kRename,  // a named temporary file is renamed to it
    kCopy,    // a temporary file in the temporary folder is copied over it
  };

  void Take(TOutputFile& other) noexcept;
  void Release() noexcept;
  [[noreturn]] void Fail(int err);
  void Opened(int fd);
  // Links the unnamed temporary file to the target; the errno of a failure, else 0.
  int LinkIntoPlace() noexcept;
  // A replacing file that cannot be renamed over (its folder may not be written, it cannot be
  // given the old file's rights, it has several links): written in the temporary folder and
  // copied over the file at Close.
  void OpenElsewhere(const std::string& why);
  // Copies the temporary file over the target; the errno of a failure, else 0.
  int CopyOver() noexcept;
  // Gives the temporary file a name in the temporary folder; empty when it cannot.
  std::string KeepNewDocument() noexcept;

  int fd_ = -1;
  TCommit commit_ = TCommit::kNone;
  int slot_ = -1;  // a named temporary file's place among those RemoveTemporaryFiles() removes
  bool existed_ = false;
  bool write_failed_ = false;
  std::string name_;    // the name the user gave, for messages
  std::string target_;  // a replacing file: the path it is renamed to
  std::string temp_;    // a replacing file: the named temporary file's path
  std::string note_;
  std::string buffer_;
  std::uint64_t flushed_ = 0;  // bytes that have reached the file
};

// Removes the named temporary files of the replacing files that are open. Safe in a signal
// handler: it only unlinks paths recorded beforehand.
void RemoveTemporaryFiles() noexcept;
// Off: temporary files are named, as on a file system that cannot make unnamed ones (for the
// tests of that path).
void AllowUnnamedTemporaryFiles(bool allowed) noexcept;

// Holds back the signals that stop a run (SIGINT, SIGTERM, SIGHUP, SIGPIPE) for its lifetime:
// while a file takes its name, or while the message a stop writes is changed, so that a stop
// never finds either half-made.
class TStopsHeld {
 public:
  TStopsHeld() noexcept;
  ~TStopsHeld();
  TStopsHeld(const TStopsHeld&) = delete;
  TStopsHeld& operator=(const TStopsHeld&) = delete;

 private:
  sigset_t before_{};
};

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes the place of a standard stream. Returns the descriptors that were
// closed, bit k for descriptor k. Call it first thing in main().
int OpenStandardDescriptors() noexcept;

}  // namespace vellicor
