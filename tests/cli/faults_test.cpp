// vellicor-cli when things go wrong: table files missing, outputs that cannot be written,
// standard output closed or gone, arguments out of range, malformed or huge. Each gives its
// exit status and a message that says what is true.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "cli/outstream.h"
#include "cli/stop.h"
#include "document/outputfile.h"
#include "document/rtf.h"
#include "tests/cli/runcli.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

namespace fs = std::filesystem;

// Runs the tool in a child process as the unprivileged user "nobody", so that file permissions
// hold also when the tests run as the superuser; the child's standard error comes back.
Result RunAsNobody(const std::vector<std::string>& args, const cli::TRunContext& context = {}) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {-1, "", "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    const Result r = RunCli(args, context);
    (void)!write(pipe_fds[1], r.err.data(), r.err.size());
    _exit(r.status);
  }
  close(pipe_fds[1]);
  std::string err;
  char buf[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;)
    err.append(buf, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", err};
}

class CliFaults : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so file names used in one test do not
  // meet those of another.
  TempDir dir_;
};

// The eight files in the order they are loaded.
const char* const kLoadOrder[] = {"ABILITY.TBL", "CLASSES.TBL", "MULTICLS.TBL", "SWORDS.TBL",
                                  "SPELLS.TBL",  "MAGIC.TBL",   "GEAR.TBL",     "NAMES.TBL"};

TEST_F(CliFaults, EachTableFileMissingInTurnIsError2NamingTheFirst) {
  for (std::size_t i = 0; i < std::size(kLoadOrder); ++i) {
    for (const bool later_too : {false, true}) {
      SCOPED_TRACE(std::string(kLoadOrder[i]) + (later_too ? " and every later file" : ""));
      const fs::path tables = dir_.Path() / ("set" + std::to_string(i) + (later_too ? "b" : "a"));
      fs::copy(Fixture(), tables);
      for (std::size_t k = i; k < (later_too ? std::size(kLoadOrder) : i + 1); ++k) {
        fs::remove(tables / kLoadOrder[k]);
      }
      const Result r = RunCli({"generate", "--tables", tables.string(), "--seed", "1"});
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      const std::string missing = (tables / kLoadOrder[i]).string();
      EXPECT_EQ(r.err, i == 0
                           ? "vellicor-cli: no table files in " + tables.string() +
                                 ": ABILITY.TBL not found\n"
                           : "vellicor-cli: " + missing +
                                 ": No such file or directory (Runtime error 2 at 0000:0000.)\n");
    }
  }
}

// Where a file system cannot make unnamed files the temporary file has a name: a signal that
// stops the run removes it. (Unnamed ones, and the real program: tests/cli/signals_test.sh.)
TEST_F(CliFaults, ASignalRemovesANamedTemporaryFile) {
  const std::string name = dir_.File("OLD.RTF");
  WriteFile(name, "an older document");
  const std::string err_file = dir_.File("err.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, STDERR_FILENO);
    AllowUnnamedTemporaryFiles(false);
    cli::InstallStopHandlers();
    RunCli({"generate", "--tables", Fixture(), "--count", "100000000", "--seed", "1", "-o", name});
    _exit(0);
  }
  // Stopped once the temporary file has grown.
  bool grown = false;
  for (int i = 0; i < 400 && !grown; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
      std::error_code ec;
      if (entry.path().filename().string().rfind(".vellicor-", 0) == 0 &&
          fs::file_size(entry.path(), ec) > 100000) {
        grown = true;
      }
    }
  }
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(grown) << "no named temporary file was written";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  EXPECT_EQ(ReadFile(err_file),
            "vellicor-cli: stopped by SIGTERM; " + name + " was left as it was\n");
  EXPECT_EQ(ReadFile(name), "an older document");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 2)
      << "only the older document and the messages";
}

// A writable file in a folder that cannot be written (no temporary file beside it): the new
// document is made in the temporary folder and copied over it once whole, so that a run that
// fails half-way leaves it as it was. As the superuser the runs are nobody's, the folder root's.
TEST_F(CliFaults, AFileInAFolderThatCannotBeWrittenIsKeptByAFailedRun) {
  fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  const std::string broken = dir_.File("broken");
  fs::copy(Fixture(), broken);
  std::string ability = ReadFile(broken + "/ABILITY.TBL");
  ASSERT_NE(ability.find("<116>"), std::string::npos);
  ability.replace(ability.find("<116>"), 5, "<916>");  // a rule breaks after a few characters
  WriteFile(broken + "/ABILITY.TBL", ability);
  const std::string docs = dir_.File("docs");
  fs::create_directory(docs);
  const std::string name = docs + "/KEPT.RTF";
  const std::string older(1774, 'o');
  WriteFile(name, older);
  chmod(name.c_str(), 0666);
  if (geteuid() == 0) (void)!chown(name.c_str(), 65534, 65534);
  chmod(docs.c_str(), 0555);

  const std::vector<std::string> failing = {
      "generate",  "--tables",         broken,    "--race", "17",
      "--classes", "fighter:5,cleric", "--level", "9",      "--count",
      "20",        "--seed",           "4",       "-o",     name};
  // The checker would refuse these tables before the first character: without it the rule
  // breaks half-way, the failure this test is about.
  cli::TRunContext unchecked;
  unchecked.CheckTables = false;
  Result r = RunAsNobody(failing, unchecked);
  EXPECT_EQ(r.status, kExitDataError) << r.err;
  EXPECT_NE(r.err.find("vellicor-cli: " + name + " was left as it was\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(name), older) << "the failed run cut the older document";

  r = RunAsNobody({"generate", "--tables", Fixture(), "--count", "3", "--seed", "1", "-o", name});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Result same = RunCli({"generate", "--tables", Fixture(), "--count", "3", "--seed", "1",
                              "-o", dir_.File("SAME.RTF")});
  EXPECT_EQ(ReadFile(name), ReadFile(dir_.File("SAME.RTF")));
  EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), 1);
  chmod(docs.c_str(), 0755);
}

