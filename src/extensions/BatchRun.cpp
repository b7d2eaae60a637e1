/*
 * Drives a batch run: RunBatch takes names from the file list, and ProcessBatchImage loads each
 * one into the host's work bitmap. It then runs RunPipeline's steps in a fixed order, adds the
 * stamp, reduces the colours and saves under BatchOutputName. Each file returns 0, 1 or -1:
 * failures collect in ListeErreurs for the closing report, and -1 ends the loop. GActiveRun
 * exposes the current run so the key handler can set Annuler, which CheckCancel confirms with one
 * question per run. BatchSaveHook sets the writer's options before each save.
 */
#include "extensions/BatchRun.h"

#include "document/MyImageLayered.h"
#include "document/Pattern.h"
#include "files/ColorDepth.h"
#include "files/FreeUtils.h"
#include "files/MyJpegImage.h"
#include "files/PatternFile.h"
#include "filters/AutoCorrections.h"
#include "filters/Blur24.h"
#include "filters/Filtres24.h"
#include "filters/FiltresComposes.h"
#include "filters/MatrixConst.h"
#include "filters/Patterns24.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/Bitmap.h"
#include "raster/ColorFill.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/Rotation24.h"

namespace {

// Past this many failures the run stops: the folder is not what the user
// meant.
constexpr int MaxFailures = 999;
// The report lists this many failed names.
constexpr int ReportedFailures = 10;

// The run under way, for the main window's key handler.
TBatchRun* GActiveRun = nullptr;

// Appends '/' only when Folder lacks one, so joining never doubles it; an empty folder gives "/".
QString WithSlash(const QString& Folder) { return Folder.endsWith(u'/') ? Folder : Folder + u'/'; }

} // namespace

// ---- The file list ---------------------------------------------------------------

QString TBatchFileList::NextFileName() {
  const int K = int(Names.size());
  // Without a selection, names come out in order, with IndexImage moving past each one.
  if (!SelectionOnly) return IndexImage < K ? Names[IndexImage++] : QString();
  // With SelectionOnly, unselected names are skipped, and IndexImage ends just past the returned
  // name so the next call resumes after it.
  while (IndexImage < K) {
    const int I = IndexImage++;
    if (IsSelected(I)) return Names[I];
  }
  return QString();
}

int TBatchFileList::BatchFileCount() const {
  if (!SelectionOnly) return int(Names.size());
  int N = 0;
  // Uses the same IsSelected rule as NextFileName, so the count matches the names a run starting
  // at IndexImage 0 receives.
  for (int I = 0; I < int(Names.size()); ++I) N += IsSelected(I) ? 1 : 0;
  return N;
}

QString BatchProgressCaption(int C, int N) {
  // Integer percent: file 3 of 8 shows 37%, and N of 0 shows 0% instead of dividing by zero.
  return Format(u"Lumaretique 11 - %d/%d (%d%%)", {C, N, N > 0 ? C * 100 / N : 0});
}

// ---- The run ---------------------------------------------------------------------

TBatchRun::TBatchRun(TBatchHost& Host, TBatchFileList& Files) : FHost(Host), FFiles(Files) {}
TBatchRun::~TBatchRun() = default;

bool TBatchRun::CheckCancel() {
  // Events run first, so a key pressed during the last step can set Annuler before it is read.
  FHost.ProcessMessages();
  // A Yes sets MsgYes, so the question is not asked again; a No clears Annuler and the run goes on
  // until the next request.
  if (Annuler && !MsgYes) {
    Annuler = FHost.ConfirmCancel();
    MsgYes = Annuler;
  }
  return Annuler;
}

void TBatchRun::PrepareBatch() {
  BmpZoneTravail.reset();
  // The scratch bitmap is made for the canvas or the stamp, but the pattern is loaded only for the
  // canvas.
  if (Settings.Canvas || Settings.Stamp) BmpZoneTravail = std::make_unique<TBitmap>();
  FMotif.reset();
  if (Settings.Canvas) LoadBatchPattern();
}

void TBatchRun::LoadBatchPattern() {
  FMotif.reset();
  if (Settings.PatternFile.isEmpty()) return;
  auto Motif = std::make_unique<TPattern32>();
  // A pattern that fails to load or is empty leaves FMotif null, and ApplyBatchCanvas then fills
  // with the canvas colour alone.
  OptionsOE.DisableErrorMsg = true;
  if (LoadPatternFile(Settings.PatternFile, Motif->Bmp(), Motif->Mask(), QString()) && !Motif->BmpEmpty())
    FMotif = std::move(Motif);
}

