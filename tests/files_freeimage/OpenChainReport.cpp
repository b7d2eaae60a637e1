// The open-chain driver, run by scripts/open-chain-report: every picture of
// the project's own test corpora (the readers' corpus with its real files,
// the fuzz targets' corpora) through the load chain as the editor opens
// them, FreeImage in its host; prints per file the outcome, the time, this
// process's and the host's memory peaks, and fails on any file that takes
// more than a second per megabyte of input (a second at least) or 2 GB.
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

TEST(OpenChain, DISABLED_ProjectCorpusReport) {
  REQUIRE_FREEIMAGE();
  const TFileErrorHandler Previous = SetFileErrorHandler([](const QString&) {});
  QStringList Files;
  for (const char* Root : {LUMA_FILES_CORPUS, LUMA_FUZZ_CORPUS})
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
    const auto Start = std::chrono::steady_clock::now();
    QString Name = File;
    TBitmap Bitmap;
    const bool Done = LoadBitmapFromFile(Name, Bitmap, QString());
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    const double PeakMB = double(ProcessStatusKB(getpid(), "VmHWM") - Before) / 1024;
    const int Host = ChildProcessNamed(FreeImageHostName);
    const double HostMB = Host > 0 ? double(ProcessStatusKB(Host, "VmHWM")) / 1024 : 0;
    Opened += Done;
    const double Rate = Seconds / std::max(MB, 1.0);
    WorstRate = std::max(WorstRate, Rate);
    WorstPeakMB = std::max({WorstPeakMB, PeakMB, HostMB});
    std::printf("%-7s %8.3f s %9.3f MB  peak %7.1f MB  host %7.1f MB  %s\n", Done ? "opened" : "refused", Seconds, MB,
                PeakMB, HostMB, qPrintable(QDir(LUMA_FILES_CORPUS "/../../..").relativeFilePath(File)));
    EXPECT_LE(Rate, 1.0) << File.toStdString();
    EXPECT_LT(std::max(PeakMB, HostMB), 2048.0) << File.toStdString();
  }
  std::printf("\n%lld files, %d opened; slowest %.3f s per MB (a second at least), largest peak %.1f MB\n",
              static_cast<long long>(Files.size()), Opened, WorstRate, WorstPeakMB);
  SetFileErrorHandler(Previous);
}

} // namespace
