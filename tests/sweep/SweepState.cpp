/*
 * Captures the main form's picture, selection, history and the program state around them as a
 * TSweepState, and reports how two such states differ as readable text. PictureOf copies each
 * layer field by field, with its bitmap and mask copied, then the selection and the undo list; Of
 * refreshes the menus first, then adds the document's settings, the pattern, the path, the mode on
 * the view, both clipboards, the clone and nozzle state, the tool and the Edit menu's items. Large
 * or opaque data is reduced to text and digests, so two states compare field by field with plain
 * equality. The diffs nest: LayersDiff inside PlaceDiff inside DocumentDiff, with HistoryDiff on
 * its own for the history and the menu items.
 */
#include "SweepState.h"

#include "app/ui/MainForm.h"
#include "document/Calque.h"
#include "document/MyImageLayered.h"
#include "document/Pattern.h"
#include "document/TxtData.h"
#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/Past.h"
#include "document/ui/SelectionControl.h"
#include "raster/TransformData.h"
#include "tools/ui/DeformControl.h"
#include "tools/ui/Outils.h"
#include "tools/ui/PathOverlay.h"
#include "tools/ui/StrokeTools.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStackedWidget>

#include <cstring>
#include <sstream>
#include <typeinfo>

namespace {

// Gives a fresh bitmap B's contents through Assign; held by shared_ptr, so copying a TSweepState
// copies only the pointer.
std::shared_ptr<TBitmap> CopyOf(const TBitmap& B) {
  auto C = std::make_shared<TBitmap>();
  C->Assign(B);
  return C;
}

// An Edit menu item as the user sees it: its caption, "(off)" when greyed.
QString ItemState(TMainForm& Form, const char* Name) {
  // Name must be an item the form knows: the action is dereferenced with no null check.
  const QAction* Item = Form.MenuItem(QString::fromLatin1(Name));
  return Item->text() + (Item->isEnabled() ? QString() : QStringLiteral(" (off)"));
}

std::string Text(const QString& S) { return S.toStdString(); }

// A bitmap's transparency settings.
QString TransparencyOf(const TBitmap& B) {
  // Flag, mode and colour joined by spaces, so a change in any one of the three changes the
  // string.
  return QStringLiteral("%1 %2 %3").arg(B.Transparent).arg(int(B.TransparentMode())).arg(B.TransparentColor());
}

// Each point as "x,y", separated by spaces; an empty list gives an empty string.
QString PointsText(const std::vector<TPoint>& Points) {
  QStringList L;
  for (const TPoint& P : Points) L << QStringLiteral("%1,%2").arg(P.X).arg(P.Y);
  return L.join(' ');
}

// A header with the two flags, then each vertex: its point, then each control handle with whether
// it was initialized.
QString VerticesText(const TPathVertexList& Vertices, bool Bezier, bool Closed) {
  QStringList L{QStringLiteral("bezier %1 closed %2:").arg(Bezier).arg(Closed)};
  for (const TPathVertexData& V : Vertices)
    L << QStringLiteral("%1,%2 %3,%4,%5 %6,%7,%8")
             .arg(V.PP.X)
             .arg(V.PP.Y)
             .arg(V.B1.X)
             .arg(V.B1.Y)
             .arg(V.B1Initialized)
             .arg(V.B2.X)
             .arg(V.B2.Y)
             .arg(V.B2Initialized);
  return L.join(' ');
}

// The mode on the view a gesture works in, and what it shows.
QString ModeText(TMainForm& Form) {
  // Each part after the mode number appears only when its object exists: the deform frame (with
  // its mode, corners and whether a vertex is being dragged), a pending transformation on the
  // current layer, and the path overlay.
  QString T = QStringLiteral("mode %1").arg(Form.VerticesMode);
  const auto Corners = [&T](const std::array<TPoint, 4>& C) {
    for (const TPoint& P : C) T += QStringLiteral(" %1,%2").arg(P.X).arg(P.Y);
  };
  if (const TDeformControl* Frame = Form.VerticesSel) {
    TDeformBoxArray C;
    Frame->GetVertices(C);
    T += QStringLiteral(", frame %1:").arg(int(Frame->DeformMode));
    Corners(C);
    if (Frame->DraggingVertices()) T += QStringLiteral(" dragged");
  }
  // UneImage is checked before Image is called, so a form with no picture just skips this part.
  if (const TLayerItem* Layer = Form.UneImage() ? Form.Image().CurrentLayer() : nullptr)
    if (const TTransformation* Pending = Layer->Transformation()) {
      TRectVertices C;
      Pending->GetVertices(C);
      T += QStringLiteral(", transformation:");
      Corners(C);
    }
  if (const TPathOverlay* P = Form.Path)
    T += QStringLiteral(", path mode %1, dragged %2").arg(int(P->PathMode())).arg(P->DraggedVertex());
  return T;
}

// A digest of Height rows of Bits bits each, Row(Y) their start: the pixels
// only, a row's padding and the unused bits of its last byte left out.
template <class TRow>
uint64_t RowsDigest(int Height, int64_t Bits, TRow Row) {
  // Bytes rounds the row's bits up to whole bytes. LastMask keeps only the high bits that hold
  // pixels, e.g. Bits = 12: Bytes = 2, 0xFF00 >> 4 = 0x0FF0, truncated to 0xF0, so the low four
  // bits of byte 1 are ignored; with Bits a multiple of 8 every bit counts.
  const int64_t Bytes = (Bits + 7) / 8;
  const uint8_t LastMask = Bits % 8 ? uint8_t(0xFF00 >> (Bits % 8)) : 0xFF;
  uint64_t H = 1469598103934665603ull; // FNV-1a
  for (int Y = 0; Y < Height; ++Y) {
    const uint8_t* P = Row(Y);
    // Bytes past Bytes - 1 (the row's padding) are never read, so two bitmaps with equal pixels
    // and different padding hash the same.
    for (int64_t I = 0; I < Bytes; ++I) H = (H ^ (I == Bytes - 1 ? P[I] & LastMask : P[I])) * 1099511628211ull;
  }
  return H;
}

QString DigestOf(const TBitmap& B) {
  // An empty bitmap gives "none" without reading its size or scan lines.
  if (B.Empty()) return QStringLiteral("none");
  return QStringLiteral("%1x%2 format %3 digest %4")
      .arg(B.Width())
      .arg(B.Height())
      .arg(int(B.PixelFormat()))
      .arg(RowsDigest(B.Height(), int64_t(B.Width()) * B.BitsPerPixel(), [&](int Y) { return B.ScanLine(Y); }), 0, 16);
}

// The system clipboard as the Qt side holds it, read where it lies (the
// image's shared data, never converted), and the program's side record.
QString ClipboardText() {
  // The Qt side names the mime data's class and formats. When the program holds its own clipboard
  // picture, that is digested in place of the Qt image, so no conversion to QImage happens; text
  // is reduced to its qHash.
  QString T;
  if (const QMimeData* D = QGuiApplication::clipboard()->mimeData()) {
    T = QStringLiteral("%1 formats %2").arg(QLatin1String(typeid(*D).name()), D->formats().join(','));
    if (const TBitmap* Own = OwnClipboardPicture()) {
      T += QStringLiteral(" own picture ") + DigestOf(*Own);
    } else if (D->hasImage()) {
      const QImage I = qvariant_cast<QImage>(D->imageData());
      T += QStringLiteral(" image %1x%2 format %3 digest %4")
               .arg(I.width())
               .arg(I.height())
               .arg(int(I.format()))
               .arg(RowsDigest(I.height(), int64_t(I.width()) * I.depth(), [&](int Y) { return I.constScanLine(Y); }),
                    0, 16);
    }
    if (D->hasText()) T += QStringLiteral(" text %1").arg(qHash(D->text()), 0, 16);
  } else {
    // With no mime data the Qt side reads "empty", but the program's side record below is still
    // appended.
    T = QStringLiteral("empty");
  }
  const TClipboardData& C = ClipboardData();
  // The program's side record is always read, whatever the Qt side holds: the mask's digest, the
  // transparent colour, the size, the three test samples, dpi, opacity, blend mode and copy
  // position.
  return T + QStringLiteral(" | mask %1 transparent %2 size %3x%4 samples %5 %6 %7 dpi %8 opacity %9 blend %10 at %11,%12")
                 .arg(DigestOf(C.MaskAlpha))
                 .arg(C.TransparentColor)
                 .arg(C.FWidth)
                 .arg(C.FHeight)
                 .arg(C.PixelsTest[0])
                 .arg(C.PixelsTest[1])
                 .arg(C.PixelsTest[2])
                 .arg(C.GetDPI())
                 .arg(C.Opacity())
                 .arg(C.BlendMode())
                 .arg(C.CopyPos().X)
                 .arg(C.CopyPos().Y);
}

QString ShapeClipboardText() {
  const TMainForm::TMemSel& C = TMainForm::ShapeClipboard();
  // A Flag of -1 marks a shape clipboard that holds nothing; every other value gives the full
  // description.
  if (C.Flag == -1) return QStringLiteral("empty");
  return QStringLiteral("shape %1 inverted %2 at %3,%4,%5,%6 points %7 flags %8 bounds %9,%10,%11,%12")
      .arg(C.Flag)
      .arg(C.Invert)
      .arg(C.SelBounds.Left)
      .arg(C.SelBounds.Top)
      .arg(C.SelBounds.Right)
      .arg(C.SelBounds.Bottom)
      .arg(PointsText(C.PointsData.Points))
      .arg(RowsDigest(1, int64_t(C.PointsData.Flags.size()) * 8, [&](int) { return C.PointsData.Flags.data(); }), 0,
           16)
      .arg(C.PointsData.Bounds.Left)
      .arg(C.PointsData.Bounds.Top)
      .arg(C.PointsData.Bounds.Right)
      .arg(C.PointsData.Bounds.Bottom);
}

// The command Repeat runs: its handler's type (each command's own), the
// item or button it is given, the item's extra condition.
QString RepeatTargetText(const TMainForm& Form) {
  // Event is a std::function: its target_type tells which handler Repeat would call. An empty one
  // reads "nothing", and a null Sender "(none)".
  const TMainForm::TLastFilter& L = Form.LastFilter();
  const QString Sender = L.Sender ? L.Sender->objectName() : QStringLiteral("(none)");
  return QStringLiteral("%1 from %2, condition %3")
      .arg(L.Event ? QLatin1String(L.Event.target_type().name()) : QLatin1String("nothing"), Sender)
      .arg(L.Flag);
}

// A layer of the open images by its bitmap, compared and never read.
QString LayerOf(const TBitmap* Bitmap) {
  // A negative index from FindLayerOfBitmap reads "none"; the bitmap pointer itself is never
  // dereferenced here.
  const int I = FindLayerOfBitmap(Bitmap);
  return I < 0 ? QStringLiteral("none") : QString::number(I);
}

// The clone tool's source and offset as the next stroke takes them (the
// source layer's position is read again at each press).
QString CloneText(TMainForm& Form) {
  const TStrokeTools::TCloneState& C = Form.StrokeTools()->CloneState();
  // The source view is told apart only by comparing its image pointer with the active window's:
  // none, the active one, or another.
  const QString View = !C.CloneSrcImage ? QStringLiteral("none")
                       : C.CloneSrcImage == Form.EnfantActif()->Image ? QStringLiteral("the active one")
                                                                       : QStringLiteral("another");
  // OffsetNotSet in X marks an offset that the next stroke has yet to set.
  const QString Offset = C.CloneOffset.X == TStrokeTools::OffsetNotSet
                             ? QStringLiteral("unset")
                             : QStringLiteral("%1,%2").arg(C.CloneOffset.X).arg(C.CloneOffset.Y);
  return QStringLiteral("source view %1 layer %2 point %3,%4, offset %5, last target layer %6")
      .arg(View, LayerOf(C.CloneSrcBitmap))
      .arg(C.CloneSrcPoint.X)
      .arg(C.CloneSrcPoint.Y)
      .arg(Offset, LayerOf(C.CloneLastTarget));
}

// A text layer's settings, field by field.
QString TextSettingsOf(const TTextData& T) {
  // Each field gets its own placeholder, so two settings that differ only in one field give
  // different strings; the two enums are cast to int.
  return QStringLiteral("font %1 %2 type %3 colour %4 align %5 style %6 spacing %7 %8 angle %9 antialias %10 "
                        "opacity %11 blur %12 invert %13 3d %14 brush %15 %16 | shadow %17 %18 %19 %20 %21 %22 %23 "
                        "| border %24 %25")
      .arg(T.TextFont)
      .arg(T.TextSize)
      .arg(T.FontType)
      .arg(T.TextColor)
      .arg(T.TextAlign)
      .arg(int(T.TextStyle))
      .arg(T.SpacingX)
      .arg(T.SpacingY)
      .arg(T.TextAngle)
      .arg(T.AntialiasFont)
      .arg(T.Opacity)
      .arg(T.Blur)
      .arg(T.Invert)
      .arg(T.Txt3D)
      .arg(T.UseBrush)
      .arg(T.Brush)
      .arg(T.Shadow)
      .arg(T.ShadowColor)
      .arg(T.ShadowDX)
      .arg(T.ShadowDY)
      .arg(T.ShadowOpacity)
      .arg(T.ShadowBlur)
      .arg(int(T.ShadowStyle))
      .arg(T.Border)
      .arg(T.BorderColor);
}

// "" when equal; else the first difference: format, size or first pixel.
std::string BitmapDiff(const TBitmap& A, const TBitmap& E) {
  // Checks run from coarse to fine: size and format, then the palette, then pixels. Only the first
  // difference found is told.
  std::ostringstream Out;
  if (A.Width() != E.Width() || A.Height() != E.Height() || A.PixelFormat() != E.PixelFormat()) {
    Out << A.Width() << "x" << A.Height() << " format " << int(A.PixelFormat()) << ", expected " << E.Width() << "x"
        << E.Height() << " format " << int(E.PixelFormat());
    return Out.str();
  }
  if (A.Palette() != E.Palette()) return "palette differs";
  // The pixels only: a row's padding, and the unused bits of its last
  // byte, hold whatever the buffer held.
  const int64_t Bits = int64_t(A.Width()) * A.BitsPerPixel();
  const int Bytes = int((Bits + 7) / 8);
  const uint8_t LastMask = Bits % 8 ? uint8_t(0xFF00 >> (Bits % 8)) : 0xFF;
  const auto Byte = [&](const TBitmap& B, int Y, int I) {
    return I == Bytes - 1 ? uint8_t(B.ScanLine(Y)[I] & LastMask) : B.ScanLine(Y)[I];
  };
  for (int Y = 0; Y < A.Height(); ++Y) {
    // A row equal byte for byte is skipped at once; only a row that differs is compared with the
    // last byte masked, so a difference in its unused bits alone is not reported.
    if (std::memcmp(A.ScanLine(Y), E.ScanLine(Y), size_t(Bytes)) == 0) continue;
    for (int I = 0; I < Bytes; ++I)
      if (Byte(A, Y, I) != Byte(E, Y, I)) {
        Out << "byte " << I << " of row " << Y << " is " << int(A.ScanLine(Y)[I]) << ", expected "
            << int(E.ScanLine(Y)[I]);
        return Out.str();
      }
  }
  return {};
}

// These let Field print TRect and TPoint values through an ostream.
std::ostream& operator<<(std::ostream& O, const TRect& R) {
  return O << "(" << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << ")";
}
std::ostream& operator<<(std::ostream& O, const TPoint& P) { return O << "(" << P.X << "," << P.Y << ")"; }

// Writes one indented line only when the values differ; T needs == and <<.
template <class T>
void Field(std::ostringstream& Out, const char* Name, const T& Actual, const T& Expected) {
  if (!(Actual == Expected)) Out << "  " << Name << ": " << Actual << ", expected " << Expected << "\n";
}

// QString values go through std::string so the template can stream them.
void Field(std::ostringstream& Out, const char* Name, const QString& Actual, const QString& Expected) {
  Field(Out, Name, Text(Actual), Text(Expected));
}

} // namespace

