#include "dialogs/ui/Copyright.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/ImageResize.h"
#include "dialogs/ui/LayerDialogHost.h"
#include "document/Calque.h"
#include "document/Undo.h"
#include "platform/ActionBracket.h"
#include "platform/Canvas.h"
#include "raster/Bitmap24.h"
#include "raster/BmpMem24.h"
#include "raster/FoncUtils.h"
#include "ui/ColorEdit.h"
#include "ui/ControlTag.h"
#include "ui/DrawUtils.h"
#include "ui/GlyphButtons.h"
#include "ui/SpinEdit.h"
#include "ui/ToolbarImages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

QString ExpandCopyrightText(QString Text, const QString& FileName, int Width, int Height, const QDate& Date) {
  const QFileInfo File(FileName);
  // An image with no file name expands both file placeholders to nothing.
  const QString Name = FileName.isEmpty() ? QString() : File.completeBaseName();
  const QString NameExt = FileName.isEmpty() ? QString() : File.fileName();
  const std::pair<const char*, QString> Places[] = {
      {"<#n>", Name},
      {"<#ne>", NameExt},
      {"<#d>", QLocale().toString(Date, QLocale::ShortFormat)},
      {"<#w>", QString::number(Width)},
      {"<#h>", QString::number(Height)},
  };
  // Example: "Photo <#W> x <#h>" on a 1024 x 768 image gives "Photo 1024 x 768", because the keys
  // match in any case.
  for (const auto& [Key, Value] : Places) Text.replace(QString::fromLatin1(Key), Value, Qt::CaseInsensitive);
  return Text;
}

namespace {

QCheckBox* NewCheck(QWidget* Parent, const char* Name, TrId Id, const char* French, bool On) {
  auto* B = new QCheckBox(TrText(Id, QString::fromUtf8(French)), Parent);
  B->setObjectName(QString::fromLatin1(Name));
  B->setChecked(On);
  return B;
}

QRadioButton* NewRadio(QWidget* Parent, const char* Name, TrId Id, const char* French) {
  // Any '&' is stripped from the radio captions, so none of them shows an accelerator.
  auto* B = new QRadioButton(TrText(Id, QString::fromUtf8(French)).remove(u'&'), Parent);
  B->setObjectName(QString::fromLatin1(Name));
  return B;
}

} // namespace

TCopyrightForm::TCopyrightForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("CopyrightForm"));
  setWindowTitle(DialogTitle("MenuImageCopyright", QStringLiteral("Copyright")));
  // The constructor sets the defaults and connects the controls; UpdateControls then picks a font
  // when none is selected and draws the first preview.
  DialogMode = TMainDialogMode::dmModal;
  auto* Main = new QVBoxLayout(this);
  BuildFontRows(*Main);
  BuildStyleRow(*Main);
  BuildPlaceRow(*Main);
  BuildBandRow(*Main);
  BuildPreview(*Main);
  BuildTextRow(*Main);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  ConnectControls();
  UpdateControls();
}

void TCopyrightForm::BuildFontRows(QVBoxLayout& Main) {
  auto* Font = new QFormLayout;
  CmbPolices = new QFontComboBox(this);
  CmbPolices->setObjectName(QStringLiteral("CmbPolices"));
  // Kept by its font name, not its place in the list.
  SetControlTag(CmbPolices, -771);
  Font->addRow(TrLabel(TrId::GetTrLblFont, QStringLiteral("Police :")), CmbPolices);
  SETxtSize = NewSpinEdit2(this, "SETxtSize", 6, 50, 12);
  auto* Sizes = new QMenu(SETxtSize);
  // Every size in the drop-down menu lies inside the spin edit's range of 6 to 50.
  for (int Size : {8, 10, 12, 14, 18, 24, 30, 36, 48}) Sizes->addAction(QString::number(Size));
  PreparePopupLikeMain(Sizes);
  SETxtSize->SetDropDownMenu(Sizes);
  SETxtSize->SetShowDropButton(true);
  Font->addRow(TrText(TrId::GetTrLblSize, QStringLiteral("Taille :")), SETxtSize);
  EdiTxtColor = new TColorEdit(this);
  EdiTxtColor->setObjectName(QStringLiteral("EdiTxtColor"));
  EdiTxtColor->SetColor(clWhite);
  Font->addRow(TrLabel(TrId::GetTrLblColor, QStringLiteral("Couleur :")), EdiTxtColor);
  Main.addLayout(Font);
}

