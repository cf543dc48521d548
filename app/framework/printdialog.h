// The print dialog and the print preview, behind the modal script (modal.h).
#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace vellicor::framework {

// Runs the print dialog on a printer; true when the user chose to print.
bool RunPrintDialog(QWidget* parent, const QString& caption, QPrinter& printer);

// Runs the print preview of the pages that paint draws onto the printer it is given.
void RunPrintPreview(QWidget* parent, const QString& caption, QPrinter& printer,
                     const std::function<void(QPrinter&)>& paint);

}  // namespace vellicor::framework