TSweepState TSweepState::PictureOf(TMainForm& Form) {
  TSweepState S;
  TMyImageLayered& Img = Form.Image();
  for (int I = 0; I < Img.Layers().Count(); ++I) {
    const TLayerItem& L = Img.Layers()[I];
    TSweepLayer C;
    C.Caption = L.Caption;
    C.Visible = L.Visible;
    C.Locked = L.Locked;
    C.BlendMode = L.BlendMode;
    C.LayerType = L.LayerType;
    C.Opacity = L.Opacity;
    C.Color = L.Color;
    C.Color2 = L.Color2;
    C.Pos = L.Pos;
    // Field by field: the records' padding holds whatever was there.
    const TAdjustLayerInfos& A = L.AdjustInfos;
    const TLayerShadowInfos& H = L.ShadowInfos;
    // Gamma is written with 17 significant digits so any change in the double shows in the text.
    C.Infos = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 | %8 %9 %10 %11 %12 %13 %14 %15")
                  .arg(A.Luminosity)
                  .arg(A.Reserved1)
                  .arg(A.Contrast)
                  .arg(A.Reserved2)
                  .arg(A.Saturation)
                  .arg(A.Hue)
                  .arg(A.Gamma, 0, 'g', 17)
                  .arg(H.DrawShadow)
                  .arg(H.Color)
                  .arg(H.DX)
                  .arg(H.DY)
                  .arg(H.Opacity)
                  .arg(H.Blur)
                  .arg(int(H.Style))
                  .arg(H.Reserved);
    // Only layers whose data is a TTextData get Text and TextSettings; the others keep them empty,
    // so a layer that gains or loses its text data shows as a difference.
    if (const auto* T = dynamic_cast<const TTextData*>(L.Data())) {
      C.Text = T->Lines;
      C.TextSettings = TextSettingsOf(*T);
    }
    // The bitmap's and the mask's transparency are joined with " | " so the two cannot be
    // confused.
    C.Transparency = TransparencyOf(L.Bitmap()) + QStringLiteral(" | ") + TransparencyOf(L.Mask());
    C.Bitmap = CopyOf(L.Bitmap());
    C.Mask = CopyOf(L.Mask());
    S.Layers.push_back(std::move(C));
  }
  // The current layer's index and the selection as shown: visible, inverted, shape, bitmap
  // rectangle and outline.
  S.Current = Img.LayerIndex();
  const TSelectionControl* Sel = Form.Sel();
  S.SelVisible = Sel->Visible();
  S.SelInvert = Sel->Invert();
  S.SelShape = Sel->Shape();
  S.SelRect = Sel->BmpSelRect();
  {
    TPointsDataEx Outline;
    Form.Sel()->ShapeManager().GetPoints(Outline, true);
    S.SelOutline = PointsText(Outline.Points);
  }
  // Captions and Ids are read in list order, and Cursor is the list's item index, so HistoryDiff
  // can tell the records and the present state apart.
  const TUndoList& List = Form.ListeUndo();
  for (int I = 0; I < List.Count(); ++I) {
    S.Captions << List.GetItem(I)->Caption;
    S.Ids.push_back(List.GetItem(I)->Id());
  }
  S.Cursor = List.ItemIndex();
  return S;
}

