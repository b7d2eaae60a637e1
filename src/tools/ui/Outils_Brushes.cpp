// The image-brush and nozzle pages of the tool palette: the owner-drawn
// lists, mirroring, the brush-file menu and the brush-outline cursor.
#include "tools/ui/Outils.h"

#include "document/Pattern.h"
#include "document/ui/CursorEx.h"
#include "i18n/LibLang.h"
#include "ui/DlgColors.h"
#include "ui/DrawUtils.h"
#include "ui/GlyphButtons.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/ToolbarImages.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Draws a list row: a frame of 2 in the row's background, the preview
// centred in a square of the row's height, the text after it.
class TPreviewDelegate : public QStyledItemDelegate {
public:
  // Preview yields the image for a row. It is called on every paint, so it reflects the current
  // brush or nozzle list. Each caller answers an empty image for a row past the list's count.
  TPreviewDelegate(QObject* Parent, std::function<QImage(int Row)> Preview)
      : QStyledItemDelegate(Parent), FPreview(std::move(Preview)) {}

  // The whole row is filled first. The preview and text are then laid out in a rect inset by 2, so
  // the fill shows as the frame. For example, with an inset height H of 36, a 20-pixel-wide
  // preview starts at left + (36 - 20) / 2 = left + 8. The text starts H + 4 pixels in.
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool Selected = Option.state & QStyle::State_Selected;
    P->fillRect(Option.rect, Selected ? ToQColor(StyleHighlightColor()) : Option.palette.color(QPalette::Base));
    const QRect R = Option.rect.adjusted(2, 2, -2, -2);
    const QImage Image = FPreview(Index.row());
    const int H = R.height();
    P->drawImage(R.left() + (H - Image.width()) / 2, R.top() + (H - Image.height()) / 2, Image);
    P->setPen(Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
    P->drawText(QRect(R.left() + H + 4, R.top(), R.width() - H - 4, H), Qt::AlignVCenter | Qt::AlignLeft,
                Index.data().toString());
  }
  // The height is fixed at BrushListRowHeight whatever the text, so every row gives the preview
  // the same square. Only the width comes from the base delegate.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), BrushListRowHeight);
  }

private:
  // FPreview holds the row-to-image callback set at construction.
  std::function<QImage(int Row)> FPreview;
};

// copy() gives an image that owns its pixels, so the result stays valid after the local Bitmap is
// destroyed at return.
QImage GreyImage(const TBmp8& Grey) {
  TBitmap Bitmap;
  Grey.AssignTo(Bitmap);
  return Bitmap.QImageView().copy();
}

// The list never takes the focus. Its minimum height is the row height plus 4, which fits the
// delegate's frame of 2 on each side. The page's layout must be a QVBoxLayout, because the
// static_cast does not check it.
QComboBox* NewList(QWidget* Page, const char* Name) {
  auto* List = new QComboBox(Page);
  List->setObjectName(QString::fromLatin1(Name));
  List->setFocusPolicy(Qt::NoFocus);
  List->setMinimumHeight(BrushListRowHeight + 4);
  static_cast<QVBoxLayout*>(Page->layout())->addWidget(List);
  return List;
}

// Bar must already have a layout. The button is appended to it in creation order.
QToolButton* NewBarButton(QWidget* Bar, const char* Name, TGlyph Glyph, const QString& Caption) {
  auto* Button = new QToolButton(Bar);
  Button->setObjectName(QString::fromLatin1(Name));
  SetButtonPicture(Button, Glyph, Caption);
  Button->setAutoRaise(true);
  Button->setFocusPolicy(Qt::NoFocus);
  Bar->layout()->addWidget(Button);
  return Button;
}

// The size a list entry's text gives, 3 when it is not a number.
int EntrySize(const QString& Text) {
  // toInt succeeds only when the whole text is a number: "25" gives 25, while "Soft" or an empty
  // text gives 3.
  bool Ok = false;
  const int Size = Text.toInt(&Ok);
  return Ok ? Size : 3;
}

} // namespace

