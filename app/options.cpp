/*
 * Turns the command line into start-up options and delivers the answer text to a file descriptor.
 * ParseOptions decides in a fixed order, syntax errors first, then help, version, stray arguments
 * and the option values, and returns a status at the first that settles the run; an empty result
 * means the program goes on. WriteAnswer works on a descriptor instead of a stream, so that a
 * failed write leaves an errno to turn into a run-time error number.
 */
#include "app/options.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "app/core.h"

#ifndef VELLICOR_VERSION
// Used when the build defines no version.
#define VELLICOR_VERSION "0"
#endif

namespace vellicor::app {

namespace {

// A 32-bit number, decimal or hexadecimal after 0x, as vellicor-cli reads it.
std::optional<std::uint32_t> ReadSeed(const QString& text) {
  bool ok = false;
  // The prefix counts in either case: 0x1F and 0X1f both give 31.
  const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
  const QString digits = hex ? text.mid(2) : text;
  for (const QChar c : digits) {
    // Refuses signs and spaces before the conversion, which would skip spaces around a number. In
    // hexadecimal a letter such as G passes here and fails in the conversion.
    if (!(hex ? c.isLetterOrNumber() : c.isDigit())) return std::nullopt;
  }
  const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
  // 4294967295 is accepted and 4294967296 is not. An empty text, as left by 0x alone, fails the
  // conversion.
  if (!ok || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// A text of the command line as a message shows it: a long one by its start.
QString Shown(const QString& text) {
  // The limit includes the dots: a text of 61 characters becomes its first 57 and three dots.
  constexpr qsizetype kShown = 60;
  return text.size() > kShown ? text.left(kShown - 3) + QStringLiteral("...") : text;
}

}  // namespace

std::optional<int> ParseOptions(const QStringList& arguments, TOptions& options, std::ostream& out,
                                std::ostream& err) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Vellicor: non-player characters for the 1st edition, into RTF documents."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Shows this help."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Shows the version."));
  parser.addOption(help);
  parser.addOption(version);
  const QCommandLineOption tables(QStringLiteral("tables"),
                                  QStringLiteral("Folder of the table files."),
                                  QStringLiteral("DIR"));
  const QCommandLineOption seed(
      QStringLiteral("seed"), QStringLiteral("32-bit seed of the random source, to repeat a run."),
      QStringLiteral("S"));
  parser.addOption(tables);
  parser.addOption(seed);

  const QString usage =
      QStringLiteral("Usage: vellicor [--tables DIR] [--seed S] [--help] [--version]\n");
  auto bad = [&](const QString& why) {
    err << "vellicor: " << why.toStdString() << '\n' << usage.toStdString();
    return kExitUsage;
  };
  // parse, unlike process, neither prints nor exits, so the messages and the status stay with this
  // function. An option without its value is reported through errorText.
  if (!parser.parse(arguments)) {
    if (!parser.unknownOptionNames().isEmpty()) {
      return bad(
          QStringLiteral("Unknown option '%1'.").arg(Shown(parser.unknownOptionNames().first())));
    }
    return bad(parser.errorText());
  }
  // Help comes before version, and both before the checks below: --help --seed x still shows the
  // help.
  if (parser.isSet(help)) {
    // Qt's first line names the program by its path, when it knows it; ours names it plainly.
    const QString text = parser.helpText();
    // Cuts the text after its first line break. With no break indexOf gives -1, so mid starts at 0
    // and keeps everything.
    out << (usage + text.mid(text.indexOf(QLatin1Char('\n')) + 1)).toStdString();
    return 0;
  }
  if (parser.isSet(version)) {
    out << "vellicor " << VELLICOR_VERSION << '\n';
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    return bad(QStringLiteral("unexpected argument '%1'")
                   .arg(Shown(parser.positionalArguments().constFirst())));
  }
  if (parser.isSet(tables)) {
    // An empty folder would be taken as none given, and the tables looked for elsewhere.
    if (parser.value(tables).isEmpty())
      return bad(QStringLiteral("the value of --tables may not be empty"));
    options.Tables = QFile::encodeName(parser.value(tables)).toStdString();
  }
  if (parser.isSet(seed)) {
    // Stored before it is tested, so a refused seed leaves the option empty.
    options.Seed = ReadSeed(parser.value(seed));
    if (!options.Seed) {
      return bad(QStringLiteral("the seed \"%1\" is not a 32-bit number (0 to 4294967295)")
                     .arg(Shown(parser.value(seed))));
    }
  }
  return std::nullopt;
}

int WriteAnswer(int fd, std::string_view text, bool closed, std::ostream& err) {
  // The flag replaces a trial write: the number of a descriptor closed at the start may since
  // belong to another file, which would then receive the text.
  int e = closed ? EBADF : 0;
  // write may take only part of the text, so what it took is dropped and the rest is tried again.
  // EINTR changes neither the text nor e, and simply repeats the call.
  while (e == 0 && !text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno != EINTR) e = errno;
    if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
  }
  if (e == 0) return 0;
  int code = core::RunErrorCodeFromErrno(e, true);
  std::string why = std::string("standard output: ") + std::strerror(e);
  if (e == EBADF) {
    code = vellicor::kFileNotOpenForOutput;
    why = "standard output is closed";
  } else if (e == EPIPE) {
    // EPIPE gets this far only if SIGPIPE does not end the process, which is its default action.
    code = vellicor::kDiskFull;
    why = "standard output: the reader went away, the pipe is broken";
  }
  err << "vellicor: " << why << " (" << core::RunErrorText(code) << ")\n";
  return code;
}

}  // namespace vellicor::app