// Empty when there is no tool palette; otherwise the tool and the index of its options page.
QString TSweepState::ToolOf(TMainForm& Form) {
  const TOutilsForm* Tools = Form.Palette();
  return Tools ? QStringLiteral("%1, page %2").arg(Tools->Tool()).arg(Tools->NbkOptions()->currentIndex()) : QString();
}

TSweepState TSweepState::Of(TMainForm& Form) {
  // The menu states are refreshed first, so the Edit items' captions and enabled states read below
  // match the present document.
  Form.RefreshMenuStates();
  TSweepState S = PictureOf(Form);
  TMyImageLayered& Img = Form.Image();
  S.Resolution = Img.ResolutionX;
  S.ResolutionY = Img.ResolutionY;
  S.Comment = Img.Comment;
  S.BackColor = Img.BackColor;
  S.Colors = Img.ColorCount;
  S.SelMode = Form.EnfantActif()->Image->OriginCenter; // "Options > Mode": from a corner or the centre
  S.SelSmoothing = Form.SelLissage;
  S.SelAspectRatio = Form.Sel()->AspectRatio;
  S.Pattern = CopyOf(CurrentPattern().Bmp());
  S.PatternMask = CopyOf(CurrentPattern().Mask());
  // The edited path is written only while the path editor is open; a kept path is appended after
  // it with its image size.
  if (Form.Path) S.Path = QStringLiteral("edited ") + VerticesText(Form.Path->Vertices(), Form.Path->BezierMode(), Form.Path->Closed());
  if (const TMemPath* Kept = PathClipboard())
    S.Path += QStringLiteral(" kept %1x%2 ").arg(Kept->ImageWidth()).arg(Kept->ImageHeight()) +
              VerticesText(Kept->Vertices(), Kept->BezierMode(), Kept->Closed());
  S.Mode = ModeText(Form);
  S.ShapeClipboard = ShapeClipboardText();
  S.Clipboard = ClipboardText();
  S.Clone = CloneText(Form);
  // The nozzle's frame and index as the stroke tools hold them.
  const TStrokeTools::TNozzleCount Nozzle = Form.StrokeTools()->NozzleCount();
  S.Nozzle = QStringLiteral("frame %1 of nozzle %2").arg(Nozzle.NozzleFrame).arg(Nozzle.Nozzle);
  S.Tool = ToolOf(Form);
  S.Recycled = Form.ListeUndo().Recycled();
  S.Modified = Form.EnfantActif()->Modified();
  S.UndoItem = ItemState(Form, "MenuEditionUndo");
  S.RedoItem = ItemState(Form, "MenuEditionRedo");
  S.RepeatItem = ItemState(Form, "MenuEditionRepeter");
  S.FadeItem = ItemState(Form, "MenuAttenuer");
  S.RepeatTarget = RepeatTargetText(Form);
  return S;
}