void TBatchRun::ReleaseBatch() {
  FMotif.reset();
  BmpZoneTravail.reset();
}

void TBatchRun::AutoLevels(TBitmap& Bitmap) { AutoLevels24(Bitmap, CentralSampleRect(Bitmap), WholeBitmapRect); }

void TBatchRun::AutoContrast(TBitmap& Bitmap) {
  // When the central part gives no tone shares, the bitmap is left unchanged.
  if (const auto Shares = MeasureToneShares(Bitmap, CentralSampleRect(Bitmap)))
    AutoContrast24(Bitmap, *Shares, WholeBitmapRect);
}

bool IsBatchRunning() { return GActiveRun != nullptr; }

void RequestBatchCancel() {
  if (GActiveRun) GActiveRun->Annuler = true;
}

bool TBatchRun::RunBatch() {
  // The guard's destructor clears GActiveRun on every way out of RunBatch, an exception included.
  GActiveRun = this;
  struct TEnd {
    ~TEnd() { GActiveRun = nullptr; }
  } End;
  // Each run starts uncancelled, with the question not yet asked.
  Annuler = MsgYes = false;
  OptionsOE.GIFInterlaced = false;
  OptionsOE.GIFOptimizeColorMap = true;
  PrepareBatch();
  ListeErreurs.clear();
  FHost.Report(QString());
  FHost.Report(FormatCaption(Tr(TrId::GetTrLblFilesOk), 2));
  // N is counted once before the loop; C counts every name taken, whether it is done or fails.
  const int N = FFiles.BatchFileCount();
  CptImageOk = 0;
  QString Name = FFiles.NextFileName();
  int C = 0;
  int R = 0;
  while (!Name.isEmpty()) {
    ++C;
    FHost.SetCaption(BatchProgressCaption(C, N));
    R = ProcessBatchImage(Name);
    // -1 means a confirmed cancel or too many failures; R keeps it so the result reports an abort.
    if (R < 0) break;
    // Only finished files go under the success heading; failures wait for ReportErrors.
    if (R == 0) FHost.Report(QStringLiteral("  - ") + Name);
    Name = FFiles.NextFileName();
  }
  // Release and the error report run after an abort too.
  ReleaseBatch();
  ReportErrors();
  FHost.SetCaption(QString::fromLatin1(BatchIdleCaption));
  // With no files R stays 0, so an empty run counts as completed.
  return R >= 0;
}

void TBatchRun::ReportErrors() {
  if (ListeErreurs.isEmpty()) return;
  FHost.Report(QString());
  FHost.Report(FormatCaption(Tr(TrId::GetTrLblFilesError), 2));
  for (int I = 0; I < std::min<int>(int(ListeErreurs.size()), ReportedFailures); ++I)
    FHost.Report(QStringLiteral("  - ") + ListeErreurs[I]);
  // Past ReportedFailures one "..." line stands for the rest: 12 failures show 10 names and "...".
  if (ListeErreurs.size() > ReportedFailures) FHost.Report(QStringLiteral("  ..."));
}