// Builds the image-brush page (pgDessin2) and the nozzle page (PgNoz). The lambdas read FTBSymHorz
// and FTBSymVert, which are created further down; this works because they run only when the user
// picks a list entry.
void TOutilsForm::CreateListPages() {
  QWidget* Page = NewPage(pgDessin2);
  FCBBrush = NewList(Page, "CBBrush");
  FCBBrush->setItemDelegate(new TPreviewDelegate(FCBBrush, [this](int Row) {
    return Row < FBrushes.Count() ? GreyImage(FBrushes.Item(Row).Preview) : QImage();
  }));
  // Picking a brush ends any Shift line continuation and sets both mirror buttons' tags back to 0.
  // The cursor then follows the new brush's size.
  connect(FCBBrush, &QComboBox::activated, this, [this](int Index) {
    FBrushes.ItemIndex = Index;
    CanDrawBrushLine = false;
    FTBSymHorz->setProperty("Tag", 0);
    FTBSymVert->setProperty("Tag", 0);
    MajCureseurExData();
  });
  auto* Bar = new QWidget(Page);
  Bar->setObjectName(QStringLiteral("ToolBarBrush"));
  Bar->setLayout(new QHBoxLayout);
  Bar->layout()->setContentsMargins(0, 0, 0, 0);
  // The pictures of the matching Image menu items, whose captions become
  // the hints.
  FTBSymHorz = NewBarButton(Bar, "TBSymHorz", TGlyph::FlipVert, QStringLiteral("Symétrie verticale"));
  FTBSymVert = NewBarButton(Bar, "TBSymVert", TGlyph::FlipHorz, QStringLiteral("Symétrie horizontale"));
  QToolButton* Open = NewBarButton(Bar, "TBBrushOpen", TGlyph::Open, QStringLiteral("Ouvrir"));
  connect(FTBSymHorz, &QToolButton::clicked, this, [this] { TBSymClick(true); });
  connect(FTBSymVert, &QToolButton::clicked, this, [this] { TBSymClick(false); });
  // The popup point is in Bar's coordinates. Docked left (alignment 1), it is the left of the
  // horizontal-mirror button. Otherwise it is the open button's right edge. In both cases it sits
  // at the open button's bottom.
  connect(Open, &QToolButton::clicked, this, [this, Open] {
    // Below the open button, at the left of the mirror buttons when the
    // palette is docked on the left.
    const QPoint Local = GetAlignment() == 1 ? QPoint(FTBSymHorz->x(), Open->y() + Open->height())
                                             : QPoint(Open->x() + Open->width(), Open->y() + Open->height());
    BrushFileMenu()->popup(Open->parentWidget()->mapToGlobal(Local));
  });
  static_cast<QVBoxLayout*>(Page->layout())->addWidget(Bar);
  // Both scale spins share the preset menu found by name. It must already exist when this page is
  // made.
  QMenu* PopTaille = findChild<QMenu*>(QStringLiteral("PopTaille"));
  AddSpin(Page, "SEBrushTaille", QStringLiteral("Echelle (%)"), 10, 200, 100, PopTaille)->OnChange =
      [this](QObject*) { MajCureseurExData(); };
  AddSlider(Page, "TBDessin2", QStringLiteral("Pression"), 1, 10, 10);
  // AddSlider names a slider's caption "Lbl" plus the slider's name. It is renamed here, so this
  // lookup must come straight after the slider is made.
  Control<QWidget>("LblTBDessin2")->setObjectName(QStringLiteral("Label21"));
  AddSlider(Page, "TBBrushStep", QStringLiteral("Pas"), 0, 10, 1);
  Control<QWidget>("LblTBBrushStep")->setObjectName(QStringLiteral("Label22"));
  AddCheck(Page, "CBFade", QStringLiteral("Atténuer"), false);
  AddUnderlinedLabel(Page, "LblBrushMode");

  Page = NewPage(PgNoz);
  FCBNozzle = NewList(Page, "CBNozzle");
  FCBNozzle->setItemDelegate(new TPreviewDelegate(FCBNozzle, [this](int Row) {
    return Row < FNozzles.Count() ? FNozzles.Item(Row).Preview.QImageView().copy() : QImage();
  }));
  // A newly picked nozzle starts again at scale 100 and step 5, the same defaults its controls are
  // created with.
  connect(FCBNozzle, &QComboBox::activated, this, [this](int Index) {
    FNozzles.ItemIndex = Index;
    Control<TSpinEdit2>("SENozTaille")->SetValue2(100);
    Control<TTrackBar>("TBNozStep")->SetPosition(5);
    MajCureseurExData();
  });
  AddSpin(Page, "SENozTaille", QStringLiteral("Echelle (%)"), 10, 200, 100, PopTaille)->OnChange =
      [this](QObject*) { MajCureseurExData(); };
  AddSlider(Page, "TBNozzle", QStringLiteral("Pression"), 1, 10, 10);
  AddSlider(Page, "TBNozStep", QStringLiteral("Pas"), 0, 10, 5);
}

