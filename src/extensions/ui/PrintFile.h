// TPrintFile: the PDF file a print to a file writes. The pages are painted
// on a PDF writer set up as the printer is (page and margins, resolution,
// title, creator, PDF version); its bytes go through the safe file, so the
// file named is replaced only once the whole document is on disk, and a
// print that fails (a full disk) or is cancelled leaves the old file as it
// was. Depends on QtGui's PDF writer, QtPrintSupport and platform's safe
// file; used by the print dialog.
#pragma once

#include <QPdfWriter>

#include <exception>
#include <memory>

class QPrinter;
class TBitmap;
class TSafeFile;
class TSafeFileDevice;

class TPrintFile {
public:
  // Begins the file Printer names. Throws ESafeFileError (with its reason)
  // when it cannot: a missing folder, a target that is no regular file or
  // is read-only; nothing is then written.
  explicit TPrintFile(const QPrinter& Printer);
  // Without a Commit, everything written is dropped.
  ~TPrintFile();
  TPrintFile(const TPrintFile&) = delete;
  TPrintFile& operator=(const TPrintFile&) = delete;

  // What the pages are painted on.
  QPdfWriter& Writer() { return *FWriter; }
  // The printer was set to grey: the writer has no such mode, the images
  // are made grey before they are drawn (GreyCopy).
  bool Grey() const { return FGrey; }
  // Once the painter has ended: the file takes the target's place. Throws
  // ESafeFileError, the first write's failure or the commit's; the target
  // is then unchanged.
  void Commit();

private:
  std::unique_ptr<TSafeFile> FFile;
  std::unique_ptr<TSafeFileDevice> FDevice;
  std::unique_ptr<QPdfWriter> FWriter;
  bool FGrey = false;
};

// Source in grey, as a printer in grey mode prints it: each pixel becomes
// its grey level (qGray) in a 24-bit bitmap.
void GreyCopy(const TBitmap& Source, TBitmap& Grey);