int TBatchRun::ProcessBatchImage(const QString& Name) {
  // Listed is the name a failure is reported under: the source name until the output name is
  // known.
  QString Listed = Name;
  try {
    QString Path = WithSlash(SourceFolder) + Name;
    OptionsOE.DisableErrorMsg = true;
    TBitmap& Loaded = FHost.WorkBitmap();
    if (!LoadBitmapFromFile(Path, Loaded, QString())) return Failed(Listed);
    Loaded.Transparent = false;
    Loaded.SetPixelFormat(pf24bit);
    // Only loaded files get a sequence number: a file that fails to load takes none, while one
    // that fails to save has still used its number.
    ++CptImageOk;
    TMyImageLayered& Doc = FHost.FileLoaded(Path);
    // The window's layer from here on: the first file's window holds a copy.
    TBitmap& B = FHost.WorkBitmap();
    AssignLoadInfo(Doc);
    if (CheckCancel()) return -1;

    if (!RunPipeline(B, Doc)) return -1;

    // The output name is made after the pipeline because the stamp receives the output path.
    const QString OutName = BatchOutputName(Settings, Name, CptImageOk);
    Listed = OutName;
    Path = WithSlash(Settings.ExportFolder) + OutName;
    if (Settings.Stamp && !FHost.StampText().isEmpty()) {
      FHost.ApplyStamp(B, Path);
      FHost.SizeChanged();
      if (CheckCancel()) return -1;
    }

    const int N = BatchColorCount(Settings);
    if (N > 0) {
      // 256 and 16 colours go through ReduceColors24; two colours are thresholded at 128, with
      // Floyd–Steinberg dithering first for index 4.
      if (N > 2) {
        ReduceColors24(B, N, ReduceDither, nullptr);
      } else {
        if (Settings.ColorCountIndex == 4) DitherFloydSteinberg24(B, WholeBitmapRect);
        ThresholdTwoColors24(B, 128, clBlack, clWhite, WholeBitmapRect);
      }
      if (CheckCancel()) return -1;
    }

    OptionsOE.DisableErrorMsg = true;
    AssignSaveInfo(Doc);
    bool Saved;
    // A reduced image is saved from a copy with its colour count set to N, so B itself is not
    // converted.
    if (N == 0) {
      Saved = SaveBitmapToFile(Path, B);
    } else {
      TBitmap Copy;
      Copy.Assign(B);
      SetColorCount(Copy, N, false, nullptr);
      Saved = SaveBitmapToFile(Path, Copy);
    }
    if (!Saved) return Failed(Listed);
    FHost.FileSaved(Path);
    // The answer is ignored here because the file is already saved; a confirmed cancel stops the
    // run at the next file's first check.
    CheckCancel();
    return 0;
  } catch (...) {
    // Whatever failed (a step, memory) fails this file alone.
    return Failed(Listed);
  }
}

int TBatchRun::Failed(const QString& Name) {
  // A failure between a load and its report must not silence the next
  // load or save of the program.
  OptionsOE.DisableErrorMsg = false;
  ListeErreurs.append(Name);
  // The run aborts on failure number 1000, the first one past MaxFailures.
  return ListeErreurs.size() > MaxFailures ? -1 : 1;
}

