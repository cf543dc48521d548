#include "app/framework/printdialog.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>

#include "app/framework/modal.h"
#include "app/framework/modalrun.h"

namespace vellicor::framework {

namespace {

// An answer given in advance: the printer set to write the PDF file.
bool Answered(const TModalScript::TPrintAnswer& answer, QPrinter& printer) {
  if (!answer.Print) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(answer.Pdf);
  return true;
}

}  // namespace

bool RunPrintDialog(QWidget* parent, const QString& caption, QPrinter& printer) {
  if (const auto answer = TModalScript::Instance().NextPrintDialogAnswer(caption))
    return Answered(*answer, printer);
  const auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
  dialog->setWindowTitle(caption);
  const TModalRun run(dialog.get());
  return dialog->exec() == QDialog::Accepted;
}

void RunPrintPreview(QWidget* parent, const QString& caption, QPrinter& printer,
                     const std::function<void(QPrinter&)>& paint) {
  if (const auto answer = TModalScript::Instance().NextPrintDialogAnswer(caption)) {
    if (Answered(*answer, printer)) paint(printer);
    return;
  }
  const auto dialog = std::make_unique<QPrintPreviewDialog>(&printer, parent);
  dialog->setWindowTitle(caption);
  QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                   [&paint](QPrinter* p) { paint(*p); });
  const TModalRun run(dialog.get());
  dialog->exec();
}

}  // namespace vellicor::framework