void TCopyrightForm::BuildStyleRow(QVBoxLayout& Main) {
  auto* Styles = new QHBoxLayout;
  CBGras = NewCheck(this, "CBGras", TrId::GetTrLblFontBold, "Gras", false);
  CBItalique = NewCheck(this, "CBItalique", TrId::GetTrLblFontItalic, "Italique", false);
  CBSouligne = NewCheck(this, "CBSouligne", TrId::GetTrLblFontUnderline, "Souligné", false);
  for (QWidget* W : {CBGras, CBItalique, CBSouligne}) Styles->addWidget(W);
  Main.addLayout(Styles);
}

// Top, middle or bottom, then the alignment buttons.
void TCopyrightForm::BuildPlaceRow(QVBoxLayout& Main) {
  auto* Place = new QHBoxLayout;
  RBTop = NewRadio(this, "RBTop", TrId::GetTrLblTop, "Haut");
  RBCenter = NewRadio(this, "RBCenter", TrId::GetTrMnuWallpaperCenter, "Centrer");
  RBBottom = NewRadio(this, "RBBottom", TrId::GetTrLblBottom, "Bas");
  // The defaults are the bottom of the image and centred text.
  RBBottom->setChecked(true);
  for (QWidget* W : {RBTop, RBCenter, RBBottom}) Place->addWidget(W);
  Place->addSpacing(12);
  Place->addWidget(new QLabel(TrLabel(TrId::GetTrLblAlignment, QStringLiteral("Alignement :")), this));
  auto* Align = new QButtonGroup(this);
  const auto Speed = [&](const char* Name, TGlyph Glyph, const char* Caption) {
    auto* B = new QToolButton(this);
    B->setObjectName(QString::fromLatin1(Name));
    SetButtonPicture(B, Glyph, QString::fromUtf8(Caption));
    B->setCheckable(true);
    Align->addButton(B);
    Place->addWidget(B);
    return B;
  };
  SBGauche = Speed("SBGauche", TGlyph::AlignLeft, "Gauche");
  SBCentre = Speed("SBCentre", TGlyph::AlignCenter, "Centrer");
  SBDroite = Speed("SBDroite", TGlyph::AlignRight, "Droite");
  SBCentre->setChecked(true);
  Main.addLayout(Place);
}

// The band under the text: its colour, outside the image or inside at an
// opacity.
void TCopyrightForm::BuildBandRow(QVBoxLayout& Main) {
  auto* Band = new QHBoxLayout;
  // The band is on and outside by default, so the opacity spin (10 to 100, default 100) starts
  // disabled through the enabling rules.
  CBTxtFond = NewCheck(this, "CBTxtFond", TrId::GetTrLblBkg, "Fond", true);
  EdiTxtFondColor = new TColorEdit(this);
  EdiTxtFondColor->setObjectName(QStringLiteral("EdiTxtFondColor"));
  EdiTxtFondColor->SetColor(clBlack);
  CBTxtExt = NewCheck(this, "CBTxtExt", TrId::GetTrLblOutside, "Extérieur", true);
  LblOpacite = new QLabel(TrText(TrId::GetTrLblOpacity, QStringLiteral("Opacité :")), this);
  SEOpacite = NewSpinEdit2(this, "SEOpacite", 10, 100, 100);
  for (QWidget* W :
       {static_cast<QWidget*>(CBTxtFond), static_cast<QWidget*>(EdiTxtFondColor), static_cast<QWidget*>(CBTxtExt),
        static_cast<QWidget*>(LblOpacite), static_cast<QWidget*>(SEOpacite)})
    Band->addWidget(W);
  Main.addLayout(Band);
}

void TCopyrightForm::BuildPreview(QVBoxLayout& Main) {
  PnlTxtFond = new QWidget(this);
  PnlTxtFond->setObjectName(QStringLiteral("_PnlTxtFond"));
  PnlTxtFond->setAutoFillBackground(true);
  auto* Preview = new QVBoxLayout(PnlTxtFond);
  // The label shows a fixed sample in the chosen font and colours, not the user's text.
  PnlTxt = new QLabel(QStringLiteral("AbZ"), PnlTxtFond);
  Preview->addWidget(PnlTxt);
  Main.addWidget(PnlTxtFond);
}

