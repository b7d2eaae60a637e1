/*
 * Holds an overlay picture and its state. Load reads a file into a colour bitmap and an optional
 * mask: an alpha picture is split, any other is turned grey without a mask. Turn, Flip and Invert
 * change the bitmaps while keeping Angle, FlipH, FlipV and EstNegatif in step, so a later load can
 * replay them. TOverlayPreview uses two flags, Preview (an overlay is on the image) and Changed
 * (options moved since), to restore before reapplying and to skip needless runs.
 */
#include "dialogs/ui/OverlayPicture.h"

#include "filters/Filtres24.h"
#include "filters/FilterHost.h"
#include "files/BmpOE2.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "platform/NumberFormat.h"
#include "raster/Bitmap24.h"
#include "raster/ImgUtils24.h"
#include "raster/Pixels.h"
#include "raster/TransformFunc.h"
#include "raster/Transparency.h"
#include "dialogs/ui/DialogParts.h"
#include "ui/ControlTag.h"
#include "ui/DlgMain.h"
#include "ui/DrawUtils.h"
#include "ui/GlyphButtons.h"
#include "ui/MsgDlg.h"
#include "ui/SpecialEdit.h"
#include "ui/ToolbarImages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QToolButton>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

#include <new>

namespace {

// FlipRotateBitmap's codes.
constexpr int FlipTopBottom = 0, FlipLeftRight = 1, TurnClockwise = 2, TurnAnticlockwise = 3, TurnHalf = 4;

void TurnGrey(TBitmap& B) {
  for (int Y = 0; Y < B.Height(); ++Y) {
    TRGB* Row = reinterpret_cast<TRGB*>(B.ScanLine(Y));
    for (int X = 0; X < B.Width(); ++X) {
      // Each pixel becomes its luminance in all three channels, so the picture carries brightness
      // only.
      const uint8_t L = uint8_t(Luminance24(Row[X]));
      Row[X] = {L, L, L};
    }
  }
}

void InvertBytes(TBitmap& B) {
  for (int Y = 0; Y < B.Height(); ++Y) {
    TRGB* Row = reinterpret_cast<TRGB*>(B.ScanLine(Y));
    for (int X = 0; X < B.Width(); ++X) Row[X] = InvertTRGB(Row[X]);
  }
}

} // namespace

void TOverlayPicture::Free() {
  Bmp.Assign(TBitmap());
  Mask.Assign(TBitmap());
}

bool TOverlayPicture::Load(QString Name, const QString& InitialDir, bool KeepTransform) {
  // Picked now in the file dialog, the picture is the person's choice inside
  // the open dialog; named by the command (the stored one, the browser's),
  // it is part of that command, whose failure takes its step back.
  const bool Picked = Name.isEmpty();
  try {
    TBitmap Loaded;
    // The loader has reported a file it could not read, with its reason.
    if (LoadImageFile(Name, Loaded, InitialDir) != iorDone) return false;
    // An alpha picture must be 32-bit to hold its alpha; any other format is refused with an
    // error.
    if (FKind == pkAlpha && Loaded.PixelFormat() != pf32bit) {
      ShowMsgDlg(Format(Tr(TrId::GetOeMsgErrorOpening), {Name}), mdkError, {mdbOk});
      return false;
    }
    // Split into new bitmaps first: running out of memory there leaves the
    // picture as it was.
    TBitmap NewBmp, NewMask;
    if (FKind == pkAlpha) {
      Bitmap32ToBitmapMask(Loaded, NewBmp, NewMask);
    } else {
      // Here the transparency is split off and then dropped, leaving a grey picture without a
      // mask.
      ExtractTransparencyMask(Loaded, NewBmp, NewMask);
      NewMask.Assign(TBitmap());
      TurnGrey(NewBmp);
    }
    Bmp.Swap(NewBmp);
    Mask.Swap(NewMask);
    FileName = Name;
    if (!KeepTransform) {
      Angle = 0;
      FlipH = FlipV = EstNegatif = false;
      return true;
    }
    // The stored transformations are replayed on the fresh bitmaps. Because Turn, Flip and Invert
    // add to or toggle the fields, the fields are cleared first and the replay sets them back:
    // Angle 270 with FlipH is cleared to 0 and false, then Turn(270) gives 270 and Flip(true)
    // gives true.
    const int Turn = Angle;
    const bool H = FlipH, V = FlipV, N = EstNegatif;
    Angle = 0;
    FlipH = FlipV = EstNegatif = false;
    if (N) Invert();
    if (Turn) this->Turn(Turn);
    if (V) Flip(false);
    if (H) Flip(true);
    return true;
  } catch (const std::bad_alloc& E) {
    if (!Picked) throw;
    // Not the file's fault, and no reader said so: reported here, once.
    ReportLoadOutOfMemory(Name, E);
    return false;
  }
}