// An empty Name is what the menu's reset item passes.
void TOutilsForm::LoadBrushSet(const QString& Name) {
  LoadBrushList([this, Name] { FBrushes.LoadBrushSet(FServices.BrushDir(), Name); });
}

// Load runs before the list is refilled, so the entries and selection mirror the loaded list. An
// ItemIndex of -1 leaves no entry selected.
void TOutilsForm::LoadBrushList(const std::function<void()>& Load) {
  Load();
  FCBBrush->clear();
  for (int I = 0; I < FBrushes.Count(); ++I) FCBBrush->addItem(FBrushes.Text(I));
  FCBBrush->setCurrentIndex(FBrushes.ItemIndex);
  MajCureseurExData();
}

// When the folder yields no nozzle, ItemIndex keeps its value and nothing is added.
void TOutilsForm::LoadNozzles() {
  FNozzles.LoadNozzleFolder(FServices.NozzleDir());
  if (FNozzles.Count() > 0) FNozzles.ItemIndex = 0;
  for (int I = 0; I < FNozzles.Count(); ++I) FCBNozzle->addItem(FNozzles.Text(I));
  FCBNozzle->setCurrentIndex(FNozzles.ItemIndex);
}

// The tag flips between 0 and 1 on each click. The list is repainted so the mirrored preview
// shows, and the Shift line continuation ends.
void TOutilsForm::TBSymClick(bool Horizontal) {
  QToolButton* Button = Horizontal ? FTBSymHorz : FTBSymVert;
  Button->setProperty("Tag", 1 - Button->property("Tag").toInt());
  FBrushes.MirrorSelected(Horizontal);
  CanDrawBrushLine = false;
  FCBBrush->update();
}

// The menu is made once. Its file items are rebuilt on every call, so files added to or removed
// from the brushes folder show the next time it opens.
QMenu* TOutilsForm::BrushFileMenu() {
  if (!FPopBrushFile) {
    FPopBrushFile = new QMenu(this);
    QAction* PopBrushReset =
        FPopBrushFile->addAction(Tr(TrId::GetTrBtnReset), this, [this] { LoadBrushSet(QString()); });
    PopBrushReset->setObjectName(QStringLiteral("PopBrushReset"));
    FPopBrushFile->addSeparator();
  }
  // The reset item and its separator stay; the file items are made anew.
  const QList<QAction*> Items = FPopBrushFile->actions();
  // Entries 0 and 1 are the reset item and its separator.
  for (qsizetype I = 2; I < Items.size(); ++I) {
    FPopBrushFile->removeAction(Items[I]);
    delete Items[I];
  }
  for (const QString& Name : BrushFileNames(FServices.BrushDir())) {
    QAction* Item = FPopBrushFile->addAction(Name, this, [this, Name] {
      LoadBrushList([this, Name] { FBrushes.LoadBrushes(FServices.BrushDir(), Name, true); });
    });
    Item->setCheckable(true);
    // Only the item of the file currently loaded is ticked.
    Item->setChecked(Name == FBrushes.CurrentFile);
  }
  return FPopBrushFile;
}

