// The main window: caption, menu and icon, the view of the document, the document commands,
// the Generate Character dialog, the export of the characters and the About box.
#pragma once

#include <QPoint>
#include <QPointer>
#include <optional>

#include "app/core.h"
#include "app/documentview.h"
#include "app/framework/dialog.h"
#include "app/framework/resources.h"
#include "app/framework/window.h"

namespace vellicor::app {

class TMainWindow final : public framework::TWindow {
 public:
  TMainWindow(const framework::TResourceModule& resources, const core::TTableSet& tables,
              core::TDocumentSession& document);

  // Ends an open document, grays "Individual", and lets the window close.
  bool CanClose() override;
  [[nodiscard]] QIcon ClassIcon() const override;

  // The characters of the open document (or of the last one, after Close).
  [[nodiscard]] TDocumentView& View() const { return *view_; }
  // The rules the characters are rolled under (Options > Book Rules).
  [[nodiscard]] core::TRules Rules() const { return rules_; }

 protected:
  // The Generate Character dialog shown or moved: the view keeps the newest character clear of
  // its frame, which the window manager gives only once the dialog is on screen.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // File > New: asks for a file name, then ends the open document and starts a new one in
  // it. A file that cannot be made is told, and the name asked again.
  void New();
  // File > Close: ends the open document, if there is one.
  void Close();
  // Item > Individual: the Generate Character dialog, afresh after each character, until
  // Cancel. Each one comes where the last one was left.
  // The roll's choices from the Options menu; none, after saying why, when the tables cannot
  // give what they ask.
  std::optional<core::TRollOptions> RollOptions();
  void Individual();
  // Item > Party...: the Party dialog, once; OK rolls the party into the open document.
  void Party();
  // Options > Alignment...: the alignments both dialogs roll with, remembered between runs.
  void ChooseAlignment();
  // Shows a character just rolled into the document, its seed as its tooltip.
  void ShowCharacter(const core::TStyledBlock& block);
  // Where the dialog opens: where the user left the last one, or at first beside the main
  // window, so that it does not cover the newest character (where it covers least of the view
  // when the screen has no room beside the window). The view then scrolls the newest
  // character clear of it.
  void PlaceDialog(framework::TDialog& dialog) const;
  // File > Export...: asks for a file beside the document, as JSON or Markdown, and writes the
  // characters the view shows into it; the open document's own file is refused. A failure to
  // write is told and changes nothing else.
  void Export();
  // File > Print... and File > Print Preview...: the characters the view shows, as it shows
  // them, each kept on one page where it fits on one (see printlayout.h).
  void Print(bool preview);
  // Options > Book Rules: a checked item rolls the next characters under book rules. It is
  // remembered; tables that lack what book rules read leave it unchecked, and say why.
  void SetUpBookRules();
  void BookRules();
  // Help > About...
  void About();
  // Options > Sex: the choice for the characters from now on, checked in the menu and
  // remembered between runs.
  void ChooseSex(core::TSexChoice sex);
  // Ends the open document, if there is one; one whose file was deleted is told.
  void EndDocument();
  // "Individual" and "Party..." are enabled exactly while a document is open.
  void SetIndividual(bool enabled);
  // "Export...", "Print..." and "Print Preview..." are enabled exactly while the view shows
  // characters: from the first one generated into a document, also after Close, until the
  // next New.
  void UpdateExport();

  const framework::TResourceModule& resources_;
  const core::TTableSet& tables_;
  core::TDocumentSession& document_;
  TDocumentView* view_;
  // The frame's place of the last Generate Character dialog, for the rest of the run.
  std::optional<QPoint> dialog_place_;
  // The Generate Character dialog while it runs.
  QPointer<framework::TDialog> dialog_;
  core::TSexChoice sex_ = core::TSexChoice::kNone;
  // Options > Book Rules.
  core::TRules rules_ = core::TRules::kClassic;
  // Options > Alignment.
  core::TAlignments alignments_;
};

// The top left corner of a window of the frame size where it hides least of the view's text
// (the view is its rectangle on the screen): beside the main window, else at a side of the
// screen and at the top or the bottom of the main window or of the screen; the first of these
// that hides least, a column near the left of the view counting more than one at the right.
QPoint LeastCoveringPlace(const QSize& frame, const QRect& main, const QRect& view,
                          const QRect& available);

// The file dialog's caption and the name it offers.
inline constexpr const char* kSaveAsCaption = "File Save As";
inline constexpr const char* kDefaultFileName = "TEST.RTF";
// The export's file dialog caption.
inline constexpr const char* kExportCaption = "Export";
// The captions of the print dialog and the print preview.
inline constexpr const char* kPrintCaption = "Print";
inline constexpr const char* kPrintPreviewCaption = "Print Preview";

}  // namespace vellicor::app