void TOverlayPicture::Turn(int Degrees) {
  // 90 turns clockwise, 270 anticlockwise, and any other value a half turn.
  const int Code = Degrees == 90 ? TurnClockwise : Degrees == 270 ? TurnAnticlockwise : TurnHalf;
  FlipRotateBitmap(Bmp, Code);
  FlipRotateBitmap(Mask, Code);
  // Angle adds up modulo 360: 270 then 180 gives 450 % 360 = 90.
  Angle = (Angle + Degrees) % 360;
}

void TOverlayPicture::Flip(bool Horizontal) {
  FlipRotateBitmap(Bmp, Horizontal ? FlipLeftRight : FlipTopBottom);
  FlipRotateBitmap(Mask, Horizontal ? FlipLeftRight : FlipTopBottom);
  (Horizontal ? FlipH : FlipV) = !(Horizontal ? FlipH : FlipV);
}

void TOverlayPicture::Invert() {
  InvertBytes(Bmp);
  EstNegatif = !EstNegatif;
}

QString TOverlayPicture::FlipsText() const {
  // Vertical flip first, then horizontal: FlipV alone gives "10".
  return QString(FlipV ? u'1' : u'0') + QString(FlipH ? u'1' : u'0');
}

void TOverlayPicture::SetFlipsText(const QString& Text) {
  // Missing characters read as no flip, so "1" sets only FlipV.
  FlipV = Text.size() > 0 && Text[0] == u'1';
  FlipH = Text.size() > 1 && Text[1] == u'1';
}

// Normalises to 0, 90, 180 or 270: "-90" gives (-90 + 360) / 90 % 4 * 90 = 270, "450" gives (90 +
// 360) / 90 % 4 * 90 = 90, and a non-number gives 0.
void TOverlayPicture::SetAngleText(const QString& Text) { Angle = (StrToIntDef(Text, 0) % 360 + 360) / 90 % 4 * 90; }

void TOverlayPicture::DrawThumbnail(QLabel* Label) const {
  if (Empty()) {
    Label->clear();
    return;
  }
  // The picture is laid on white through its mask, if any, before being shrunk into the card.
  TBitmap Shown(Bmp.Width(), Bmp.Height(), pf24bit, clWhite);
  CopyRect24Mask(Bmp, {0, 0, Bmp.Width(), Bmp.Height()}, Shown, 0, 0, {0, 0, Bmp.Width(), Bmp.Height()},
                 Mask.Empty() ? nullptr : &Mask);
  const QSize Size = Label->size();
  // At least 8 x 8, which also gives the card the two rows from whose distance the row stride is
  // taken below.
  TBitmap Card(std::max(Size.width(), 8), std::max(Size.height(), 8), pf24bit, clWhite);
  DrawThumbnail24(Shown, Card, clWhite, 2, 4, ColorToRGB(clBtnFace));
  const QImage View(Card.ScanLine(0), Card.Width(), Card.Height(), int(Card.ScanLine(1) - Card.ScanLine(0)),
                    QImage::Format_BGR888);
  // View only wraps Card's memory; copy() gives the pixmap its own pixels before Card goes out of
  // scope.
  Label->setPixmap(QPixmap::fromImage(View.copy()));
}

QMenu* TOverlayPicture::MakeMenu(QLabel* Thumb, bool WithNegatif, std::function<void()> Changed) {
  QWidget* Parent = Thumb->window();
  auto* Menu = new QMenu(Parent);
  const auto Item = [&](const QString& Caption, std::function<void()> Do) {
    QAction* A = Menu->addAction(Caption);
    QObject::connect(A, &QAction::triggered, Parent, [Do = std::move(Do), Changed] {
      Do();
      Changed();
    });
    return A;
  };
  // The captions are the main menus' own, in the interface language.
  Item(DialogTitle("MenuImageSymHoriz", QStringLiteral("Symétrie verticale")), [this] { Flip(false); });
  Item(DialogTitle("MenuImageSymVerti", QStringLiteral("Symétrie horizontale")), [this] { Flip(true); });
  Menu->addSeparator();
  Item(DialogTitle("MenuImageRot90", QStringLiteral("Rotation 90° horaire")), [this] { Turn(90); });
  Item(DialogTitle("MenuImageRot270", QStringLiteral("Rotation 90° antihoraire")), [this] { Turn(270); });
  Item(DialogTitle("MenuImageRot180", QStringLiteral("Rotation 180°")), [this] { Turn(180); });
  Menu->addSeparator();
  if (WithNegatif) {
    Item(DialogTitle("MenuReglageNegatif", QStringLiteral("Négatif")), [this] { Invert(); });
    Menu->addSeparator();
  }
  QAction* Retablir = Item(DialogTitle("MenuFichierRetablir", QStringLiteral("Rétablir")), [this] { Restore(); });
  // Rétablir is enabled only while the picture is transformed, checked each time the menu opens.
  QObject::connect(Menu, &QMenu::aboutToShow, Menu, [this, Retablir] { Retablir->setEnabled(Transformed()); });
  Thumb->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(Thumb, &QWidget::customContextMenuRequested, Menu,
                   [Thumb, Menu](const QPoint& At) { Menu->popup(Thumb->mapToGlobal(At)); });
  return Menu;
}