// Height is set only by the pattern branch. Every other shape is made square at the end. Tools
// with no branch (selection, pipette, wand, fill, hand, layer) keep a default TCursorExData.
void TOutilsForm::MajCureseurExData() {
  TCursorExData Shape;
  const auto Radius = [this](const char* Name) { return Control<TSpinEdit2>(Name)->Value(); };
  const auto Set = [&Shape](TCursorExStyle Style, int Width) {
    Shape.Style = Style;
    Shape.Width = Width;
  };
  const TToolId Id = Tool();
  if (Id == 5) {
    // A radius of 10 gives a circle 19 wide. Drop, finger, retouch and art use the same 2r - 1.
    Set(csCircle, 2 * Radius("SERAero") - 1);
  } else if (Id == 10 && Control<QCheckBox>("CBTamponMotif")->isChecked() &&
             Control<QCheckBox>("CBTamponFixe")->isChecked() && !CurrentPattern().BmpEmpty()) {
    Set(csRectangle, CurrentPattern().Bmp().Width());
    Shape.Height = CurrentPattern().Bmp().Height();
  } else if (Id == 10) {
    // A radius of 10 gives a 21-wide square when "CBTamponPrecis" is ticked, else a 19-wide
    // circle.
    Set(Control<QCheckBox>("CBTamponPrecis")->isChecked() ? csRectangle : csCircle,
        2 * Radius("SERTampon") + (Control<QCheckBox>("CBTamponPrecis")->isChecked() ? 1 : -1));
  } else if (Id == 15) {
    Set(csCircle, 2 * Radius("SERDeform") - 5);
  } else if (Id == 8 || Id == 9 || Id == 14 || Id == 16) {
    Set(csCircle, 2 * Radius(Id == 8 ? "SERGoutte" : Id == 9 ? "SERDoigt" : Id == 14 ? "SERRetouche" : "SERArt") - 1);
  } else if (Id == 17) {
    const int Size = FNozzles.ItemIndex >= 0 ? EntrySize(FNozzles.Text(FNozzles.ItemIndex)) : 3;
    // The entry's text times the scale, rounded up. An entry "25" at 150 % gives ceil(37.5) = 38.
    Set(csRectangle, int(std::ceil(Radius("SENozTaille") * Size / 100.0)));
  } else if (Id == 3) {
    // Line style indexes 0 and 1 give a square cursor, the others a circle. The width is the line
    // width itself, not doubled.
    Set(Control<QComboBox>("CBLineStyle")->currentIndex() < 2 ? csRectangle : csCircle, Radius("SELineWidth"));
  } else if (Id == 7 || (Id == 12 && GommePageIndex == 1)) {
    const int Size = FBrushes.ItemIndex >= 0 ? EntrySize(FBrushes.Text(FBrushes.ItemIndex)) : 3;
    Set(csRectangle, int(std::ceil(Radius("SEBrushTaille") * Size / 100.0)));
  } else if (Id == 6 || Id == 12) {
    // The computed brushes by button: round, soft round, square, slash,
    // backslash, triangle; the glyph brushes by their tag.
    int Button = 0;
    // When several buttons are checked, the last one wins. When none is, button 0 is used.
    for (int I = 0; I < FBrushButtons.size(); ++I)
      if (FBrushButtons[I]->isChecked()) Button = I;
    static const TCursorExStyle Computed[6] = {csCircle, csCircle, csRectangle, csOblicLine1, csOblicLine2,
                                               csTriangle};
    const int Tag = FBrushButtons[Button]->property("Tag").toInt();
    // The first six buttons use the table with width 2r + 1, so a radius of 5 gives 11. A later
    // button's tag packs style times 100 plus width: 307 gives style 3, width 7.
    if (Button < 6)
      Set(Computed[Button], 2 * Radius("SERBrush") + 1);
    else
      Set(TCursorExStyle(Tag / 100), Tag % 100);
  }
  if (Shape.Height == 0) Shape.Height = Shape.Width;
  CursorExData = Shape;
}