// The text, and the menu of placeholders its button inserts.
void TCopyrightForm::BuildTextRow(QVBoxLayout& Main) {
  auto* Input = new QHBoxLayout;
  Input->addWidget(new QLabel(TrLabel(TrId::GetTrLblTextInput, QStringLiteral("Saisie :")), this));
  EdiCopyright = new QLineEdit(this);
  EdiCopyright->setObjectName(QStringLiteral("EdiCopyright"));
  Input->addWidget(EdiCopyright, 1);
  BtnMenu = new QToolButton(this);
  BtnMenu->setObjectName(QStringLiteral("_BtnMenu"));
  // The style's own drop-down arrow.
  BtnMenu->setArrowType(Qt::DownArrow);
  BtnMenu->setAccessibleName(QStringLiteral("Insérer"));
  Input->addWidget(BtnMenu);
  Main.addLayout(Input);
  PopMenu = new QMenu(this);
  // The width and height captions lose their colon, so they can serve as menu captions and in the
  // combined item.
  const QString Width = CleanMenuCaption(TrText(TrId::GetTrLblWidth, QStringLiteral("Largeur"))).remove(u':').trimmed();
  const QString Height =
      CleanMenuCaption(TrText(TrId::GetTrLblHeight, QStringLiteral("Hauteur"))).remove(u':').trimmed();
  const QString FileName = TrText(TrId::GetTrLblFileName, QStringLiteral("Nom du fichier"));
  const std::pair<QString, const char*> Items[] = {
      {QStringLiteral("Copyright"), "Copyright ©"},
      {FileName, "<#n>"},
      {TranslationLoaded() && !Tr(TrId::GetTrLblExtension).isEmpty()
           ? FileName + QStringLiteral(" + ") + Tr(TrId::GetTrLblExtension)
           : QStringLiteral("Nom fichier + Extension"),
       "<#ne>"},
      {QStringLiteral("Date"), "<#d>"},
      {Width + QStringLiteral(" x ") + Height, "<#w> x <#h>"},
      {Width, "<#w>"},
      {Height, "<#h>"},
  };
  for (const auto& [Caption, Inserted] : Items) {
    const QString Text = QString::fromUtf8(Inserted);
    connect(PopMenu->addAction(Caption), &QAction::triggered, this, [this, Text] { PopupClick(Text); });
  }
  PreparePopupLikeMain(PopMenu);
}

void TCopyrightForm::ConnectControls() {
  connect(BtnMenu, &QToolButton::clicked, this,
          [this] { PopMenu->popup(BtnMenu->mapToGlobal(QPoint(0, BtnMenu->height()))); });
  connect(CBTxtFond, &QCheckBox::clicked, this, [this] { CBTxtFondClick(); });
  connect(CBTxtExt, &QCheckBox::clicked, this, [this] { CBTxtExtClick(); });
  for (QRadioButton* B : {RBTop, RBCenter, RBBottom})
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      if (On) RBPosClick();
    });
  const auto Changed = [this] { MajApercuTxt(); };
  for (QCheckBox* B : {CBGras, CBItalique, CBSouligne}) connect(B, &QCheckBox::toggled, this, Changed);
  for (QToolButton* B : {SBGauche, SBCentre, SBDroite}) connect(B, &QToolButton::toggled, this, Changed);
  connect(CmbPolices, &QFontComboBox::currentFontChanged, this, Changed);
  // The spin and colour edits report changes through OnChange callbacks instead of Qt signals.
  SETxtSize->OnChange = [this](QObject*) { MajApercuTxt(); };
  EdiTxtColor->OnChange = [this](QObject*) { MajApercuTxt(); };
  EdiTxtFondColor->OnChange = [this](QObject*) { MajApercuTxt(); };
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

void TCopyrightForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The base class decides first; the override then forces the three alignment buttons in.
  TMainDialogForm::AcceptIniControl(Control, Accept);
  // The alignment buttons are kept as their down state.
  if (Control == SBGauche || Control == SBCentre || Control == SBDroite) Accept = true;
}

void TCopyrightForm::UpdateControls() {
  // An index below zero means no font is selected, so Arial is used.
  if (CmbPolices->currentIndex() < 0) CmbPolices->setCurrentFont(QFont(QStringLiteral("Arial")));
  MajApercuTxt();
}

QString TCopyrightForm::Text() const { return EdiCopyright->text(); }

// ---- Enabling rules and preview ---------------------------------------------------------

void TCopyrightForm::CBTxtFondClick() {
  const bool On = CBTxtFond->isChecked();
  EdiTxtFondColor->setEnabled(On);
  // The outside band needs a background and is not allowed in the middle, so it is enabled only
  // when both hold.
  CBTxtExt->setEnabled(On && !RBCenter->isChecked());
  // Turning the background off also drops the outside band.
  if (!On) CBTxtExt->setChecked(false);
  MajApercuTxt();
}

