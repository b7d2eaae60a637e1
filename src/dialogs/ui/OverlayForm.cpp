/*
 * Implements the shared overlay dialog. The picture group's buttons and thumbnail all load or
 * transform Picture, each change redraws the thumbnail and tells Previewer, and MajBoutons enables
 * the controls by whether a picture is held. BuildButtons creates Previewer, so it must run before
 * any load, show or picture change. Ok confirms the file and transformations into FConfirmed and
 * registers Repeat; any other close takes the preview back and restores them.
 */
#include "dialogs/ui/OverlayForm.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/ImageDialogHost.h"
#include "filters/FilterHost.h"
#include "ui/SpecialEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A left click on a plain control (the thumbnail) runs Click; the right
// button stays the context menu's.
class TLeftClick final : public QObject {
public:
  // Parented to Control, the filter is deleted with it.
  TLeftClick(QWidget* Control, std::function<void()> Click) : QObject(Control), FClick(std::move(Click)) {
    Control->installEventFilter(this);
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::MouseButtonRelease) return false;
    const auto* Mouse = static_cast<QMouseEvent*>(Event);
    // Only a left release inside the control counts, so moving off before releasing cancels the
    // click; the consumed event goes no further.
    if (Mouse->button() != Qt::LeftButton ||
        !static_cast<QWidget*>(Watched)->rect().contains(Mouse->position().toPoint()))
      return false;
    FClick();
    return true;
  }

private:
  std::function<void()> FClick;
};

} // namespace

TOverlayForm::TOverlayForm(QWidget* Parent, TOverlayPicture::TKind Kind, const char* TitleItem, int UndoKind,
                           TOverlayFolder Folder)
    : TPipetteForm(Parent), Picture(Kind), Main(new QVBoxLayout(this)), FTitleItem(TitleItem), FUndoKind(UndoKind),
      FFolder(Folder) {
  DialogMode = TMainDialogMode::dmDialog;
}

TOverlayForm::~TOverlayForm() = default;

void TOverlayForm::BuildPictureGroup(const QString& Title, const TPictureNames& Names, bool WithNegatif) {
  const TPictureGroup G = MakePictureGroup(*this, Title, Names, WithNegatif);
  GroupBox2 = G.Group;
  PictureEdit = G.Edit;
  Thumb = G.Thumb;
  Browse = G.Browse;
  BtnRotation = G.BtnRotation;
  BtnNegatif = G.BtnNegatif;
  Main->addWidget(GroupBox2);
  // All three choosers pass an empty name, which opens the file dialog.
  connect(Browse, &QToolButton::clicked, this, [this] { LoadPicture(QString(), false); });
  PictureEdit->OnClick = [this](QObject*) { LoadPicture(QString(), false); };
  new TLeftClick(Thumb, [this] { LoadPicture(QString(), false); });
  connect(BtnRotation, &QToolButton::clicked, this, [this] {
    Picture.Turn(90);
    PictureChanged();
  });
  if (BtnNegatif)
    connect(BtnNegatif, &QToolButton::clicked, this, [this] {
      Picture.Invert();
      PictureChanged();
    });
}

QMenu* TOverlayForm::MakePictureMenu(bool WithNegatif) {
  return Picture.MakeMenu(Thumb, WithNegatif, [this] { PictureChanged(); });
}

