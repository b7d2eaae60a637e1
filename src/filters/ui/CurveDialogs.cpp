/*
 * Holds the shared parts of the curve dialogs. PrepareCurvePath sets up the overlay.
 * CurveVertexRule answers the overlay's change requests, clamping a moved anchor in place through
 * the X and Y references. TCurveButtons builds eight tool buttons in a three-column grid, mirrors
 * the path's mode and segment kind on them, and turns mode clicks into path modes.
 * CurveDialogTitle and AskCurveFile name the curve file in the title and pick it in the host's
 * data folder.
 */
#include "filters/ui/CurveDialogs.h"

#include "files/ui/BmpOE2.h"
#include "filters/FilterHost.h"
#include "ui/ToolbarImages.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

// The program's cursors for dragging, adding and deleting vertices.
constexpr int DragCursorIndex = 13;
constexpr int AddCursorIndex = 23;
constexpr int DelCursorIndex = 24;

// Vertices keep this many pixels from their neighbours.
constexpr int MinVertexGap = 12;

} // namespace

void PrepareCurvePath(TPathOverlay& Path) {
  Path.DragCursor = DragCursorIndex;
  Path.AddCursor = AddCursorIndex;
  Path.DelCursor = DelCursorIndex;
  // Bezier mode matches SBBezier, which Create checks at the start.
  Path.SetBezierMode(true);
  Path.SetClosed(false);
}

bool CurveVertexRule(const TPathOverlay& Path, TPathChangeInfo Info, int Index, int& X, int& Y, int Data,
                     bool Horizontal, int MinVertices, int MaxVertices, bool EndsFixed) {
  const int N = Path.PointsCount();
  // At reads the anchor's coordinate along the curve's axis.
  const auto At = [&](int I) { return Horizontal ? Path.AnchorPoint(I).X : Path.AnchorPoint(I).Y; };
  const bool Inner = Index > 0 && Index < N - 1;
  switch (Info) {
  case piAdd:
  case piAltern:
  case piReset:
    return false;
  case piInsert: {
    // Insertions come in client pixels.
    const TPoint P = Path.ClientToBmp(TPoint{X, Y});
    const int Pos = Horizontal ? P.X : P.Y;
    // The new vertex goes between Index - 1 and Index. With neighbours at 0 and 128, positions
    // from 12 to 116 are accepted, and 5 or 120 are refused.
    return N < MaxVertices && Index > 0 && Index < N && Pos >= At(Index - 1) + MinVertexGap &&
           Pos <= At(Index) - MinVertexGap;
  }
  case piDelete:
    // With MinVertices 2, a three-vertex curve may lose its middle vertex; a two-vertex curve
    // loses nothing.
    return N > MinVertices && Inner;
  case piSelect:
    return !EndsFixed || Inner;
  case piMove:
    // Only Data 0 is clamped. With neighbours at 64 and 192, a move to 50 becomes 76 and a move to
    // 200 becomes 180. The min is applied last, so it wins when the neighbours are closer than 24.
    if (Data == 0) {
      int& Pos = Horizontal ? X : Y;
      if (Index > 0) Pos = std::max(Pos, At(Index - 1) + MinVertexGap);
      if (Index < N - 1) Pos = std::min(Pos, At(Index + 1) - MinVertexGap);
    }
    return true;
  default:
    return true;
  }
}

