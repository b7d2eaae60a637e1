/*
 * Turns the layer transform dialog's sliders into an affine transformation attached to the current
 * layer, and draws the layer's transformed corners as an XOR outline over the view. FormShow takes
 * the layer's rectangle and hooks the view's painting. Each Apply rebuilds the transformation and
 * refreshes. Ok hands the corners to the host's Accept; any other hide cancels.
 */
#include "dialogs/ui/RotSelForm.h"

#include "dialogs/ui/DialogParts.h"
#include "document/MyGraphic.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/MyImage.h"
#include "platform/ActionBracket.h"

#include <QPushButton>

namespace {

// The outline's colour, drawn in XOR so that a second drawing removes it.
constexpr TColor OutlineColor = 0xFFD8CE;

} // namespace

TRotSelForm::TRotSelForm(QWidget* Parent) : TTransformSlidersForm(Parent) {
  setObjectName(QStringLiteral("RotSelForm"));
  setWindowTitle(DialogTitle("MenuCalqueTransform", QStringLiteral("Transformation")));
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

void TRotSelForm::TakeLayerRect() {
  TLayerItem* Layer = Host ? Host->CurrentLayer() : nullptr;
  if (!Layer) return;
  const TBitmap& B = Layer->Bitmap();
  // A layer at (10,20) of 100×50 gives SelRect (10,20,110,70), and its corners (10,20), (109,20),
  // (109,69) and (10,69).
  SelRect = {Layer->Pos.X, Layer->Pos.Y, Layer->Pos.X + B.Width(), Layer->Pos.Y + B.Height()};
  Points = {TPoint{SelRect.Left, SelRect.Top}, TPoint{SelRect.Right - 1, SelRect.Top},
            TPoint{SelRect.Right - 1, SelRect.Bottom - 1}, TPoint{SelRect.Left, SelRect.Bottom - 1}};
}

void TRotSelForm::Build() {
  TLayerItem* Layer = Host ? Host->CurrentLayer() : nullptr;
  if (!Layer) return;
  const TBitmap& B = Layer->Bitmap();
  // An existing affine transformation is reused; otherwise a new one, with the whole bitmap as its
  // source, is given to the layer.
  auto* T = dynamic_cast<TAffineTransformation*>(Layer->Transformation());
  if (!T) {
    auto New = std::make_unique<TAffineTransformation>();
    New->SetSrcRect({0, 0, B.Width(), B.Height()});
    T = New.get();
    Layer->SetTransformation(std::move(New));
  }
  BuildLayerTransformation(*T, B.Width(), B.Height(), SelRect, Sliders());
  // Points are read back from the transformation, so the outline follows the sliders.
  T->GetVertices(Points);
}

void TRotSelForm::FirstTransform() {
  SetNeutral();
  TakeLayerRect();
  Build();
  if (Host) Host->Refresh();
}

void TRotSelForm::FormShow() {
  SetNeutral();
  TakeLayerRect();
  TMyImageLayeredView* View = Host ? Host->View() : nullptr;
  if (!View) return;
  // The hook is taken away again in BOkClick and FormHide.
  View->OnPaint = [this](QObject*, TCanvas& Canvas) { DrawOutline(Canvas); };
  View->SetSelectionMode(TSelMode::smNone);
  Host->Start();
  Host->Refresh();
}

void TRotSelForm::Apply() {
  if (!Host) return;
  const TActionBracket Busy(*Host);
  Build();
  Host->Refresh();
  // Changed is reset only after the rebuilt transformation is shown.
  Changed = false;
}

void TRotSelForm::DrawOutline(TCanvas& Canvas) {
  const TMyImageLayeredView* View = Host ? Host->View() : nullptr;
  if (!View) return;
  const TRectVertices C =
      OutlineOnScreen(Points, View->Zoom(), [View](TPoint P) { return View->BmpToClient(P); });
  const TPen Saved = Canvas.Pen;
  Canvas.IntersectClipRect(View->ImgRect());
  // With an XOR pen, drawing the same outline twice removes it. The saved pen is put back
  // afterwards.
  Canvas.Pen = TPen{OutlineColor, 1, TPenStyle::psSolid, TPenMode::pmXor};
  const TPoint Line[5] = {C[0], C[1], C[2], C[3], C[0]};
  Canvas.Polyline(Line);
  Canvas.Pen = Saved;
}

void TRotSelForm::BOkClick() {
  CloseOk();
  TMyImageLayeredView* View = Host ? Host->View() : nullptr;
  // The paint hook is removed before Accept, so the outline is not drawn over the accepted result.
  if (View) View->OnPaint = nullptr;
  if (Host) Host->Accept(Points);
}

void TRotSelForm::FormHide() {
  TMyImageLayeredView* View = Host ? Host->View() : nullptr;
  if (View) View->OnPaint = nullptr;
  // Cancel runs only when the dialog did not close with Ok.
  if (!DialogOk && Host) Host->Cancel();
}
