// Tests of File > Print... and File > Print Preview...: how the characters are laid out on
// pages (each kept whole on one page where it fits, a longer one from a page of its own, cut
// between lines), and the road from the menu to a PDF file on Qt's PDF printer.
#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <algorithm>
#include <sstream>

#include "app/framework/filedialog.h"
#include "app/framework/window.h"
#include "app/printlayout.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
namespace core = vellicor::app::core;
using vellicor::app::TPrintLayout;
using vellicor::test::FreshScript;

namespace {

// A character's block as the core renders it: the empty line, the name in bold, the header
// in italics, then plain lines.
core::TStyledBlock Character(const std::string& name, int lines) {
  std::string text = "\n";
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
  return {
      {"\n\t", false, false}, {name, true, false}, {" (Fi1)", false, true}, {text, false, false}};
}

// How many pages a PDF file written by Qt has: its page objects.
int PdfPages(const QByteArray& pdf) {
  return static_cast<int>(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
}

// Every character is printed; one that fits on a page is on one page; a longer one on pages
// in a row, each slice where the last one ended.
void VerifyLayout(const TPrintLayout& layout, int characters, qreal height) {
  for (int c = 0; c < characters; ++c) {
    const std::vector<int> pages = layout.PagesOf(c);
    QVERIFY(!pages.empty());
    if (layout.Height(c) <= height) {
      QCOMPARE(pages.size(), std::size_t{1});
      continue;
    }
    qreal from = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      QCOMPARE(pages[i], pages[0] + static_cast<int>(i));
      for (const auto& slice : layout.Pages()[static_cast<std::size_t>(pages[i])]) {
        if (slice.Character != c) continue;
        QCOMPARE(slice.From, from);
        QVERIFY(slice.To - slice.From <= height);
        from = slice.To;
      }
    }
    QCOMPARE(from, layout.Height(c));
  }
  for (const auto& page : layout.Pages()) {
    for (const auto& slice : page) QVERIFY(slice.At + (slice.To - slice.From) <= height + 0.01);
  }
}

// A text as the tests compare it: ligatures spelt out, every run of blanks and line ends one
// space.
QString Plain(const QString& text) {
  return text.normalized(QString::NormalizationForm_KC).simplified();
}

// The text of a PDF file as pdftotext reads it, a page a string, each without the page's
// header (the document's name) and footer ("Page N of M"); the footers go into a list of
// their own. Empty when pdftotext fails.
QStringList PdfPageTexts(const QString& tool, const QString& pdf, const QString& header,
                         QStringList& footers) {
  QProcess run;
  run.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit ||
      run.exitCode() != 0) {
    qWarning("%s %s failed: %s", qPrintable(tool), qPrintable(pdf),
             run.readAllStandardError().constData());
    return {};
  }
  QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  static const QRegularExpression footer(QStringLiteral("^Page \\d+ of \\d+$"));
  for (QString& page : pages) {
    QStringList body;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
      if (footer.match(line.trimmed()).hasMatch()) {
        footers << line.trimmed();
      } else if (line.trimmed() != header) {
        body << line;
      }
    }
    page = Plain(body.join(QLatin1Char('\n')));
  }
  return pages;
}

}  // namespace

class PrintTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() { FreshScript(); }
  void cleanup() { vellicor::test::VerifyCleanEnd(); }

  // Short characters share a page while they fit whole; the next goes to a new page rather
  // than be split; a character longer than a page starts on a page of its own and is cut
  // between lines; a short one after it fills up the page it ends on.
  void layoutKeepsCharactersWhole() {
    const QFont font = QApplication::font();
    const qreal line = QFontMetricsF(font).lineSpacing();
    const qreal height = 30 * line;
    const std::vector<core::TStyledBlock> blocks = {Character("Ann", 5), Character("Bo", 18),
                                                    Character("Cy", 10), Character("Di", 70),
                                                    Character("Ed", 3)};
    const TPrintLayout layout(blocks, font, 400, height);
    VerifyLayout(layout, 5, height);
    QCOMPARE(layout.PagesOf(0), std::vector<int>{0});
    QCOMPARE(layout.PagesOf(1), std::vector<int>{0});
    QCOMPARE(layout.PagesOf(2), std::vector<int>{1});  // would not fit below Bo
    const std::vector<int> long_one = layout.PagesOf(3);
    QVERIFY(long_one.size() >= 3);
    QCOMPARE(long_one.front(), 2);  // not below Cy: a page of its own
    QCOMPARE(layout.PagesOf(4), std::vector<int>{long_one.back()});
    QCOMPARE(layout.Pages().size(), std::size_t(long_one.back() + 1));

    // Narrow pages wrap the lines, and the characters still stay whole.
    const TPrintLayout narrow(blocks, font, 25, height);
    VerifyLayout(narrow, 5, height);
    QVERIFY(narrow.Height(3) > layout.Height(3));
    QVERIFY(narrow.Pages().size() > layout.Pages().size());
  }

  // From the menu: New, six characters, File > Print... into a PDF (the print dialog answered
  // in advance), and File > Print Preview... into another; both have the pages the layout
  // gives on that printer, and Cancel prints nothing. Print is grayed while the view is empty.
  void printTheDocument() {
    const QTemporaryDir docs;
    fw::SetSaveDialogFolder(docs.path());
    std::ostringstream err;
    int code = -1;
    auto app = vellicor::app::StartVellicor(vellicor::test::ShippedOptions(1234), err, code);
    QVERIFY2(app != nullptr, err.str().c_str());
    auto item = [&](int command) { return fw::FindMenuItem(app->Window()->Menu(), command); };
    QVERIFY(!item(vellicor::app::kCmPrint)->isEnabled());
    QVERIFY(!item(vellicor::app::kCmPrintPreview)->isEnabled());
    auto& script = FreshScript();
    script.AnswerFileDialog(QStringLiteral("six"));
    item(vellicor::app::kCmNew)->trigger();
    for (int i = 0; i < 6; ++i) {
      core::TClassLevels levels = core::LevelsFor(app->Tables(), 17, 5, 20);  // human
      const core::TStyledBlock block = core::Generate(app->Document(), app->Tables(), 17, levels);
      app->Window()->View().AddCharacter(block);
    }
    QCOMPARE(app->Window()->View().Characters(), 6);
    // Printed after Close, as the view still shows the characters.
    fw::TWindow& window = *app->Window();
    window.Command(vellicor::app::kCmClose);

    const QString printed = QDir(docs.path()).filePath("printed.pdf");
    const QString previewed = QDir(docs.path()).filePath("previewed.pdf");
    script.AnswerPrintDialog(printed);
    window.Command(vellicor::app::kCmPrint);
    script.AnswerPrintDialog(previewed);
    window.Command(vellicor::app::kCmPrintPreview);
    script.AnswerPrintDialog(std::nullopt);
    window.Command(vellicor::app::kCmPrint);
    QCOMPARE(script.TakePrintDialogs(), (QStringList{"Print", "Print Preview", "Print"}));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QFont font = app->Window()->View().font();
    const qreal line = QFontMetricsF(font, &printer).lineSpacing();
    const TPrintLayout layout(app->Window()->View().Blocks(), font, printer.width(),
                              printer.height() - 4 * line, &printer);
    VerifyLayout(layout, 6, printer.height() - 4 * line);
    const int pages = static_cast<int>(layout.Pages().size());
    QVERIFY(pages >= 2);
    for (const QString& pdf : {printed, previewed}) {
      const QByteArray bytes = vellicor::test::ReadBytes(pdf);
      QVERIFY2(bytes.startsWith("%PDF"), qPrintable(pdf));
      QCOMPARE(PdfPages(bytes), pages);
    }
    // The pages hold the characters as the view shows them, names first.
    const QStringList names = app->Window()->View().Names();
    QCOMPARE(names.size(), 6);
    QStringList texts;
    std::vector<bool> fits;
    for (int c = 0; c < 6; ++c) {
      QVERIFY(layout.Text(c).startsWith(names[c] + " ("));
      QVERIFY(app->Window()->View().toPlainText().contains(layout.Text(c)));
      texts << Plain(layout.Text(c));
      fits.push_back(layout.Height(c) <= printer.height() - 4 * line);
    }
    item(vellicor::app::kCmExit)->trigger();
    QCOMPARE(app->Run(), 0);

    // What the PDF files say: the pages of the layout, each with its footer in order; every
    // character's text whole and in order, and one that fits on a page on one page alone.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
      QSKIP(
          "pdftotext (Debian poppler-utils) is not installed: the text of the printed PDF "
          "files is not checked");
    }
    for (const QString& pdf : {printed, previewed}) {
      QStringList footers;
      const QStringList texts_of_pages =
          PdfPageTexts(tool, pdf, QStringLiteral("six.RTF"), footers);
      QCOMPARE(texts_of_pages.size(), pages);
      QStringList expected_footers;
      for (int p = 1; p <= pages; ++p)
        expected_footers << QStringLiteral("Page %1 of %2").arg(p).arg(pages);
      QCOMPARE(footers, expected_footers);
      const QString all = texts_of_pages.join(QLatin1Char(' '));
      qsizetype from = 0;
      for (int c = 0; c < 6; ++c) {
        QVERIFY2(all.contains(names[c]), qPrintable(names[c] + " is not in " + pdf));
        const qsizetype at = all.indexOf(texts[c], from);
        QVERIFY2(at >= 0,
                 qPrintable(QStringLiteral("%1 in %2: not whole, or not after the one before it")
                                .arg(names[c], pdf)));
        from = at + texts[c].size();
        if (!fits[static_cast<std::size_t>(c)]) continue;
        const auto whole =
            std::count_if(texts_of_pages.begin(), texts_of_pages.end(),
                          [&](const QString& page) { return page.contains(texts[c]); });
        QVERIFY2(whole == 1, qPrintable(names[c] + " fits on a page but is split in " + pdf));
      }
    }
  }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