// A table file that is a FIFO, a device or far too large is refused at once, by generate
// with the run-time error and by check as a finding of that file; an alarm ends the test if
// anything blocks or reads on.
TEST_F(CliFaults, TableFilesThatAreNoRegularFilesOrTooLargeAreRefusedAtOnce) {
  const struct {
    const char* file;
    const char* what;  // fifo, zero (a link to /dev/zero), large
    int status;
    std::string why;
  } cases[] = {
      {"SPELLS.TBL", "fifo", 5,
       "a FIFO (named pipe), not a regular file: a table file must be a regular file"},
      {"NAMES.TBL", "zero", 5,
       "a character device, not a regular file: a table file must be a regular file"},
      {"ABILITY.TBL", "large", 203,
       "the file holds 256.0 MiB, more than the 64 MiB that a table file may hold"},
  };
  alarm(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path tables = dir_.Path() / c.what;
    fs::copy(Fixture(), tables);
    const std::string path = (tables / c.file).string();
    fs::remove(path);
    if (std::string(c.what) == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (std::string(c.what) == "zero") {
      fs::create_symlink("/dev/zero", path);
    } else {
      WriteFile(path, "");
      fs::resize_file(path, std::uint64_t{256} << 20);
    }
    Result r = RunCli({"generate", "--tables", tables.string(), "--seed", "1"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vellicor-cli: " + path + ": " + c.why + " (Runtime error " +
                         std::to_string(c.status) + " at 0000:0000.)\n");
    r = RunCli({"check", "--tables", tables.string()});
    EXPECT_EQ(r.status, cli::kExitDataError);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
              std::string(c.file) + ": the file cannot be read: " + c.why + "\n")
        << r.out;
  }
  alarm(0);
}

TEST_F(CliFaults, OutputsThatCannotBeWritten) {
  const std::string missing_folder = dir_.File("no-such-folder/OUT.RTF");
  struct Case {
    std::string output;
    int status;
    std::string message;
  } cases[] = {
      {missing_folder, 3,
       missing_folder + ": No such file or directory (Runtime error 3 at 0000:0000.)"},
      {dir_.Path().string(), 5,
       dir_.Path().string() + ": Is a directory (Runtime error 5 at 0000:0000.)"},
      {"/dev/full", 101, "/dev/full: No space left on device (Runtime error 101 at 0000:0000.)"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli({"generate", "--tables", Fixture(), "--seed", "1", "-o", c.output});
    EXPECT_EQ(r.status, c.status) << c.output;
    EXPECT_EQ(r.err, "vellicor-cli: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(dir_.File("no-such-folder")));

  // A read-only file stays as it was; so does its folder, where no temporary file is left.
  fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  const std::string locked = dir_.File("LOCKED.RTF");
  WriteFile(locked, "an older document");
  chmod(locked.c_str(), 0444);
  const Result r = RunAsNobody({"generate", "--tables", Fixture(), "--seed", "1", "-o", locked});
  EXPECT_EQ(r.status, 5) << r.err;
  EXPECT_EQ(r.err,
            "vellicor-cli: " + locked + ": Permission denied (Runtime error 5 at 0000:0000.)\n");
  EXPECT_EQ(ReadFile(locked), "an older document");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

TEST_F(CliFaults, AStandardOutputClosedFromTheStartIsError105) {
  cli::TRunContext closed;
  closed.OutClosed = true;
  const std::string message =
      "vellicor-cli: standard output is closed (Runtime error 105 at 0000:0000.)\n";
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"generate", "--tables", Fixture(), "--seed", "1"},
           {"generate", "--tables", Fixture(), "--seed", "1", "-o", "-"},
           {"list", "--tables", Fixture()},
           {"check", "--tables", Fixture()},
           {"--help"},
           {"generate", "--help"},
       }) {
    const Result r = RunCli(args, closed);
    EXPECT_EQ(r.status, 105) << args[0];
    EXPECT_EQ(r.err, message) << args[0];
  }
  // A document in a file does not need standard output: only its notices are lost.
  const std::string file = dir_.File("OUT.RTF");
  const Result r = RunCli({"generate", "--tables", Fixture(), "--race", "17", "--classes", "5",
                           "--level", "5", "--count", "3", "--seed", "14", "-o", file},
                          closed);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string doc = ReadFile(file);
  EXPECT_EQ(doc.rfind(std::string(kRtfHeader), 0), 0u);
  EXPECT_EQ(doc.back(), '}');
  EXPECT_EQ(doc.find("Special Purpose!"), std::string::npos);
}

// Standard output as the program writes it, on a descriptor that fails as a pipe whose reader
// went away (with SIGPIPE ignored) or as a full disk.
TEST_F(CliFaults, AWriteToStandardOutputThatFailsSaysWhy) {
  auto run_on = [](int fd, const std::vector<std::string>& args) {
    cli::TDescriptorStream out(fd);
    cli::TRunContext context;
    context.OutError = [&out] { return out.Error(); };
    std::vector<std::string> full = {"vellicor-cli"};
    full.insert(full.end(), args.begin(), args.end());
    std::ostringstream err;
    const int status = cli::Run(full, out, err, context);
    return Result{status, "", err.str()};
  };
  const auto old_handler = std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  Result r = run_on(fds[1], {"generate", "--tables", Fixture(), "--seed", "1", "--count", "200"});
  close(fds[1]);
  std::signal(SIGPIPE, old_handler);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.err,
            "vellicor-cli: standard output: the reader went away, the pipe is broken "
            "(Runtime error 101 at 0000:0000.)\n");

  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"list", "--tables", Fixture()},
                                             {"generate", "--tables", Fixture(), "--seed", "1"}}) {
    r = run_on(full, args);
    EXPECT_EQ(r.status, 101) << args[0];
    EXPECT_EQ(r.err,
              "vellicor-cli: standard output: No space left on device (Runtime error 101 at "
              "0000:0000.)\n")
        << args[0];
  }
  close(full);
}