void TCopyrightForm::CBTxtExtClick() {
  // A band outside the image always has a background, at full opacity.
  LblOpacite->setEnabled(!CBTxtExt->isChecked());
  SEOpacite->setEnabled(!CBTxtExt->isChecked());
  if (CBTxtExt->isChecked()) {
    CBTxtFond->setChecked(true);
    EdiTxtFondColor->setEnabled(true);
  }
}

void TCopyrightForm::RBPosClick() {
  // A band outside the image is never centred.
  CBTxtExt->setEnabled(!RBCenter->isChecked() && CBTxtFond->isChecked());
  if (RBCenter->isChecked()) CBTxtExt->setChecked(false);
  CBTxtExtClick();
}

TFont TCopyrightForm::StampFont() const {
  TFont F;
  F.Name = CmbPolices->currentFont().family();
  F.SetSize(SETxtSize->Value());
  F.Color = EdiTxtColor->Color();
  // Example: bold and underline checked give fsBold | fsUnderline.
  F.Style = (CBGras->isChecked() ? fsBold : 0) | (CBItalique->isChecked() ? fsItalic : 0) |
            (CBSouligne->isChecked() ? fsUnderline : 0);
  return F;
}

void TCopyrightForm::MajApercuTxt() {
  const TFont F = StampFont();
  QFont Font(F.Name);
  Font.setPointSize(F.Size());
  Font.setBold(F.Style & fsBold);
  Font.setItalic(F.Style & fsItalic);
  Font.setUnderline(F.Style & fsUnderline);
  PnlTxt->setFont(Font);
  QPalette Text = PnlTxt->palette();
  // While the form is disabled, as a panel can be, the sample uses the disabled text colour and
  // the window colour instead of the chosen ones.
  Text.setColor(QPalette::WindowText,
                isEnabled() ? ToQColor(F.Color) : palette().color(QPalette::Disabled, QPalette::Text));
  PnlTxt->setPalette(Text);
  QPalette Back = PnlTxtFond->palette();
  Back.setColor(QPalette::Window, CBTxtFond->isChecked() && isEnabled() ? ToQColor(EdiTxtFondColor->Color())
                                                                        : palette().color(QPalette::Window));
  PnlTxtFond->setPalette(Back);
  // Only the horizontal alignment changes; the text is always centred vertically.
  PnlTxt->setAlignment(SBCentre->isChecked()   ? Qt::AlignCenter
                       : SBDroite->isChecked() ? (Qt::AlignRight | Qt::AlignVCenter)
                                               : (Qt::AlignLeft | Qt::AlignVCenter));
  // Running the enabling rules on every preview refresh keeps them right after the values are
  // loaded from settings.
  CBTxtExtClick();
  RBPosClick();
}

void TCopyrightForm::PopupClick(const QString& Inserted) {
  QString S = EdiCopyright->text();
  // Text is appended after a space, unless the field is empty.
  if (!S.isEmpty()) S += u' ';
  EdiCopyright->setText(S + Inserted);
  EdiCopyright->setFocus();
  EdiCopyright->setCursorPosition(int(EdiCopyright->text().size()));
}

// ---- Stamping --------------------------------------------------------------------------

