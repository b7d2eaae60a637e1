// Where File > Print sends its pages. With a printer installed, to the
// printer (or the file) the printer set-up chose. With none, the PDF writer
// stands in for a printer: the pages go to a PDF file that the user names in
// the program's save dialog at each print, unless the printer set-up named a
// file itself. Depends on QtPrintSupport and the file dialogs of files/ui;
// used by the main window's print command.
#pragma once

#include <QPrinter>
#include <QString>
#include <QStringList>

#include <functional>

// The system's printer list holds at least one printer.
bool PrinterInstalled();

// Test seam: the printer list is List's answer (empty: the system's). The
// previous one comes back.
using TPrinterList = std::function<QStringList()>;
TPrinterList SetPrinterList(TPrinterList List);

class TPrintDestination {
public:
  // The printer of every print: its set-up carries over from one print to
  // the next.
  QPrinter& Printer() { return FPrinter; }
  // Called once the print dialog closed with Ok: true when the pages have
  // somewhere to go. Without a printer and a file named by the set-up, the
  // save dialog (titled Title, limited to ".pdf") asks for the file,
  // proposing the one named last, else ImageFileName's name with ".pdf" in
  // Folder; false when it is cancelled.
  bool Choose(const QString& ImageFileName, const QString& Folder, const QString& Title);
  // What the pages went to, for a message: the file or the printer.
  QString Name() const;

private:
  QPrinter FPrinter{QPrinter::HighResolution};
  QString FNamed; // the file the save dialog named last
};
