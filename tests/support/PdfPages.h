// What a PDF file the print command wrote holds: its page count and a page
// rendered as an image, through poppler's tools when they are installed.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>

// The rendered page as an image at 30 dpi (pdftoppm), or nothing without
// poppler's tools.
inline std::optional<QImage> RenderPage(const QString& Pdf, int Page) {
  const QString Tool = QStandardPaths::findExecutable("pdftoppm");
  if (Tool.isEmpty()) return std::nullopt;
  QProcess P;
  P.start(Tool, {"-r", "30", "-f", QString::number(Page), "-l", QString::number(Page), "-png", Pdf,
                 Pdf + QString::number(Page)});
  if (!P.waitForFinished(60000)) return std::nullopt;
  QDir D(QFileInfo(Pdf).path());
  const QStringList Pngs = D.entryList({QFileInfo(Pdf).fileName() + QString::number(Page) + "*.png"});
  if (Pngs.isEmpty()) return std::nullopt;
  return QImage(D.filePath(Pngs.first()));
}

// The number of pages (pdfinfo, else counted in the file); -1 when the file
// is no PDF.
inline int PageCount(const QString& Pdf) {
  const QString Tool = QStandardPaths::findExecutable("pdfinfo");
  if (!Tool.isEmpty()) {
    QProcess P;
    P.start(Tool, {Pdf});
    P.waitForFinished(60000);
    for (const QString& Line : QString::fromUtf8(P.readAllStandardOutput()).split('\n'))
      if (Line.startsWith("Pages:")) return Line.mid(6).trimmed().toInt();
    return -1;
  }
  QFile F(Pdf);
  if (!F.open(QIODevice::ReadOnly)) return -1;
  const QByteArray Bytes = F.readAll();
  return Bytes.startsWith("%PDF") ? int(Bytes.count("/Type /Page\n")) : -1;
}