void TCopyrightForm::Appliquer(TBitmap& Bmp, const QString& NomFic) {
  TCanvas Measure(&Bmp);
  Measure.Font = StampFont();
  // The band is sized from the height of "M" in the stamp font.
  const int H = Measure.TextHeight(QStringLiteral("M"));
  const bool Outside = CBTxtExt->isChecked();
  OffsetY = 0;
  if (Outside) {
    // For an outside band the bitmap becomes H + 2 rows taller and is filled with black. The
    // picture goes at row 0 when the band is at the bottom, and at row H + 2 otherwise.
    TBitmap Taller(Bmp.Width(), Bmp.Height() + H + 2, pf24bit, clBlack);
    CopyBitmap24(Bmp, Taller, 0, RBBottom->isChecked() ? 0 : H + 2);
    Bmp.Assign(Taller);
    // Example: H = 14 on 640 x 480 gives 640 x 496; at the top the picture starts at row 16 and
    // OffsetY is 16.
    if (RBTop->isChecked()) OffsetY = H + 2;
  }
  TRect R{0, 0, Bmp.Width(), Bmp.Height()};
  if (RBTop->isChecked()) {
    R.Bottom = R.Top + H + 2;
  } else if (RBBottom->isChecked()) {
    // At the bottom the band takes the last H + 2 rows, e.g. rows 480 to 496 of 496.
    R.Top = R.Bottom - H - 2;
  } else {
    // In the middle the band is H rows high; for 480 rows and H = 14 it covers rows 233 to 247.
    R.Top = (R.Bottom - H) / 2;
    R.Bottom = R.Top + H;
  }
  TBmp24 Saved;
  // Assign is reached only when the opacity is enabled and below 100, so Saved holds R's pixels
  // from before the drawing only when a blend follows.
  const bool Faded = SEOpacite->isEnabled() && SEOpacite->Value() < 100 && Saved.Assign(&Bmp, R);
  TCanvas Canvas(&Bmp);
  Canvas.Font = StampFont();
  if (CBTxtFond->isChecked()) {
    Canvas.Brush.Color = EdiTxtFondColor->Color();
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.FillRect(R);
  }
  // The text keeps 2 pixels from each side of the band, and the clip stops longer text from
  // leaving it.
  const TRect T{R.Left + 2, R.Top, R.Right - 2, R.Bottom};
  // The placeholders get the size after any outside band is added, so <#h> includes the band's
  // rows.
  const QString S = ExpandCopyrightText(Text(), NomFic, Bmp.Width(), Bmp.Height(), QDate::currentDate());
  const int W = Canvas.TextWidth(S);
  // Centred text is placed at T.Left + (T.Width() - W) / 2; text wider than T starts left of it
  // and is clipped.
  const int X = SBCentre->isChecked() ? T.Left + (T.Width() - W) / 2 : SBDroite->isChecked() ? T.Right - W : T.Left;
  Canvas.Brush.Style = TBrushStyle::bsClear;
  Canvas.SetClipRect(T);
  Canvas.TextOut(X, T.Top + (T.Height() - Canvas.TextHeight(S)) / 2, S);
  // Text and band keep the opacity's share over the former pixels.
  if (Faded) Saved.AlphaBlend(Bmp, R, 100 - SEOpacite->Value());
}

// ---- The command -------------------------------------------------------------------------

void TCopyrightForm::BOkClick() {
  // Size, opacity and text must all be filled in before the dialog closes.
  if (SETxtSize->text().isEmpty() || SEOpacite->text().isEmpty() || EdiCopyright->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  CloseOk();
  RunCommand();
}

void TCopyrightForm::RunCommand() {
  TLayerDialogHost* Host = ActiveLayerDialogHost();
  if (!Host) return;
  // Only the layer host is checked; the image host is dereferenced as is.
  TImageDialogHost& Base = *ActiveImageDialogHost();
  const QString Title = Base.TitreMenu(QStringLiteral("MenuImageCopyright"));
  TActionBracket Action(Base);
  // The undo step is prepared before the stamp, so it records the background as it was.
  Base.PreparerUndo(UndoKindBkgAll, Title);
  // Stamped on a copy, then put in place at once: a failure on the way
  // leaves the picture as it was.
  TBackgroundResult Stamped(Base);
  Stamped.Bitmap.Assign(Base.LeFond());
  // The mask is copied along, so the swap keeps it.
  Stamped.Mask.Assign(Base.LeMasque());
  Appliquer(Stamped.Bitmap, Host->NomFichier());
  Stamped.SwapIn();
  if (OffsetY > 0) {
    // A band added at the top pushes the picture down by OffsetY rows. The value goes into the
    // undo record, and every layer moves down the same amount so it stays over the same pixels.
    if (TUndoItem* Record = Base.CurrentUndo()) Record->SetFlag(6, OffsetY);
    OffsetAllLayers(Base.LayerNav(), 0, OffsetY, true);
  }
  // An outside band changes the image size, so the host is told of the new size instead of only
  // redrawing.
  if (CBTxtExt->isChecked())
    Base.TailleChangee();
  else
    Base.RefreshBitmap();
  // The repeat ignores the sender and reruns the whole command with the form's current values.
  Host->DernierFiltre(Title, this, [this](QObject*) { RunCommand(); });
}

// ---- As a panel of the batch dialog ------------------------------------------------------

void TCopyrightForm::SetAsPanel(QWidget* ParentControl, int X, int Y) {
  MakeDialogPanel(*this, ParentControl, X, Y, {BOk, BAnnuler});
  // After this the form has no Ok or Cancel button of its own, and BOk and BAnnuler are null.
  BOk = BAnnuler = nullptr;
}

// As a panel, the values are read from and written to the given settings file.
void TCopyrightForm::SaveToIni(const QString& FileName) { SavePanelValues(*this, FileName); }
void TCopyrightForm::LoadFromIni(const QString& FileName) { LoadPanelValues(*this, FileName); }
