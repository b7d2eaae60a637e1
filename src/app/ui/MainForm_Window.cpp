// The window menu's commands of the main window, and the lock that keeps
// the image a dialog works on active.
#include "app/ui/MainForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

void TMainForm::KeepDialogImageActive(QMdiSubWindow* Activated) {
  // Whatever reached the area (a key, a click): while a dialog works on an
  // image, the windows it disabled give the activation back to that image.
  TNewImgForm* Locked = EnfantActif();
  if (!FDialogueForm || !Activated || Activated->isEnabled() || !Locked || Activated == Locked) return;
  FMdiArea->setActiveSubWindow(Locked);
}

void TMainForm::VerifierTailleFenetres() {
  if (!UneImage()) return;
  FMdiArea->setUpdatesEnabled(false);
  ResizeImageWindows();
  FMdiArea->setUpdatesEnabled(true);
  AfficherInfos();
}

void TMainForm::MenuFenetreCascadeClick() {
  if (!ActionPossible(nullptr)) return;
  // Each window is sized to its image again in its cascade place, and
  // follows the zoom from now on.
  FMdiArea->setUpdatesEnabled(false);
  for (TNewImgForm* W : ImageWindows())
    if (!W->isMinimized()) W->showNormal();
  CascadeImageWindows();
  LockImageWindowRects(false);
  FMdiArea->setUpdatesEnabled(true);
  RestaureZoom();
  AfficherInfos();
}

namespace {

// The windows that are not minimised share the area: one row each (Rows) or
// one column each, in list order.
void TileNormalWindows(QMdiArea& Area, bool Rows) {
  std::vector<TNewImgForm*> Windows;
  for (TNewImgForm* W : ImageWindows())
    if (!W->isMinimized()) Windows.push_back(W);
  if (Windows.empty()) return;
  const QRect R = Area.viewport()->rect();
  const int N = static_cast<int>(Windows.size());
  for (int I = 0; I < N; ++I) {
    Windows[I]->showNormal();
    if (Rows)
      Windows[I]->setGeometry(0, R.height() * I / N, R.width(), R.height() * (I + 1) / N - R.height() * I / N);
    else
      Windows[I]->setGeometry(R.width() * I / N, 0, R.width() * (I + 1) / N - R.width() * I / N, R.height());
  }
}

// The tiled windows keep their rectangles when the zoom changes, until
// Control is held during a zoom.
void TileWindows(TMainForm& Form, bool Rows) {
  QMdiArea& Area = *Form.MdiArea();
  Area.setUpdatesEnabled(false);
  TileNormalWindows(Area, Rows);
  TileImageWindows();
  LockImageWindowRects(true);
  Area.setUpdatesEnabled(true);
  Form.RestaureZoom();
  Form.AfficherInfos();
}

} // namespace

void TMainForm::MenuFenetreMosaiqueHClick() {
  if (ActionPossible(nullptr)) TileWindows(*this, true);
}

void TMainForm::MenuFenetreMosaiqueVClick() {
  if (ActionPossible(nullptr)) TileWindows(*this, false);
}

void TMainForm::MenuFenetreReduireClick() {
  if (!ActionPossible(nullptr)) return;
  const std::vector<TNewImgForm*> Windows = ImageWindows();
  for (auto It = Windows.rbegin(); It != Windows.rend(); ++It) (*It)->showMinimized();
}

void TMainForm::MenuFenetreRestaureClick() {
  if (!ActionPossible(nullptr)) return;
  const std::vector<TNewImgForm*> Windows = ImageWindows();
  for (TNewImgForm* W : Windows) W->showNormal();
}