// ---- The preview -------------------------------------------------------------------------

TOverlayPreview::TOverlayPreview(QCheckBox* Live, QPushButton* Apercu, std::function<bool()> CanPreview,
                                 std::function<void(const TRect&)> Apply)
    : FLive(Live), FApercu(Apercu), FCanPreview(std::move(CanPreview)), FApply(std::move(Apply)) {}

void TOverlayPreview::Start() {
  // A fresh start: no overlay is on the image, so the next Run applies without restoring first.
  Preview = false;
  Changed = true;
}

void TOverlayPreview::Run() {
  TFilterHost* Host = FilterHost();
  // Besides an open image, an enabled live box and a previewable picture, a shown preview must be
  // out of date to be redone.
  if (!Host || !Host->UneImage() || !FLive->isEnabled() || !FCanPreview() || (Preview && !Changed)) return;
  TActionBracket Busy(*Host);
  // The shown preview is removed first, so overlays do not pile up.
  if (Preview) Host->RestaureBitmap();
  FApply(Host->LaSelection());
  Host->AppliquerMasqueSel(1);
  Host->RefreshBitmap();
  Changed = false;
  Preview = true;
}

void TOverlayPreview::OptionChanged() {
  Changed = true;
  if (FLive->isChecked()) Run();
}

void TOverlayPreview::LiveClick() {
  // The manual preview button is for manual previews, so it is off while live preview is on.
  FApercu->setEnabled(!FLive->isChecked() && FCanPreview());
  if (FLive->isChecked()) {
    if (Changed) Run();
    return;
  }
  TFilterHost* Host = FilterHost();
  if (!Preview || !Host || !Host->UneImage()) return;
  // Turning live preview off takes the preview off the image and marks it changed, so a later Run
  // or Finish applies it again.
  Host->RestaureBitmap();
  Host->RefreshBitmap();
  Changed = true;
  Preview = false;
}

void TOverlayPreview::Finish() {
  // An up-to-date preview stays as the result; otherwise the overlay is applied now.
  if (Changed) Run();
}

void TOverlayPreview::Cancel() {
  // AnnulerFiltre is told whether a preview is on the image.
  if (TFilterHost* Host = FilterHost(); Host && Host->UneImage()) Host->AnnulerFiltre(Preview);
  Preview = false;
}

// ---- The dialogs' parts ------------------------------------------------------------------

TPictureGroup MakePictureGroup(TMainDialogForm& Form, const QString& Title, const TPictureNames& Names,
                               bool WithNegatif) {
  auto* Group = new QGroupBox(Title, &Form);
  Group->setObjectName(QStringLiteral("GroupBox2"));
  auto* Grid = new QGridLayout(Group);
  const auto Button = [Group](const char* Name, auto Picture, const QString& Hint) {
    auto* B = new QToolButton(Group);
    B->setObjectName(QString::fromLatin1(Name));
    SetButtonPicture(B, Picture, Hint);
    return B;
  };
  TPictureGroup G{Group,
                  new TSpecialEdit(Group),
                  Button(Names.Browse, TGlyph::Open, QStringLiteral("Parcourir")),
                  new QLabel(Group),
                  Button("_BtnRotation", TGlyph::Rotate90h, QStringLiteral("Rotation 90° horaire")),
                  WithNegatif ? Button("_BtnNegatif", TButtonPicture::Negative, QStringLiteral("Négatif")) : nullptr};
  G.Edit->setObjectName(QString::fromLatin1(Names.Edit));
  G.Thumb->setObjectName(QString::fromLatin1(Names.Thumb));
  G.Edit->SetReadOnly(true);
  // Restored only while the file exists.
  SetControlTag(G.Edit, -772);
  G.Thumb->setFixedSize(Form.Rescale(120), Form.Rescale(90));
  Grid->addWidget(G.Edit, 0, 0);
  Grid->addWidget(G.Browse, 0, 1);
  // The thumbnail spans rows 1 and 2, beside the turn button and, when present, the negative
  // button.
  Grid->addWidget(G.Thumb, 1, 0, 2, 1);
  Grid->addWidget(G.BtnRotation, 1, 1, Qt::AlignTop);
  if (G.BtnNegatif) Grid->addWidget(G.BtnNegatif, 2, 1, Qt::AlignTop);
  return G;
}

TPreviewRow AddPreviewRow(TMainDialogForm& Form, QBoxLayout& Layout) {
  auto* Row = new QHBoxLayout;
  TPreviewRow P{new QCheckBox(TrText(TrId::GetTrLblDirectPreview, QStringLiteral("Aperçu direct")), &Form),
                new QPushButton(TrText(TrId::GetTrBtnPreview, QStringLiteral("Aperçu")), &Form)};
  P.CBPreview->setObjectName(QStringLiteral("CBPreview"));
  P.BApercu->setObjectName(QStringLiteral("BApercu"));
  Row->addWidget(P.CBPreview);
  Row->addWidget(P.BApercu);
  Layout.addLayout(Row);
  return P;
}
