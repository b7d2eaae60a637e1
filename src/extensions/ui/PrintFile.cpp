#include "extensions/ui/PrintFile.h"

#include "platform/Bitmap.h"
#include "platform/SafeFile.h"

#include <QColor>
#include <QIODevice>
#include <QPrinter>

// The writer's bytes, handed to the safe file. No exception may cross the
// PDF writer: the first failure is kept (the writer goes on unheard, its
// later bytes refused) and thrown again at the commit.
class TSafeFileDevice final : public QIODevice {
public:
  explicit TSafeFileDevice(TSafeFile& File) : FFile(File) { open(QIODevice::WriteOnly); }
  void CheckWritten() const {
    if (FError) std::rethrow_exception(FError);
  }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* Data, qint64 Size) override {
    if (FError) return -1;
    try {
      FFile.Write(Data, size_t(Size));
      return Size;
    } catch (...) {
      FError = std::current_exception();
      return -1;
    }
  }

private:
  TSafeFile& FFile;
  std::exception_ptr FError;
};

TPrintFile::TPrintFile(const QPrinter& Printer)
    : FFile(std::make_unique<TSafeFile>(Printer.outputFileName())),
      FDevice(std::make_unique<TSafeFileDevice>(*FFile)), FWriter(std::make_unique<QPdfWriter>(FDevice.get())),
      FGrey(Printer.colorMode() == QPrinter::GrayScale) {
  FWriter->setResolution(Printer.resolution());
  FWriter->setPageLayout(Printer.pageLayout());
  FWriter->setTitle(Printer.docName());
  FWriter->setCreator(Printer.creator());
  FWriter->setPdfVersion(Printer.pdfVersion());
}

TPrintFile::~TPrintFile() = default;

void TPrintFile::Commit() {
  FDevice->CheckWritten();
  FFile->Commit();
}

void GreyCopy(const TBitmap& Source, TBitmap& Grey) {
  Grey.Assign(Source);
  Grey.SetPixelFormat(pf24bit);
  for (int Y = 0; Y < Grey.Height(); ++Y) {
    uint8_t* P = Grey.ScanLine(Y);
    for (int X = 0; X < Grey.Width(); ++X, P += 3) {
      // B, G, R.
      const auto Level = uint8_t(qGray(P[2], P[1], P[0]));
      P[0] = P[1] = P[2] = Level;
    }
  }
}
