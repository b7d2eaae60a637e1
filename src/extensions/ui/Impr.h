// TImprForm, File > Print: places the active image on the printer page (at
// a chosen scale, size and position, on the whole printable area, or at its
// real size from its resolution), previews the page to scale and prints one
// page per copy, the image or only its outline, with crop marks on request.
// Nothing is kept in the settings file. The geometry is extensions/
// PrintLayout.h; depends on the dialog base and spin edits of ui/, the
// dialog captions of dialogs/ui, raster/ui's zoomed drawing, QtPrintSupport.
#pragma once

#include "extensions/PrintLayout.h"
#include "files/ui/Annuler.h"
#include "raster/ImgZoom.h"
#include "ui/DialogFormEx.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollBar;
class TFloatSpinEdit;
class TPrintFile;
class TSpinEdit2;

class TImprForm : public TDialogFormEx, public TPrintJob {
  Q_OBJECT
public:
  // Prints on Printer, which outlives the dialog; Unit is the print unit
  // (0 centimetres, 1 inches).
  TImprForm(QPrinter& Printer, int Unit, QWidget* Parent = nullptr);
  ~TImprForm() override;

  // The image to print, set before each show: its display bitmap (kept
  // alive by the caller until the page is sent), file name and resolution
  // in dots per inch.
  void SetImage(const TBitmap* Bitmap, const QString& FileName, double Dpi);

  // Begins the printer document and draws one page per copy (the printer
  // makes the copies itself when it can, a file never). A file the printer
  // names is written through TPrintFile. Before each page the pending
  // interface messages are handled and GoOn (when given) asked: false
  // aborts the job there. The document stays open: end it with
  // TerminerImpression or the wait box. False (Failure set) when the
  // document cannot be begun.
  bool EnvoyerData(const std::function<bool()>& GoOn = {});
  // Ends the document, or aborts the job when Cancelled: nothing is sent
  // then, and a file the job was writing is dropped, the old one kept. A
  // file that cannot be ended whole is dropped too, Failure set.
  void TerminerImpression(bool Cancelled);
  // Set when the last job failed: why, in the interface's language (empty
  // when the printer gave no reason).
  const std::optional<QString>& Failure() const { return FFailure; }

  // TPrintJob, for the wait box. An abort while pages are being drawn takes
  // effect before the next page.
  bool Printing() const override;
  void AbortJob() override;
  void EndJob() override { TerminerImpression(false); }

  // Runs the printer set-up dialog; true when it was accepted. Tests put a
  // stand-in here, so no real dialog and no real printer is reached.
  std::function<bool(QPrinter&)> RunPrinterSetup;

  // The controls, for the main window's look and for tests.
  QCheckBox *CBCentrer, *CBAjuster, *CBTailleReelle, *CBContours, *CBTraits;
  QScrollBar* ScrollBarZoom;
  QLabel *LabelZoom, *LblProp, *LblResolution;
  QGroupBox *GBTaille, *GBMarges;
  TFloatSpinEdit *SEL, *SEH, *SEX, *SEY;
  TSpinEdit2* SECopies;
  QPushButton *BOkTaille, *BOkMarges, *BConfigurer, *BImprimer, *BAnnuler;

  const TPrintPage& Page() const { return FPage; }
  const TPreviewPage& Preview() const { return FPreview; }
  // The image's rectangle on the printer page, in device pixels.
  TRect PrintRect() const;
  // The image's rectangle in the preview.
  TRect PreviewImageRect() const { return IZApercu.ImageRect(); }
  double FacteurZoom() const { return FFacteurZoom; }

  void BOkTailleClick();
  void BOkMargesClick();
  void BConfigurerClick();
  void BImprimerClick();

protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  class TPreviewArea;

  void CreateControls();
  void ReadPageSize();
  // The preview area's size at the screen's resolution.
  void SizePreviewArea();
  // The page's place in the preview, and the label of the image's size
  // 8 pixels under it.
  void LayoutPreview();
  void ResetLayout();
  void ApplyZoom();
  void ApplyPosition();
  void UpdateScaleBar();
  // The relative resolution of the typed size, shown.
  void UpdateRelativeResolution();
  void ShowRelativeResolution(double Dpi);
  // The index (1..5) of the first empty edit among SEL, SEH, SEX, SEY and
  // SECopies, focused after the warning; 0 when all are filled.
  int CheckFieldsFilled();
  // The first typed value out of range warned about, focused and selected;
  // true when all are in range.
  bool CheckFieldRanges();
  // Both checks, skipped with "Utiliser toute la page".
  bool CheckFields();
  // The size or position edit being typed into, else none.
  TFloatSpinEdit* ActiveEdit() const;
  void EnableControls();
  void CBCentrerClick();
  void CBAjusterClick();
  void CBTailleReelleClick();
  void ScrollBarZoomScroll();
  void SizeChanged(bool Width);
  // The preview area: the page drawn on its canvas (the area's own bitmap),
  // then the image over it.
  void PaintPreview(QPainter& Painter);
  // The preview area in the form's colour: the square, the room of the
  // page's shadow and the margins around them.
  void ClearPreviewArea();
  // The page's soft shadow, the white page and its light and dark frame.
  void DrawPagePreview();
  // The page's content on the printer: the outline of R, or the image
  // (Source: its bitmap, or that bitmap's grey copy) stretched onto R.
  void PrintOutline(QPainter& Painter, const TRect& R);
  void PrintImage(QPainter& Painter, const TRect& R, const TBitmap* Source);
  void PrintCutMarks(QPainter& Painter, const TRect& R);

  QPrinter& FPrinter;
  TPrintUnit FUnit;
  TPreviewArea* FPreviewArea = nullptr;
  // The file being printed to, while a job writes one; declared before the
  // painter on its writer, so that it goes after that painter.
  std::unique_ptr<TPrintFile> FFile;
  std::unique_ptr<QPainter> FPrintPainter;
  std::optional<QString> FFailure;
  // Set while EnvoyerData draws, and once the job was aborted.
  bool FSending = false, FAborted = false;
  const TBitmap* FBitmap = nullptr;
  QString FFileName;
  double FDpi = 0;
  TImageZoom IZApercu, IZImg;
  int L = 0, H = 0;
  double Ratio = 1;
  TPrintPage FPage;
  TPreviewPage FPreview;
  // What the preview area shows under the image.
  TBitmap FApercu;
  double FFacteurZoom = 1, SBFacteur = 1;
  bool ChgTaille = true, TailleModifiee = false, MargesModifiees = false, TailleDefOk = false;
  QString FTitle;
};
