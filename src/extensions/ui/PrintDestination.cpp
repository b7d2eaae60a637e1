#include "extensions/ui/PrintDestination.h"

#include "files/ui/BmpOE2.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/RegularFile.h"
#include "ui/MsgDlg.h"

#include <QFileInfo>
#include <QPrinterInfo>

#include <utility>

namespace {

TPrinterList& PrinterList() {
  static TPrinterList List;
  return List;
}

// The PDF writer opens the file it is given as it stands, and on a named
// pipe waits for a reader for ever: only a regular file, or a new one, is
// printed to.
bool PrintableFile(const QString& File) {
  try {
    CheckRegularFile(File);
    return true;
  } catch (const ENotRegularFile&) {
    ShowMsgDlg(Format(Tr(TrId::GetTrDlgPrintNotAFile), {File}), mdkError, {mdbOk});
    return false;
  }
}

} // namespace

bool PrinterInstalled() {
  const QStringList Names = PrinterList() ? PrinterList()() : QPrinterInfo::availablePrinterNames();
  return !Names.isEmpty();
}

TPrinterList SetPrinterList(TPrinterList List) { return std::exchange(PrinterList(), std::move(List)); }

bool TPrintDestination::Choose(const QString& ImageFileName, const QString& Folder, const QString& Title) {
  const QString SetUp = FPrinter.outputFileName();
  // A file the printer set-up named (with or without a printer).
  if (PrinterInstalled() || (!SetUp.isEmpty() && SetUp != FNamed)) return SetUp.isEmpty() || PrintableFile(SetUp);
  // A new image has no name yet: the file is named after the program.
  QString Base = QFileInfo(ImageFileName).completeBaseName();
  if (Base.isEmpty()) Base = QStringLiteral("Lumaretique");
  const QString Proposed = FNamed.isEmpty() ? Base + QStringLiteral(".pdf") : QFileInfo(FNamed).fileName();
  const QString Start = FNamed.isEmpty() ? Folder : QFileInfo(FNamed).absolutePath();
  const QString File = SaveFileDialogExt(Proposed, QStringLiteral("PDF"), Start, Title);
  if (File.isEmpty() || !PrintableFile(File)) return false;
  FPrinter.setOutputFormat(QPrinter::PdfFormat);
  FPrinter.setOutputFileName(File);
  FNamed = File;
  return true;
}

QString TPrintDestination::Name() const {
  return FPrinter.outputFileName().isEmpty() ? FPrinter.printerName() : FPrinter.outputFileName();
}