TEST_F(CliFaults, ArgumentsOutOfRangeMalformedOrHuge) {
  const std::string huge(1000000, '7');
  const std::string huge_seed_message = "vellicor-cli: the seed \"" + std::string(57, '7') +
                                        "...\" is not a 32-bit number (0 to 4294967295)\n";
  std::string many_names;
  for (int i = 0; i < 20000; ++i) many_names += i == 0 ? "fighter" : ",fighter";
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the first line of standard error; empty: any, with the usage
  } cases[] = {
      {{"--count", "-1"}, "vellicor-cli: the count must be at least 1, not -1\n"},
      {{"--count", "2147483648"}, ""},
      {{"--count", "1e3"}, ""},
      {{"--level", "4294967297"}, ""},
      {{"--level", ""}, ""},
      {{"--level", "-2147483648"},
       "vellicor-cli: the level position must be 1 to 30, not -2147483648\n"},
      {{"--seed", huge}, huge_seed_message},
      {{"--seed", " 5"},
       "vellicor-cli: the seed \" 5\" is not a 32-bit number (0 to 4294967295)\n"},
      {{"--seed", "0x"},
       "vellicor-cli: the seed \"0x\" is not a 32-bit number (0 to 4294967295)\n"},
      {{"--race", std::string(1000000, 'x')},
       "vellicor-cli: there is no race \"" + std::string(57, 'x') +
           "...\": give a race number 1 to 18, a name that vellicor-cli list shows, or random\n"},
      {{"--race", huge},
       "vellicor-cli: there is no race " + std::string(57, '7') +
           "...: races are numbered 1 to 18 (vellicor-cli list shows them)\n"},
      {{"--race", std::string(100000, ',')}, ""},
      {{"--classes", "fighter:99999999999999999999,thief"}, ""},
      {{"-o", ""}, "vellicor-cli: the value of --output may not be empty\n"},
      {{"--format", "pdf"}, ""},
      {{"--count"}, ""},
  };
  for (const auto& c : cases) {
    auto args = c.args;
    args.insert(args.begin(), {"generate", "--tables", Fixture()});
    const Result r = RunCli(args);
    const std::string shown = c.args[0] + " " + (c.args.size() > 1 ? c.args[1].substr(0, 30) : "");
    EXPECT_EQ(r.status, cli::kExitUsage) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find("Usage: vellicor-cli"), std::string::npos)
        << shown << ": " << r.err.substr(0, 200);
    if (!c.message.empty()) {
      EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.message) << shown;
    }
  }
  const Result empty = RunCli({"list", "--tables", ""});
  EXPECT_EQ(empty.status, cli::kExitUsage);
  EXPECT_EQ(empty.err,
            "vellicor-cli: the value of --tables may not be empty\nUsage: vellicor-cli list "
            "[--tables DIR] [--race R [--classes C]]\n");
  // A long list of entries is no problem.
  const Result r = RunCli({"generate", "--tables", Fixture(), "--race", "17", "--classes",
                           many_names, "--seed", "1", "--count", "3"});
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 200);
}

}  // namespace
}  // namespace vellicor::test