void TOverlayForm::BuildButtons() {
  const TPreviewRow Live = AddPreviewRow(*this, *Main);
  CBPreview = Live.CBPreview;
  BApercu = Live.BApercu;
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  // An empty number field leaves nothing to preview; Ok warns about it.
  Previewer = std::make_unique<TOverlayPreview>(
      CBPreview, BApercu, [this] { return !Picture.Empty() && !HasEmptySpinEdit(); },
      [this](const TRect& R) { ApplyOverlay(R); });
  connect(CBPreview, &QCheckBox::clicked, this, [this] { Previewer->LiveClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { Previewer->Run(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  MajBoutons();
}

void TOverlayForm::LoadPicture(const QString& Name, bool KeepTransform) {
  TFilterHost* Host = FilterHost();
  // A failed load leaves the file field, the buttons and the thumbnail as they were.
  if (!Picture.Load(Name, Host ? Host->OverlayFolder(FFolder) : QString(), KeepTransform)) return;
  PictureEdit->SetText(Picture.FileName);
  MajBoutons();
  Picture.DrawThumbnail(Thumb);
  // While Updating is set, the caller runs its own preview afterwards, so none runs here.
  if (!Updating) Previewer->OptionChanged();
}

void TOverlayForm::ExplorePicture(const QString& NomFic) {
  LoadPicture(NomFic, false);
  // Set after loading, so the coming UpdateControls skips the stored file; while it stays set,
  // AcceptIniControl refuses PictureEdit.
  FlagExplorer = true;
}

void TOverlayForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  TMainDialogForm::AcceptIniControl(Control, Accept);
  if (Control == PictureEdit && FlagExplorer) Accept = false;
}

void TOverlayForm::PictureChanged() {
  Picture.DrawThumbnail(Thumb);
  Previewer->OptionChanged();
}

void TOverlayForm::Applied() {
  if (TImageDialogHost* Host = ActiveImageDialogHost()) {
    Host->MajMenus();
    Host->AfficherInfos();
  }
}

void TOverlayForm::FreePicture() {
  Picture.Free();
  Thumb->clear();
}

void TOverlayForm::MajBoutons() {
  const bool Any = !Picture.Empty();
  for (QWidget* W : {static_cast<QWidget*>(BtnRotation), static_cast<QWidget*>(BtnNegatif),
                     static_cast<QWidget*>(CBPreview), static_cast<QWidget*>(BOk)})
    if (W) W->setEnabled(Any);
  // The manual preview button is offered only when live preview is off.
  if (BApercu) BApercu->setEnabled(Any && !CBPreview->isChecked());
  if (OkTakesFocus && BOk && Any) BOk->setFocus();
}

void TOverlayForm::FormShow() { Previewer->Start(); }

void TOverlayForm::UpdateControls() {
  // The previous Updating value is restored afterwards, so a call nested in another update does
  // not clear it early.
  const bool WasUpdating = std::exchange(Updating, true);
  // The browser's picture stands instead of the stored one, for this opening.
  if (!std::exchange(FlagExplorer, false) && !PictureEdit->Text().isEmpty()) LoadPicture(PictureEdit->Text(), true);
  MajBoutons();
  Updating = WasUpdating;
  if (BOk && !BOk->isEnabled()) BAnnuler->setFocus();
  // LoadPicture stayed silent while Updating, so the live preview runs here once.
  if (CBPreview->isEnabled() && CBPreview->isChecked()) Previewer->Run();
}

void TOverlayForm::BOkClick() {
  // A blank number field keeps the dialog open with a warning.
  if (HasEmptySpinEdit()) {
    WarnEmptyFields();
    return;
  }
  CloseOk();
  FConfirmed = {PictureEdit->Text(), Picture.Angle, Picture.FlipH, Picture.FlipV, Picture.EstNegatif};
  // Finish applies the overlay only when options changed since the last preview; an up-to-date
  // preview already is the result.
  Previewer->Finish();
  Applied();
  // Repeat is registered only while an image is open.
  if (TFilterHost* Host = FilterHost(); Host && Host->UneImage())
    Host->DernierFiltre(Host->TitreMenu(QString::fromLatin1(FTitleItem)), this, [this](QObject*) { Repeat(); }, 0);
  FreePicture();
}

void TOverlayForm::FormHide() {
  // Ok frees the picture itself once it has applied it.
  if (DialogOk) return;
  Previewer->Cancel();
  FreePicture();
  PictureEdit->SetText(FConfirmed.File);
  Picture.Angle = FConfirmed.Angle;
  Picture.FlipH = FConfirmed.FlipH;
  Picture.FlipV = FConfirmed.FlipV;
  Picture.EstNegatif = FConfirmed.EstNegatif;
}

void TOverlayForm::Repeat() {
  TFilterHost* Host = FilterHost();
  if (!Host || !Host->UneImage()) return;
  Host->PreparerUndo(FUndoKind, Host->TitreMenu(QString::fromLatin1(FTitleItem)));
  // Start forgets any earlier preview, so Run applies onto the image without restoring it first.
  Previewer->Start();
  const bool WasUpdating = std::exchange(Updating, true);
  // The picture was freed after Ok; it is read again from the stored file, with the
  // transformations Picture still holds.
  LoadPicture(PictureEdit->Text(), true);
  Updating = WasUpdating;
  // Run does nothing unless the load succeeded, since only then does MajBoutons enable the live
  // box that Run checks.
  Previewer->Run();
  Applied();
  FreePicture();
}