// The layer counts are compared first; then only the layers both states have, index by index. A
// layer's header, naming the expected caption, is written only when one of its fields differed.
std::string TSweepState::LayersDiff(const TSweepState& E) const {
  std::ostringstream Out;
  Field(Out, "layers", Layers.size(), E.Layers.size());
  for (size_t I = 0; I < std::min(Layers.size(), E.Layers.size()); ++I) {
    const TSweepLayer &A = Layers[I], &X = E.Layers[I];
    std::ostringstream L;
    Field(L, "caption", A.Caption, X.Caption);
    Field(L, "visible", A.Visible, X.Visible);
    Field(L, "locked", A.Locked, X.Locked);
    Field(L, "blend mode", A.BlendMode, X.BlendMode);
    Field(L, "type", A.LayerType, X.LayerType);
    Field(L, "opacity", A.Opacity, X.Opacity);
    Field(L, "colour", A.Color, X.Color);
    Field(L, "colour 2", A.Color2, X.Color2);
    Field(L, "position", A.Pos, X.Pos);
    if (A.Infos != X.Infos)
      L << "  adjustment and shadow: " << A.Infos.toStdString() << ", expected " << X.Infos.toStdString() << "\n";
    // Text lines are joined with '|' so a moved line break shows as a difference.
    Field(L, "text", A.Text.join('|'), X.Text.join('|'));
    Field(L, "text settings", A.TextSettings, X.TextSettings);
    Field(L, "transparency", A.Transparency, X.Transparency);
    if (const std::string D = BitmapDiff(*A.Bitmap, *X.Bitmap); !D.empty()) L << "  pixels: " << D << "\n";
    if (const std::string D = BitmapDiff(*A.Mask, *X.Mask); !D.empty()) L << "  mask: " << D << "\n";
    if (!L.str().empty()) Out << "layer " << I << " \"" << Text(X.Caption) << "\":\n" << L.str();
  }
  return Out.str();
}