int TCurveButtons::Create(QWidget* Parent, int Left, int Top, int Side, int Gap,
                          const std::function<QString(const QString& ItemName)>& MenuTitle,
                          const std::function<void(QToolButton*)>& Click) {
  // When the menu has no title for the item, the built-in French text is used.
  const auto Hint = [&](const char* Item, const char16_t* French) {
    const QString T = MenuTitle(QString::fromLatin1(Item));
    return T.isEmpty() ? QString::fromUtf16(French) : T;
  };
  int Count = 0;
  const auto New = [&](const QString& Text, TGlyph Glyph, bool Checkable) {
    auto* B = new QToolButton(Parent);
    B->setToolTip(Text);
    // The icon is the button side less 6 pixels, never under 8: a 26-pixel button gets a 20-pixel
    // icon.
    B->setIcon(QIcon(QPixmap::fromImage(GlyphImage(Glyph, std::max(Side - 6, 8)))));
    B->setIconSize(QSize(std::max(Side - 6, 8), std::max(Side - 6, 8)));
    B->setCheckable(Checkable);
    // Count % 3 gives the column and Count / 3 the row. The eighth button, SBSave, lands in row 2,
    // column 1.
    B->setGeometry(Left + Count % 3 * (Side + Gap), Top + Count / 3 * (Side + Gap), Side, Side);
    ++Count;
    // Click is copied into the connection, because the reference passed in does not outlive
    // Create.
    QObject::connect(B, &QToolButton::clicked, Parent, [Click, B] { Click(B); });
    return B;
  };
  SBMove = New(QStringLiteral("Modifier"), TGlyph::PathMove, true);
  SBAdd = New(QStringLiteral("Ajouter"), TGlyph::PathAdd, true);
  SBDel = New(QStringLiteral("Supprimer"), TGlyph::PathDelete, true);
  SBBezier = New(Hint("MenuFiltreLisser", u"Lisser"), TGlyph::PathBezier, true);
  SBLine = New(Hint("MenuFiltrePlusNet", u"Plus net"), TGlyph::PathLine, true);
  SBReset = New(TrText(TrId::GetTrBtnReset, u"Réinitialiser"), TGlyph::PathReset, false);
  SBOpen = New(Hint("MenuFichierOuvrir", u"Ouvrir"), TGlyph::Open, false);
  SBSave = New(Hint("MenuFichierEnregistrerSous", u"Enregistrer sous"), TGlyph::Save, false);
  // QButtonGroup is exclusive by default, so checking one mode or segment button unchecks the
  // others in its group.
  for (const auto& Group : {std::initializer_list<QToolButton*>{SBMove, SBAdd, SBDel}, {SBBezier, SBLine}}) {
    auto* G = new QButtonGroup(Parent);
    for (QToolButton* B : Group) G->addButton(B);
  }
  SBMove->setChecked(true);
  SBBezier->setChecked(true);
  // With Top 8, Side 26 and Gap 4, this is 8 + 2 × 30 + 26 = 94.
  return SBSave->y() + Side;
}

void TCurveButtons::UpdateCurveButtons(const TPathOverlay& Path) const {
  const TPathMode Mode = Path.PathMode();
  (Mode == pmAdd ? SBAdd : (Mode == pmDelete ? SBDel : SBMove))->setChecked(true);
  (Path.BezierMode() ? SBBezier : SBLine)->setChecked(true);
}

bool TCurveButtons::SetMode(TPathOverlay& Path, QToolButton* Button) const {
  if (Button != SBAdd && Button != SBDel && Button != SBMove) return false;
  Path.SetPathMode(Button == SBAdd ? pmAdd : (Button == SBDel ? pmDelete : pmEdit));
  return true;
}

QString CurveDialogTitle(const QString& Caption, const QString& FileName, bool Changed) {
  if (FileName.isEmpty()) return Caption;
  // completeBaseName drops only the last suffix. "C:/d/skin.tone.lmc", changed, gives "Curves -
  // skin.tone(*)".
  return Caption + QStringLiteral(" - ") + QFileInfo(FileName).completeBaseName() +
         (Changed ? QStringLiteral("(*)") : QString());
}

QString AskCurveFile(bool Save, const QString& Extension, const QString& Caption) {
  // The filter reads, for example, "Curves (*.lmc)".
  const QString Type = Caption + QStringLiteral(" (*") + Extension + QLatin1Char(')');
  const TFilterHost* Host = FilterHost();
  // Without a host, the folder is empty.
  const QString Folder = Host ? Host->DataDir() : QString();
  return Save ? SaveFileDialogExt(Extension, Type, Folder, Caption)
              : OpenFileDialogExt(Extension, Type, Folder, Caption);
}
