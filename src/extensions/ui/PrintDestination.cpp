#include "extensions/ui/PrintDestination.h"

#include "files/ui/BmpOE2.h"

#include <QFileInfo>
#include <QPrinterInfo>

#include <utility>

namespace {

TPrinterList& PrinterList() {
  static TPrinterList List;
  return List;
}

} // namespace

bool PrinterInstalled() {
  const QStringList Names = PrinterList() ? PrinterList()() : QPrinterInfo::availablePrinterNames();
  return !Names.isEmpty();
}

TPrinterList SetPrinterList(TPrinterList List) { return std::exchange(PrinterList(), std::move(List)); }

bool TPrintDestination::Choose(const QString& ImageFileName, const QString& Folder, const QString& Title) {
  if (PrinterInstalled()) return true;
  const QString SetUp = FPrinter.outputFileName();
  if (!SetUp.isEmpty() && SetUp != FNamed) return true;
  // A new image has no name yet: the file is named after the program.
  QString Base = QFileInfo(ImageFileName).completeBaseName();
  if (Base.isEmpty()) Base = QStringLiteral("Lumaretique");
  const QString Proposed = FNamed.isEmpty() ? Base + QStringLiteral(".pdf") : QFileInfo(FNamed).fileName();
  const QString Start = FNamed.isEmpty() ? Folder : QFileInfo(FNamed).absolutePath();
  const QString File = SaveFileDialogExt(Proposed, QStringLiteral("PDF"), Start, Title);
  if (File.isEmpty()) return false;
  FPrinter.setOutputFormat(QPrinter::PdfFormat);
  FPrinter.setOutputFileName(File);
  FNamed = File;
  return true;
}

QString TPrintDestination::Name() const {
  return FPrinter.outputFileName().isEmpty() ? FPrinter.printerName() : FPrinter.outputFileName();
}