bool TBatchRun::RunPipeline(TBitmap& B, TMyImageLayered& Doc) {
  const TBatchSettings& S = Settings;
  // A step that runs is followed by the cancel check; Size steps first tell
  // the window that the image changed size.
  const auto Step = [this](bool Runs, bool Size, auto&& Work) {
    // A step that is off runs no cancel check.
    if (!Runs) return true;
    Work();
    if (Size) FHost.SizeChanged();
    // False means cancelled; each chain of calls below stops at its first false.
    return !CheckCancel();
  };
  const TRect All = WholeBitmapRect;

  if (!Step(S.Resize, true, [&] {
        const TBatchSize T = BatchResizeTarget(S, B.Width(), B.Height());
        // Optimise chooses the better stretch mode; otherwise nearest neighbour is used.
        StretchBitmapInPlace(T.Width, T.Height, S.Optimise ? TStretchMode::smBest : TStretchMode::smNearest, B);
      }))
    return false;
  if (!Step(S.Gamma != 10, false, [&] {
        double R, G, Bl;
        // Gamma is in tenths: 15 gives a factor of 1.5 on the chosen channels and 1.0 on the
        // others.
        SetChannelFactors(R, G, Bl, S.Gamma / 10.0, S.GammaChannels);
        GammaRGB24(B, R, G, Bl, All);
      }))
    return false;
  // Saturation, brightness and contrast share their shape: a percentage on a
  // channel set.
  using TOffsetsRoutine = void (*)(TBitmap&, int, int, int, const TRect&);
  const struct {
    int Percent, Channels;
    TOffsetsRoutine Routine;
  } Tones[] = {{S.Saturation, S.SaturationChannels, SaturationRGB24},
               {S.Brightness, S.BrightnessChannels, BrightnessRGB24},
               {S.Contrast, S.ContrastChannels, ContrastRGB24}};
  // Each tone runs only when its percent is non-zero, in the order saturation, brightness,
  // contrast.
  for (const auto& T : Tones)
    if (!Step(T.Percent != 0, false, [&] {
          int R, G, Bl;
          SetChannelOffsets(R, G, Bl, T.Percent, T.Channels);
          T.Routine(B, R, G, Bl, All);
        }))
      return false;
  // The window is redrawn after the tone group, after the filter group and at the end.
  FHost.Refresh();

  // Invert passes the opacity negated: 30 becomes -30.
  if (!Step(S.ColorFilter, false,
            [&] { FillColor24(B, S.FilterColor, S.FilterInvert ? -S.FilterOpacity : S.FilterOpacity, All); }))
    return false;
  if (!Step(S.Soften, false, [&] { ConvolveMatrix3x3(B, MatSoftenMild, 100, All); }) ||
      !Step(S.Sharpen, false, [&] { ConvolveMatrix3x3(B, MatSharpen, 100, All); }) ||
      !Step(S.Blur, false, [&] { BoxBlur3x3(B, All); }) ||
      !Step(S.Relief, false, [&] { ConvolveMatrix3x3(B, MatRelief, 100, All); }) ||
      !Step(S.Noise, false, [&] { MonoNoise24(B, 15, All); }) ||
      !Step(S.Scanlines, false, [&] { HorizontalStripes24(B, 1, 1, clBlack, 40, All); }))
    return false;
  // The two composites read an unchanged copy while they write.
  const auto FromCopy = [&B, All](void (*Routine)(TBitmap&, const TBitmap&, const TRect&)) {
    TBitmap Copy;
    Copy.Assign(B);
    Routine(B, Copy, All);
  };
  if (!Step(S.InnerBlur, false, [&] { FromCopy(InnerBlur24); }) ||
      !Step(S.SharperContours, false, [&] { FromCopy(SharperContours24); }) ||
      !Step(S.Negative, false, [&] { Negative24(B, All); }) ||
      !Step(S.AutoLevels, false, [&] { AutoLevels(B); }) ||
      !Step(S.AutoContrast, false, [&] { AutoContrast(B); }) || !Step(S.Sepia, false, [&] {
        Grayscale24(B, All);
        GammaRGB24(B, 1.2, 1.0, 0.5, All);
      }))
    return false;
  FHost.Refresh();

  // The overlay runs only when the panel has a picture; if it has none, the step is skipped with
  // no cancel check.
  if (!Step(S.Overlay && FHost.OverlayReady(), false, [&] { FHost.ApplyOverlay(B); }) ||
      !Step(S.Frame, true, [&] { AddBorder(B, S.FrameWidth, S.FrameColor, S.FrameOutside); }))
    return false;
  // A file processed outside RunBatch gets its scratch bitmap here.
  if (S.Canvas && !BmpZoneTravail) BmpZoneTravail = std::make_unique<TBitmap>();
  // The canvas runs outside Step, so SizeChanged and the cancel check follow only when
  // ApplyBatchCanvas actually changed the image.
  if (S.Canvas && ApplyBatchCanvas(B, *BmpZoneTravail, S, FMotif.get())) {
    FHost.SizeChanged();
    if (CheckCancel()) return false;
  }
  if (!Step(S.Rotation, true,
            [&] {
              // Kind 2 is a half turn; every other kind goes to RotateBitmap90, with true only for
              // kind 0.
              if (S.RotationKind == 2)
                RotateBitmap180(B);
              else
                RotateBitmap90(B, S.RotationKind == 0);
            }) ||
      !Step(S.Flip, false, [&] {
        // FlipKind 0 flips vertically, and any other value flips horizontally.
        if (S.FlipKind == 0)
          FlipBitmapVertical(B);
        else
          FlipBitmapHorizontal(B);
      }))
    return false;
  FHost.Refresh();
  // Only ResolutionX is set from Dpi.
  if (S.ForceDpi) Doc.ResolutionX = S.Dpi;
  return true;
}

// ---- The save hook ----------------------------------------------------------------

void BatchSaveHook(int Quality, const TImageIOSender& Sender, TImageIOStage Event) {
  // Only the before-save stage is handled.
  if (Event != ieBeforeSave) return;
  // Sender holds one writer type; a null writer of either type is skipped.
  if (auto* const* Jpeg = std::get_if<TMyJpegImage*>(&Sender); Jpeg && *Jpeg) {
    (*Jpeg)->CompressionQuality = Quality;
  } else if (auto* const* Free = std::get_if<TFreeBitmap*>(&Sender); Free && *Free) {
    if ((*Free)->IsJpegFormat()) (*Free)->SetJpegQuality(Quality);
    // Every TIFF saved through FreeImage gets compression 0.
    if ((*Free)->IsTiffFormat()) (*Free)->SetTiffCompression(0);
  }
}
