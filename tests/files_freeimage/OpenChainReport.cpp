// The open-chain driver, run by scripts/open-chain-report: every picture of
// the project's own test corpora (the readers' corpus with its real files,
// the fuzz targets' corpora) through the load chain as the editor opens
// them, FreeImage in its host; prints per file the outcome, the wall time,
// the processor time of this process and of the host, their memory peaks,
// and fails on any file that takes more than a second of processor time per
// megabyte of input (a second at least; ten in the sanitized build, which
// runs the same code that much slower) or 2 GB. The folders listed in
// LUMA_OPEN_CHAIN_FOLDERS (separated by colons) are read too; a refused
// file's line ends with the reason its message gives, or "no reason".
#include "FreeImageTestSupport.h"
#include "files/BmpOE2.h"
#include "files/FreeImageHost.h"
#include "raster/DataFileError.h"
#include "support/ChildCost.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Files of the corpora that are no pictures: notes, licences, and the
// inputs of fuzz targets that read blocks rather than files.
bool IsPicture(const QString& Path) {
  const QString Suffix = QFileInfo(Path).suffix().toLower();
  if (Suffix == "md" || Suffix == "txt" || Suffix == "bin" || Suffix == "lmc" || Suffix == "lmd") return false;
  return !Path.contains("/exif_block/") && !Path.contains("/image_block/");
}

// The reason a load message gives: its second line, if any.
QString ReasonOf(const QStringList& Messages) {
  if (Messages.isEmpty()) return QStringLiteral("no message");
  const qsizetype Break = Messages.last().indexOf(QLatin1Char('\r'));
  return Break < 0 ? QStringLiteral("no reason") : Messages.last().mid(Break + 1);
}

TEST(OpenChain, DISABLED_ProjectCorpusReport) {
  REQUIRE_FREEIMAGE();
  QStringList Messages;
  const TFileErrorHandler Previous = SetFileErrorHandler([&Messages](const QString& Text) { Messages << Text; });
  QStringList Roots = {QStringLiteral(LUMA_FILES_CORPUS), QStringLiteral(LUMA_FUZZ_CORPUS)};
  Roots << qEnvironmentVariable("LUMA_OPEN_CHAIN_FOLDERS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  QStringList Files;
  for (const QString& Root : Roots)
    for (QDirIterator It(Root, QDir::Files, QDirIterator::Subdirectories); It.hasNext();)
      if (const QString Path = It.next(); IsPicture(Path)) Files << Path;
  Files.sort();
  double WorstRate = 0, WorstPeakMB = 0;
  int Opened = 0;
  for (const QString& File : Files) {
    const double MB = double(QFileInfo(File).size()) / (1 << 20);
    ResetPeakMemory(getpid());
    const int64_t Before = ProcessStatusKB(getpid(), "VmRSS");
    if (const int Host = ChildProcessNamed(FreeImageHostName); Host > 0) ResetPeakMemory(Host);
    const int HostBefore = ChildProcessNamed(FreeImageHostName);
    const double HostCpuBefore = HostBefore > 0 ? ProcessCpuMs(HostBefore) : 0;
    const double CpuBefore = ThreadCpuMs();
    const auto Start = std::chrono::steady_clock::now();
    QString Name = File;
    TBitmap Bitmap;
    Messages.clear();
    const bool Done = LoadBitmapFromFile(Name, Bitmap, QString());
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    const int Host = ChildProcessNamed(FreeImageHostName);
    // A host started for this file counts from nothing.
    const double HostCpu = Host > 0 ? ProcessCpuMs(Host) - (Host == HostBefore ? HostCpuBefore : 0) : 0;
    const double CpuSeconds = (ThreadCpuMs() - CpuBefore + HostCpu) / 1000;
    const double PeakMB = double(ProcessStatusKB(getpid(), "VmHWM") - Before) / 1024;
    const double HostMB = Host > 0 ? double(ProcessStatusKB(Host, "VmHWM")) / 1024 : 0;
    Opened += Done;
    const double Rate = CpuSeconds / std::max(MB, 1.0);
    WorstRate = std::max(WorstRate, Rate);
    WorstPeakMB = std::max({WorstPeakMB, PeakMB, HostMB});
    std::printf("%-7s %8.3f s  cpu %8.3f s %9.3f MB  peak %7.1f MB  host %7.1f MB  %s%s\n", Done ? "opened" : "refused",
                Seconds, CpuSeconds, MB, PeakMB, HostMB,
                qPrintable(QDir(LUMA_FILES_CORPUS "/../../..").relativeFilePath(File)),
                Done ? "" : qPrintable(QStringLiteral("  [") + ReasonOf(Messages) + QLatin1Char(']')));
    EXPECT_LE(Rate * 1000, CpuBudgetMs(1000)) << File.toStdString();
    EXPECT_LT(std::max(PeakMB, HostMB), 2048.0) << File.toStdString();
  }
  std::printf("\n%lld files, %d opened; most processor time %.3f s per MB (a second at least), largest peak %.1f MB\n",
              static_cast<long long>(Files.size()), Opened, WorstRate, WorstPeakMB);
  SetFileErrorHandler(Previous);
}

} // namespace
