/*
 * Reads the command line into TOptions, or answers it at once with a text and an exit code.
 * ParseOptions lets Qt split the arguments, then checks in a fixed order: help, version, stray
 * arguments, then the values of the options. Nothing is put into the options until the first three
 * are past. WriteAnswer sends a finished text to a raw descriptor, where a failed write can be
 * told by its system error.
 */
#include "app/options.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QFile>
#include <cerrno>
#include <ostream>

#ifndef VELLICOR_VERSION
// A build may define the version itself; without that, --version prints "vellicor 0".
#define VELLICOR_VERSION "0"
#endif

namespace vellicor::app {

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
  auto bad = [&](const std::string& why) {
    err << "vellicor: " << why << '\n' << usage.toStdString();
    return kExitUsage;
  };
  // A text of the command line as a message shows it: a long one by its start.
  auto shown = [](const QString& text) { return Shown(text.toStdString()); };
  // parse() only reports a mistake, where process() would print its own text and end the program;
  // so the wording and the exit code stay ours.
  if (!parser.parse(arguments)) {
    if (!parser.unknownOptionNames().isEmpty())
      return bad("Unknown option '" + shown(parser.unknownOptionNames().first()) + "'.");
    return bad(parser.errorText().toStdString());
  }
  // Help comes first, so --help --version prints only the help, and --help with a stray argument
  // still returns 0. An unknown option has already been refused above.
  if (parser.isSet(help)) {
    // Qt's first line names the program by its path, when it knows it; ours names it plainly.
    const QString text = parser.helpText();
    out << (usage + text.mid(text.indexOf(QLatin1Char('\n')) + 1)).toStdString();
    return 0;
  }
  if (parser.isSet(version)) {
    out << "vellicor " << VELLICOR_VERSION << '\n';
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    return bad("unexpected argument '" + shown(parser.positionalArguments().constFirst()) + "'");
  }
  if (parser.isSet(tables)) {
    // An empty folder would be taken as none given, and the tables looked for elsewhere.
    if (parser.value(tables).isEmpty()) return bad(EmptyValueText("--tables"));
    options.Tables = QFile::encodeName(parser.value(tables)).toStdString();
  }
  if (parser.isSet(seed)) {
    const std::string typed = parser.value(seed).toStdString();
    // The tables folder may already be filled in when a bad seed is refused, so the options count
    // only when nothing is returned.
    options.Seed = ReadSeed(typed);
    if (!options.Seed) return bad(BadSeedText(typed));
  }
  return std::nullopt;
}

int WriteAnswer(int fd, std::string_view text, bool closed, std::ostream& err) {
  // A closed descriptor is not even tried: its number may by now belong to another file the
  // program opened.
  int e = closed ? EBADF : 0;
  while (e == 0 && !text.empty()) {
    // A write may take only part of the text: of 10 bytes with 4 taken, the next round sends the
    // last 6. An interrupted write leaves both e and the text as they were, and is repeated.
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno != EINTR) e = errno;
    if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
  }
  if (e == 0) return 0;
  const RunError failure = StandardOutputError(e);
  err << "vellicor: " << failure.Detail() << " (" << failure.what() << ")\n";
  return failure.Code();
}

}  // namespace vellicor::app