// Adds the current layer and the selection to the layers' differences.
std::string TSweepState::PlaceDiff(const TSweepState& E) const {
  std::ostringstream Out;
  Out << LayersDiff(E);
  Field(Out, "current layer", Current, E.Current);
  Field(Out, "selection shown", SelVisible, E.SelVisible);
  Field(Out, "selection inverted", SelInvert, E.SelInvert);
  Field(Out, "selection shape", SelShape, E.SelShape);
  Field(Out, "selection", SelRect, E.SelRect);
  Field(Out, "selection outline", SelOutline, E.SelOutline);
  return Out.str();
}

// Adds the document's settings and the program state around it to PlaceDiff's differences.
std::string TSweepState::DocumentDiff(const TSweepState& E) const {
  std::ostringstream Out;
  Out << PlaceDiff(E);
  Field(Out, "resolution", Resolution, E.Resolution);
  Field(Out, "vertical resolution", ResolutionY, E.ResolutionY);
  Field(Out, "comment", Comment, E.Comment);
  Field(Out, "back colour", BackColor, E.BackColor);
  Field(Out, "colour count", Colors, E.Colors);
  Field(Out, "selection mode", SelMode, E.SelMode);
  Field(Out, "selection smoothing", SelSmoothing, E.SelSmoothing);
  Field(Out, "selection proportions kept", SelAspectRatio, E.SelAspectRatio);
  if (const std::string D = BitmapDiff(*Pattern, *E.Pattern); !D.empty()) Out << "  pattern: " << D << "\n";
  if (const std::string D = BitmapDiff(*PatternMask, *E.PatternMask); !D.empty()) Out << "  pattern's mask: " << D << "\n";
  Field(Out, "path", Path, E.Path);
  Field(Out, "mode on the view", Mode, E.Mode);
  Field(Out, "shape clipboard", ShapeClipboard, E.ShapeClipboard);
  Field(Out, "clipboard", Clipboard, E.Clipboard);
  Field(Out, "clone", Clone, E.Clone);
  Field(Out, "nozzle", Nozzle, E.Nozzle);
  Field(Out, "tool", Tool, E.Tool);
  return Out.str();
}

// The records' Ids are compared only with CompareIds, so a history with the same captions but
// different records counts as a difference only then.
std::string TSweepState::HistoryDiff(const TSweepState& E, bool CompareIds) const {
  std::ostringstream Out;
  Field(Out, "history", Captions.join(" | "), E.Captions.join(" | "));
  if (CompareIds && Ids != E.Ids) Out << "  the history's records are others\n";
  Field(Out, "history cursor", Cursor, E.Cursor);
  Field(Out, "recycled", Recycled, E.Recycled);
  Field(Out, "modified", Modified, E.Modified);
  Field(Out, "Undo item", UndoItem, E.UndoItem);
  Field(Out, "Redo item", RedoItem, E.RedoItem);
  Field(Out, "Repeat item", RepeatItem, E.RepeatItem);
  Field(Out, "Fade item", FadeItem, E.FadeItem);
  Field(Out, "Repeat's command", RepeatTarget, E.RepeatTarget);
  return Out.str();
}
