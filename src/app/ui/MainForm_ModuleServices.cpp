// The host record's services: C functions a running module calls on the
// interface thread, each checking its preconditions, working through the
// main window's services and answering -1 (true) or 0 (false). A bitmap
// argument is accepted only when the running module made it with CreateDIB
// and still holds it: the pointer comes from outside and is never trusted.
#include "app/ui/MainForm.h"
#include "app/ui/ModuleHost.h"
#include "document/Calque.h"
#include "document/Undo.h"
#include "document/SelMask.h"
#include "document/ShapeManager.h"
#include "document/StepRegion.h"
#include "document/ui/ImgForm.h"
#include "document/ui/SelectionControl.h"
#include "document/ui/MyImageLayeredView.h"
#include "i18n/LibLang.h"
#include "platform/Colors.h"
#include "platform/EventPump.h"
#include "platform/PixelMemory.h"
#include "platform/Rounding.h"
#include "filters/Filtres24.h"
#include "raster/Bitmap24.h"
#include "raster/ImgUtils24.h"
#include "ui/DlgMain.h"

#include <QApplication>
#include <QDir>

#include <cstring>

namespace {

// Services answer with these two values; GetImageColorCount, SetImageColorCount,
// SetMainWindowState and the DIB services answer plain numbers instead.
constexpr int32_t True = -1;
constexpr int32_t False = 0;
// Marks "no transparent colour" both ways. Colours handed out are masked to their low 24 bits, so
// a real colour never equals this value.
constexpr int32_t NoColor = 0x1FFFFFFF;
// A module's bitmap: at most this many pixels, as for a file.
constexpr int64_t MaxDibPixels = int64_t(1) << 28;

// Used where success can only be judged after the call, as in NewImageWindow.
int32_t Bool(bool Value) { return Value ? True : False; }

// Every service starts here, so a call made while no module is running finds no form and fails or
// does nothing.
TMainForm* Form() {
  TModuleHost* H = RunningModuleHost();
  return H ? &H->F : nullptr;
}

// The running module's 24-bit bitmap Handle, else nullptr.
TBitmap* Bmp24(const void* Handle) {
  // The handle is only looked up in the host's list, never dereferenced here. A found bitmap of
  // another pixel format, or an empty one, is refused too, so callers can copy three bytes per
  // pixel.
  TModuleHost* H = RunningModuleHost();
  TBitmap* B = H ? H->Bitmap(Handle) : nullptr;
  return B && B->PixelFormat() == pf24bit && !B->Empty() ? B : nullptr;
}

// Each copying service checks the size first, so every copy covers both bitmaps exactly.
bool SameSize(const TBitmap& A, int Width, int Height) { return A.Width() == Width && A.Height() == Height; }

// The image is open and its current layer is a bitmap layer.
TLayerItem* BitmapLayer(TMainForm* F) {
  // Null for no running module, no image, no current layer, or a current layer that is not a
  // bitmap layer.
  if (!F || !F->UneImage()) return nullptr;
  TLayerItem* L = F->Image().CurrentLayer();
  return L && L->LayerType == ltBitmap ? L : nullptr;
}

// The selection clipped to the current layer's bitmap. For example, a selection (-10, -10, 50, 50)
// on a 40x30 layer gives (0, 0, 40, 30). Callers refuse a result with no width or height.
TRect WorkRect(TMainForm& F) {
  return IntersectRect(F.LaSelection(), TRect{0, 0, F.LeBitmap().Width(), F.LeBitmap().Height()});
}

// A text the module passes in, read no further than any path or name needs.
QString Text(const char16_t* S) { return S ? WideText(S, 32768) : QString(); }

// Appends a slash only when missing: "data" becomes "data/", while "data/" stays as it is.
QString WithDelimiter(const QString& Folder) {
  return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

TRect Whole(const TBitmap& B) { return {0, 0, B.Width(), B.Height()}; }

// Src whole onto Dst at (0, 0): both 24-bit of one size.
void CopyWhole24(const TBitmap& Src, TBitmap& Dst) { CopyRect24(Src, Whole(Src), Dst, 0, 0, Whole(Dst)); }

// Each byte of Dst becomes the larger of it and the byte of Src at the same
// place shifted by (SX, SY): a layer's transparency into a selection mask.
void CombineMax24(const TBitmap& Src, int SX, int SY, TBitmap& Dst) {
  // Walks Dst's rows only. Src must hold SY + Dst.Height() rows and SX + Dst.Width() columns; both
  // callers pass an offset inside a mask of the layer's size.
  for (int Y = 0; Y < Dst.Height(); ++Y) {
    // Three bytes per 24-bit pixel, so a shift of SX pixels is 3 * SX bytes.
    const uint8_t* S = Src.ScanLine(SY + Y) + 3 * SX;
    uint8_t* D = Dst.ScanLine(Y);
    // Works byte by byte. A black byte (0) facing a transparent layer byte of 255 becomes 255, so
    // a transparent part reads as selected.
    for (int X = 0; X < 3 * Dst.Width(); ++X) D[X] = std::max(D[X], S[X]);
  }
}

// ---- Level 1 ----

void BeginAction(const char16_t* Msg, int32_t BusyCursor) {
  if (TMainForm* F = Form()) {
    // A null or empty message falls back to the translated "processing" text.
    const QString M = Text(Msg);
    // Any non-zero BusyCursor asks for the busy cursor.
    F->DebutAction(M.isEmpty() ? Tr(TrId::GetTrStaProcessing) : M, BusyCursor != 0);
  }
}

void EndAction() {
  // Closes what BeginAction opened.
  if (TMainForm* F = Form()) F->FinAction();
}

int32_t GetMergedImage(TPluginBitmap Bitmap) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  // The module's bitmap must have the background's size; nothing is copied otherwise.
  if (!F || !B || !F->UneImage() || !SameSize(*B, F->LeFond().Width(), F->LeFond().Height())) return False;
  // Merges the layers into the image's bitmap first, so the copy below shows the composite.
  F->Image().MergeLayersForPreview(false);
  TBitmap Merged;
  // The merged picture is copied and converted to 24-bit before the copy into the module's bitmap.
  // The image's own bitmap keeps its format.
  Merged.Assign(F->Image().Bitmap());
  Merged.SetPixelFormat(pf24bit);
  CopyWhole24(Merged, *B);
  return True;
}

int32_t SetBackgroundImage(TPluginBitmap Bitmap) {
  TMainForm* F = Form();
  if (!F || !F->UneImage()) return False;
  TMyImageLayeredView* View = F->EnfantActif()->Image;
  // A null bitmap rebuilds the shown picture: merged again while layer painting is off, else
  // restored from the layers.
  if (!Bitmap) {
    if (View->DisableLayersPainting)
      F->Image().MergeLayersForPreview(false);
    else
      F->RestaureBitmap();
    F->RefreshBitmap();
    return True;
  }
  TBitmap* B = Bmp24(Bitmap);
  if (!B) return False;
  TBitmap& Fond = F->LeFond();
  if (SameSize(Fond, B->Width(), B->Height())) {
    // At the same size, the pixels go into the composite while layer painting is off, else into
    // the background itself.
    CopyWhole24(*B, View->DisableLayersPainting ? F->Image().Bitmap() : Fond);
  } else {
    // A change of size is refused while layer painting is off, in RGBA mode, or with more than one
    // layer.
    if (View->DisableLayersPainting || F->ModeRGBA(false) || F->Image().Layers().Count() > 1) return False;
    // The background of the new size built whole, and room for the
    // composite, before the old background is replaced.
    TBitmap Built(B->Width(), B->Height(), pf24bit);
    // The old background's transparency is carried over to the new bitmap before the module's
    // pixels are copied in.
    TLayersChange::TakeTransparency(Built, Fond);
    CopyWhole24(*B, Built);
    TBitmap NoMask;
    TLayersChange Change(F->Image());
    // Replaces layer 0 with the new bitmap, with no mask, at its old position.
    Change.Add(0, Built, NoMask, F->Image().Layers()[0].Pos);
    Change.MakeRoom();
    // The run's step keeps the block replaced: its undo asks for none.
    Change.SwapIn(F->ListeUndo().CurrentUndo());
  }
  F->RefreshBitmap();
  return True;
}

// Copies the work rectangle of the current layer out to the module. B must be exactly that size: a
// selection clipped to 100x50 needs a 100x50 bitmap.
int32_t GetSelectionBitmap(TPluginBitmap Bitmap) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  if (!B || !BitmapLayer(F)) return False;
  const TRect R = WorkRect(*F);
  if (R.Width() <= 0 || R.Height() <= 0 || !SameSize(*B, R.Width(), R.Height())) return False;
  CopyRect24(F->LeBitmap(), R, *B, 0, 0, Whole(*B));
  return True;
}

int32_t SetSelectionBitmap(TPluginBitmap Bitmap, int32_t Mode) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  if (!B || !BitmapLayer(F)) return False;
  const TRect R = WorkRect(*F);
  if (R.Width() <= 0 || R.Height() <= 0 || !SameSize(*B, R.Width(), R.Height())) return False;
  // The reverse of GetSelectionBitmap: the module's pixels go back into the work rectangle.
  CopyRect24(*B, Whole(*B), F->LeBitmap(), R.Left, R.Top, R);
  // Mode 1 passes 0 here, and any other Mode, 0 included, passes 2.
  F->AppliquerMasqueSel(Mode == 1 ? 0 : 2);
  F->RefreshBitmap();
  return True;
}

int32_t GetImageTransparentColor() {
  TMainForm* F = Form();
  // NoColor when there is no image or the background has no transparent colour.
  if (!F || !F->UneImage() || !F->LeFond().Transparent) return NoColor;
  return int32_t(F->LeFond().TransparentColor() & 0xFFFFFF);
}

int32_t SetImageTransparentColor(int32_t Color) {
  TMainForm* F = Form();
  // Refused with more than one layer or in RGBA mode. NoColor turns transparency off, and any
  // other value is taken through ColorToRGB.
  if (!F || !F->UneImage() || F->Image().Layers().Count() != 1 || F->ModeRGBA(false)) return False;
  if (Color == NoColor)
    F->LeFond().Transparent = false;
  else
    F->LeFond().SetTransparentColor(ColorToRGB(TColor(Color)));
  F->RefreshBitmap();
  return True;
}

int32_t GetImageColorCount() {
  TMainForm* F = Form();
  // Here -1 means no image, not true.
  return F && F->UneImage() ? F->NbCouleurs() : -1;
}

int32_t SetImageColorCount(int32_t Count) {
  TMainForm* F = Form();
  if (!F || !F->UneImage() || F->Image().Layers().Count() != 1 || F->ModeRGBA(false)) return 0;
  // A count outside 2..256 asks for true colour: 16 stays 16, while 1 or 300 becomes 1 << 24. The
  // answer is the count the image then has, and 0 when refused.
  F->SetNbCouleurs(Count >= 2 && Count <= 256 ? Count : 1 << 24);
  return F->NbCouleurs();
}

int32_t NewImageWindow(TPluginBitmap Bitmap, const char16_t* FileName, int32_t Kind, int32_t NbColors,
                       int32_t TransparentColor) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  if (!F || !B) return False;
  // The window gets its own copy of the pixels, so the module may destroy its bitmap afterwards.
  TBitmap Copy(B->Width(), B->Height(), pf24bit);
  CopyWhole24(*B, Copy);
  if (TransparentColor != NoColor) Copy.SetTransparentColor(TColor(TransparentColor));
  // Success is judged by the active window changing. If no new window becomes active, Before is
  // still active and the answer is False.
  const TNewImgForm* Before = F->EnfantActif();
  // Kind 1 marks the image as coming from a file; any other value marks an import. NbColors
  // follows the same rule as SetImageColorCount.
  F->NouvelleImage(nullptr, &Copy, Text(FileName), Kind == 1 ? srcFile : srcImport,
                   NbColors >= 2 && NbColors <= 256 ? NbColors : 1 << 24);
  return Bool(F->EnfantActif() != Before);
}

// Centres W on the main window's frame with integer halves. For example, a main window 1000 wide
// at x 0 and a form 400 wide place the form at x 300.
void CenterOnMain(TMainForm& F, QWidget& W) {
  const QRect M = F.frameGeometry();
  const QRect Own = W.frameGeometry();
  W.move(M.left() + (M.width() - Own.width()) / 2, M.top() + (M.height() - Own.height()) / 2);
}

// The form modes: 0 modal form, 1 dialogue form (clicks go to the module),
// 2 pipette form (picked colours go to it); without an image, mode 0.
void SetModuleFormMode(TMainForm& F, int32_t Mode) {
  // All three forms are cleared first, so at most one mode holds afterwards. A Mode other than 0,
  // 1 or 2 with an image open leaves none set.
  F.SetPipetteForm(nullptr);
  F.SetDialogueForm(nullptr);
  F.SetModalForm(nullptr);
  if (!F.UneImage()) Mode = 0;
  if (Mode == 0)
    F.SetModalForm(&F);
  else if (Mode == 1)
    F.SetDialogueForm(&F);
  else if (Mode == 2)
    F.SetPipetteForm(&F);
}

// A form or window of this process, so that a stale or foreign pointer is
// never used as one.
QWidget* KnownWindow(const void* Form, uint64_t Window) {
  // Form is only compared as a pointer against this process's top-level widgets, never
  // dereferenced. Window is matched by native id, and zero never matches.
  for (QWidget* W : QApplication::topLevelWidgets())
    if ((Form && W == Form) || (Window && W->internalWinId() == WId(Window))) return W;
  return nullptr;
}

void ShowModule(QWidget* Window, int32_t Mode, int32_t Center, int32_t Wait, bool Show) {
  // The window may go while the module waits on it.
  const QPointer<QWidget> W = Window;
  TModuleHost* H = RunningModuleHost();
  if (!H) return;
  // The first window shown is remembered, so SetMainWindowState can hide and show it with the main
  // window.
  if (!H->ModuleWindow && W) H->ModuleWindow = W;
  if (W && Center) CenterOnMain(H->F, *W);
  // The mode is set even when no known window was found.
  SetModuleFormMode(H->F, Mode);
  // Without Show and without Wait, the window is only recorded, centred and given its mode.
  // ShowModuleWindow therefore shows its window only when asked to wait.
  if (!W || (!Show && !Wait)) return;
  W->show();
  W->activateWindow();
  // The module waits for its window, the interface running meanwhile.
  if (Wait)
    while ((W && W->isVisible()) || H->F.isMinimized()) PumpEvents(QEventLoop::WaitForMoreEvents);
}

void ShowModuleForm(void* Form, int32_t Mode, int32_t Center, int32_t Wait) {
  ShowModule(KnownWindow(Form, 0), Mode, Center, Wait, true);
}

int32_t FadeLastChange(int32_t Percent) {
  TMainForm* F = Form();
  TLayerItem* L = BitmapLayer(F);
  // Needs a bitmap layer in true-colour mode without a transparent colour, a percent from 0 to
  // 100, and an undo copy of the layer's size.
  if (!L || !F->Mode16M() || F->LeBitmap().Transparent || Percent < 0 || Percent > 100 ||
      !SameSize(F->BmpUndo, F->LeBitmap().Width(), F->LeBitmap().Height()))
    return False;
  TBitmap& B = F->LeBitmap();
  // The undo copy is laid over the result at opacity 100 - Percent: Percent 100 keeps the change
  // whole, and Percent 0 brings back the copy at full opacity.
  CopyRect24Opacity(F->BmpUndo, Whole(B), B, 0, 0, Whole(B), 100 - Percent);
  F->RefreshBitmap();
  return True;
}

int32_t OutlineSelection(int32_t Width, int32_t Color, int32_t Antialias) {
  TMainForm* F = Form();
  if (!F || !F->UneImage()) return False;
  // Antialiasing is honoured only in true-colour mode.
  F->DessinerContour(TColor(Color), Width, Antialias != 0 && F->Mode16M(), QString());
  F->RefreshBitmap();
  return True;
}

// The selection mask the module sees: selected white, the rest black (the
// reverse for an inverted selection), white without a selection; the
// layer's transparent parts white too. Work: the work rectangle only.
int32_t SelectionMaskFor(TPluginBitmap Bitmap, bool Work) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  // Any current layer will do here, not only a bitmap layer.
  if (!B || !F || !F->UneImage() || !F->Image().CurrentLayer()) return False;
  const TRect R = Work ? WorkRect(*F) : Whole(F->LeBitmap());
  if (R.Width() <= 0 || R.Height() <= 0 || !SameSize(*B, R.Width(), R.Height())) return False;
  std::unique_ptr<TBitmap> Mask;
  // The mask is built at the layer's full size. The first flag is the reverse of the inversion,
  // and the second is set for any shape but a rectangle.
  if (F->UneSelection())
    Mask = SelectionMaskOfLayer(F->SelMaskHost(), !F->Sel()->Invert(), F->Sel()->Shape() != ssRect);
  else
    Mask = std::make_unique<TBitmap>(F->LeBitmap().Width(), F->LeBitmap().Height(), pf24bit, clWhite);
  // The mask must match the layer before R, taken from the layer, is read from it.
  if (!Mask || !SameSize(*Mask, F->LeBitmap().Width(), F->LeBitmap().Height())) return False;
  CopyRect24(*Mask, R, *B, 0, 0, Whole(*B));
  const TBitmap& LayerMask = F->LeMasque();
  // Transparency is combined only when the layer has alpha and its mask is a 24-bit bitmap of the
  // same size.
  if (F->HasAlpha() && SameSize(LayerMask, Mask->Width(), Mask->Height()) && LayerMask.PixelFormat() == pf24bit)
    CombineMax24(LayerMask, R.Left, R.Top, *B);
  return True;
}

int32_t GetSelectionMask(TPluginBitmap Bitmap) { return SelectionMaskFor(Bitmap, false); }

void MarkImageSaved() {
  TMainForm* F = Form();
  if (!F || !F->UneImage()) return;
  // Clearing the modified flag and then refreshing the menus lets the Save command and button
  // follow, since they are enabled from that flag.
  F->EnfantActif()->ResetModified();
  F->MajMenus();
}

char16_t* GetImageFileName(char16_t* Dest, int32_t MaxLen) {
  TMainForm* F = Form();
  // With no image, an empty text is written.
  return PutWideText(Dest, MaxLen, F && F->UneImage() ? F->NomFichier() : QString());
}

char16_t* GetProgramFolder(char16_t* Dest, int32_t MaxLen) {
  TMainForm* F = Form();
  // Folder texts always end with a slash.
  return PutWideText(Dest, MaxLen, F ? WithDelimiter(F->ProgramDir()) : QString());
}

char16_t* GetOpenFolder(char16_t* Dest, int32_t MaxLen) {
  TMainForm* F = Form();
  return PutWideText(Dest, MaxLen, F ? WithDelimiter(F->Settings().OuvrirDir) : QString());
}

char16_t* GetSaveFolder(char16_t* Dest, int32_t MaxLen) {
  TMainForm* F = Form();
  return PutWideText(Dest, MaxLen, F ? WithDelimiter(F->Settings().EnregistrerDir) : QString());
}

char16_t* GetModuleFolder(char16_t* Dest, int32_t MaxLen) {
  TMainForm* F = Form();
  return PutWideText(Dest, MaxLen, F ? WithDelimiter(F->DataFolders().PluginDir) : QString());
}

// Does not look for a running form, so it answers whether or not a module runs.
char16_t* GetDialogIniFile(char16_t* Dest, int32_t MaxLen) { return PutWideText(Dest, MaxLen, DialogsIniFile); }

int32_t SetImageFileName(const char16_t* FileName) {
  TMainForm* F = Form();
  const QString Name = Text(FileName);
  // An empty or null name is refused and the name stays as it was.
  if (!F || !F->UneImage() || Name.isEmpty()) return False;
  F->SetNomFichier(Name);
  F->AfficherInfos();
  return True;
}

TNewImgForm* WindowNamed(const QString& Name) { return FindImageWindow(Name); }

int32_t GetMergedImageByName(TPluginBitmap Bitmap, const char16_t* FileName) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  // Works on the window with that file name, which need not be the active one.
  TNewImgForm* W = F && F->UneImage() ? WindowNamed(Text(FileName)) : nullptr;
  if (!B || !W) return False;
  TMyImageLayered& I = W->Image->Image();
  // The size is checked against the window's image bitmap before anything is merged.
  if (!SameSize(*B, I.Bitmap().Width(), I.Bitmap().Height())) return False;
  I.MergeLayersForPreview(false);
  TBitmap Merged;
  Merged.Assign(I.Bitmap());
  Merged.SetPixelFormat(pf24bit);
  CopyWhole24(Merged, *B);
  return True;
}

// Draws any image window's merged picture into the module's thumbnail. The margin is capped at 50
// and the shadow at 10, so a margin of 80 draws as 50. The rectangle drawn is written to Rect only
// when Rect is not null.
int32_t DrawThumbnailOf(TNewImgForm* W, TPluginBitmap Thumb, int32_t BackColor, int32_t Margin, int32_t Shadow,
                        int32_t ShadowColor, TPluginRect* Rect) {
  TBitmap* B = Bmp24(Thumb);
  if (!W || !B) return False;
  TMyImageLayered& I = W->Image->Image();
  I.MergeLayersForPreview(false);
  TBitmap Source;
  Source.Assign(I.Bitmap());
  Source.SetPixelFormat(pf24bit);
  const TRect R = DrawThumbnail24(Source, *B, TColor(BackColor), std::min(Margin, 50), std::min(Shadow, 10),
                                  TColor(ShadowColor));
  if (Rect) *Rect = {R.Left, R.Top, R.Right, R.Bottom};
  return True;
}

int32_t DrawImageThumbnail(TPluginBitmap Thumb, int32_t BackColor, int32_t Margin, int32_t Shadow,
                           int32_t ShadowColor, TPluginRect* Rect) {
  TMainForm* F = Form();
  // With no active window, the answer is False.
  return DrawThumbnailOf(F ? F->EnfantActif() : nullptr, Thumb, BackColor, Margin, Shadow, ShadowColor, Rect);
}

int32_t DrawImageThumbnailByName(TPluginBitmap Thumb, const char16_t* FileName, int32_t BackColor, int32_t Margin,
                                 int32_t Shadow, int32_t ShadowColor, TPluginRect* Rect) {
  TMainForm* F = Form();
  TNewImgForm* W = F && F->UneImage() ? WindowNamed(Text(FileName)) : nullptr;
  return DrawThumbnailOf(W, Thumb, BackColor, Margin, Shadow, ShadowColor, Rect);
}

int32_t EnumImageWindows(TEnumImageWindowsCallback Callback) {
  if (!Callback || !Form()) return False;
  for (TNewImgForm* W : ImageWindows()) {
    // The buffer has one element more than the length passed to PutWideText.
    char16_t Name[256];
    const TBitmap& B = W->Image->Image().Bitmap();
    PutWideText(Name, 255, W->NomFichier);
    const int32_t Key = B.Transparent ? int32_t(B.TransparentColor() & 0xFFFFFF) : NoColor;
    // A callback that answers 0 stops the walk with False. Visiting every window, or having none,
    // answers True.
    if (Callback(Name, B.Width(), B.Height(), W->Image->Image().ColorCount, Key) == 0) return False;
  }
  return True;
}

// ---- Level 2 ----

void ShowModuleWindow(uint64_t Window, int32_t Mode, int32_t Center, int32_t Wait) {
  ShowModule(KnownWindow(nullptr, Window), Mode, Center, Wait, false);
}

int32_t CreateDIB(TPluginDIB* Dib) {
  TModuleHost* H = RunningModuleHost();
  if (!H || !Dib) return 0;
  // Size is written before any check, so a refused call still gets it.
  Dib->Size = sizeof(TPluginDIB);
  // Sizes come from the module: refused before anything is allocated.
  if (Dib->Width <= 0 || Dib->Height <= 0 || int64_t(Dib->Width) * Dib->Height > MaxDibPixels) return 0;
  auto B = std::make_unique<TBitmap>(Dib->Width, Dib->Height, pf24bit);
  Dib->RowBytes = Dib->Width * 3;
  // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes and (15 | 3) + 1 = 16,
  // while width 4 gives 12, which stays.
  Dib->Stride = Dib->RowBytes % 4 == 0 ? Dib->RowBytes : (Dib->RowBytes | 3) + 1;
  Dib->BytesPerPixel = 3;
  // At most 3 * 2^28 bytes plus three bytes of padding per row, which fits in 32 bits.
  Dib->ImageSize = int32_t(int64_t(Dib->Stride) * Dib->Height);
  Dib->Bitmap = B.get();
  // Bitmap and Handle carry the same pointer, which Bmp24 and DestroyDIB look up among the host's
  // bitmaps.
  Dib->Handle = B.get();
  Dib->Bits = B->ScanLine(0);
  // The host owns the bitmap until DestroyDIB removes it.
  H->Bitmaps.push_back(std::move(B));
  return 1;
}

int32_t DestroyDIB(TPluginDIB* Dib) {
  TModuleHost* H = RunningModuleHost();
  if (!H || !Dib || !H->Bitmap(Dib->Bitmap)) return 0;
  // Erasing the owning pointer frees the bitmap. The fields are then cleared, so a second call
  // finds nothing and answers 0.
  std::erase_if(H->Bitmaps, [Dib](const auto& B) { return B.get() == Dib->Bitmap; });
  Dib->Bitmap = nullptr;
  Dib->Handle = nullptr;
  Dib->Bits = nullptr;
  return 1;
}

// No platform bitmap handle exists to hand over: the service always fails.
void* ReleaseDIBHandle(TPluginDIB*) { return nullptr; }

void* GetDIBScanLine(TPluginDIB* Dib, int32_t Row) {
  TModuleHost* H = RunningModuleHost();
  TBitmap* B = H && Dib ? H->Bitmap(Dib->Bitmap) : nullptr;
  if (!B || Row < 0 || Row >= B->Height()) return nullptr;
  // Bits is moved to the row asked for, so it no longer points at row 0.
  Dib->Bits = B->ScanLine(Row);
  return Dib->Bits;
}

// ---- Level 3 ----

int32_t GetImageResolution() {
  TMainForm* F = Form();
  // The resolution in thousandths: 72 becomes 72000. The answer is 0 with no image.
  return F && F->UneImage() ? int32_t(Round(F->Image().ResolutionX * 1000)) : 0;
}

int32_t SetImageResolution(int32_t Value) {
  TMainForm* F = Form();
  if (!F || !F->UneImage()) return 0;
  F->Image().ResolutionX = Value / 1000.0;
  // The value as given is echoed back, not one read from the image.
  return Value;
}

TPluginRect PrepareUndoRect(const TPluginRect* Rect) {
  TMainForm* F = Form();
  if (!Rect || !BitmapLayer(F)) return {};
  // The rectangle is clipped to the layer: (-5, 0, 20, 10) on a layer 15 wide gives (0, 0, 15,
  // 10).
  const TRect R = IntersectRect({Rect->Left, Rect->Top, Rect->Right, Rect->Bottom},
                                {0, 0, F->LeBitmap().Width(), F->LeBitmap().Height()});
  // Saved only when the current undo step is a bitmap step. The answer is all zeros otherwise, or
  // when the clipped rectangle is empty.
  if (R.Width() <= 0 || R.Height() <= 0 || !dynamic_cast<TUndoBmpItem*>(F->ListeUndo().CurrentUndo())) return {};
  SaveRegionInStep(F->SelMaskHost(), R, true);
  return {R.Left, R.Top, R.Right, R.Bottom};
}

int32_t GetSelectionMaskRect(TPluginBitmap Bitmap) { return SelectionMaskFor(Bitmap, true); }

int32_t MaskToSelection(TPluginBitmap Bitmap, int32_t LayerMode) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  if (!B || !F || !F->UneImage()) return False;
  // LayerMode gives the size from the current layer, and 0 gives it from the background.
  const TBitmap& Target = LayerMode ? F->LeBitmap() : F->LeFond();
  if (!SameSize(*B, Target.Width(), Target.Height())) return False;
  // The module's own bitmap is negated in place before tracing; the module sees that change.
  Negative24(*B, Whole(*B));
  const TBitmap& LayerMask = F->LeMasque();
  if (LayerMode && F->HasAlpha() && SameSize(LayerMask, B->Width(), B->Height()) && LayerMask.PixelFormat() == pf24bit)
    CombineMax24(LayerMask, 0, 0, *B);
  // The current selection is hidden before its shape is replaced.
  F->MasquerSelection();
  TSelectionControl* S = F->Sel();
  TRect Traced = S->ShapeManager().MaskToPoints(B, 254);
  // Nothing traced clears the shape and answers False.
  if (Traced.IsEmpty()) {
    S->ShapeManager().Clear();
    return False;
  }
  // A layer's outline is moved into image coordinates.
  if (LayerMode) Traced = F->Image().LayerToBmp(Traced);
  S->SetShape(ssBitmap);
  S->SetBmpSelRect(Traced);
  S->SetInvert(false);
  F->AfficherSelection();
  return True;
}

// The answer is 0 with no selection or a bitmap selection. A shape other than a polygon or
// polyline answers its code. A polygon or polyline answers its point count, and writes the points
// only when Points is not null.
int32_t GetSelectionShape(TPluginPoint* Points) {
  TMainForm* F = Form();
  if (!F || !F->UneImage() || !F->UneSelection()) return 0;
  const TMyShape Shape = F->Sel()->Shape();
  if (Shape == ssBitmap) return 0;
  if (Shape != ssPolygon && Shape != ssPolyline) return ShapeToCode(Shape);
  const TShapeManager& M = F->Sel()->ShapeManager();
  const int Count = M.PointsCount();
  if (Points)
    for (int I = 0; I < Count; ++I) {
      const TPoint P = M.GetPoint(I);
      Points[I] = {P.X, P.Y};
    }
  return Count;
}

int32_t SetMainWindowState(int32_t State) {
  TModuleHost* H = RunningModuleHost();
  // Here -1 answers no module or a state outside 0..4; otherwise the state is echoed.
  if (!H || State < 0 || State > 4) return -1;
  TMainForm& F = H->F;
  switch (State) {
  case 0: F.showMinimized(); break;
  case 1: F.showNormal(); break;
  case 2: F.showMaximized(); break;
  // States 3 and 4 hide or show the remembered module window along with the main window.
  case 3:
    F.hide();
    if (H->ModuleWindow) H->ModuleWindow->hide();
    break;
  default:
    F.show();
    if (H->ModuleWindow) H->ModuleWindow->show();
  }
  return State;
}

// ---- Level 4 ----

TPluginRect GetLayerBounds() {
  TMainForm* F = Form();
  const TLayerItem* L = BitmapLayer(F);
  if (!L) return {};
  // The layer in image coordinates: position (10, 20) with a 100x50 bitmap gives (10, 20, 110,
  // 70). The answer is all zeros without a bitmap layer.
  return {L->Pos.X, L->Pos.Y, L->Pos.X + L->Bitmap().Width(), L->Pos.Y + L->Bitmap().Height()};
}

int32_t GetLayerBitmap(TPluginBitmap Bitmap) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  // The whole layer bitmap goes out, and SetLayerBitmap brings it back, at exactly the layer's
  // size.
  if (!B || !BitmapLayer(F) || !SameSize(*B, F->LeBitmap().Width(), F->LeBitmap().Height())) return False;
  CopyWhole24(F->LeBitmap(), *B);
  return True;
}

int32_t SetLayerBitmap(TPluginBitmap Bitmap) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  if (!B || !BitmapLayer(F) || !SameSize(*B, F->LeBitmap().Width(), F->LeBitmap().Height())) return False;
  CopyWhole24(*B, F->LeBitmap());
  F->RefreshBitmap();
  return True;
}

// The layer mask's rectangle a mask service works on, or an empty one when
// its preconditions fail.
TRect MaskServiceRect(TMainForm* F, TBitmap* B, bool Work) {
  TLayerItem* L = BitmapLayer(F);
  // Needs a non-empty 24-bit mask. The empty rectangle returned on failure is what GetMask and
  // SetMask test through its width.
  if (!B || !L || L->Mask().Empty() || L->Mask().PixelFormat() != pf24bit) return {};
  const TRect R = Work ? WorkRect(*F) : TRect{0, 0, L->Mask().Width(), L->Mask().Height()};
  return R.Width() > 0 && R.Height() > 0 && SameSize(*B, R.Width(), R.Height()) ? R : TRect{};
}

int32_t GetMask(TPluginBitmap Bitmap, bool Work) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  const TRect R = MaskServiceRect(F, B, Work);
  if (R.Width() <= 0) return False;
  // The module sees opacity: 255 opaque, 0 transparent.
  CopyRect24(F->LeMasque(), R, *B, 0, 0, Whole(*B));
  Negative24(*B, Whole(*B));
  return True;
}

int32_t SetMask(TPluginBitmap Bitmap, bool Work) {
  TMainForm* F = Form();
  TBitmap* B = Bmp24(Bitmap);
  const TRect R = MaskServiceRect(F, B, Work);
  if (R.Width() <= 0) return False;
  CopyRect24(*B, Whole(*B), F->LeMasque(), R.Left, R.Top, R);
  // Only R is negated back, so the stored mask keeps its own sense outside the work rectangle.
  Negative24(F->LeMasque(), R);
  F->RefreshBitmap();
  return True;
}

int32_t GetLayerMask(TPluginBitmap Bitmap) { return GetMask(Bitmap, false); }
int32_t SetLayerMask(TPluginBitmap Bitmap) { return SetMask(Bitmap, false); }
int32_t GetLayerMaskRect(TPluginBitmap Bitmap) { return GetMask(Bitmap, true); }
int32_t SetLayerMaskRect(TPluginBitmap Bitmap) { return SetMask(Bitmap, true); }

void DisableLayersPainting(int32_t Disable) {
  TMainForm* F = Form();
  if (!F || !F->UneImage()) return;
  TMyImageLayeredView* View = F->EnfantActif()->Image;
  const bool Value = Disable != 0;
  // Setting the same value again does nothing, and turning painting back on redraws.
  if (View->DisableLayersPainting == Value) return;
  View->DisableLayersPainting = Value;
  if (!Value) F->RefreshBitmap();
}

int32_t GetImageMode() {
  TMainForm* F = Form();
  if (!F || !F->UneImage()) return 0;
  // The checks run in order: 256 colours or fewer answers 1 before RGBA (4) is tested, then one
  // layer answers 2 and several answer 3. No image answers 0.
  if (F->NbCouleurs() <= 256) return 1;
  if (F->ModeRGBA(true)) return 4;
  return F->Image().Layers().Count() == 1 ? 2 : 3;
}

TPluginPoint GetLayerPosition() {
  TMainForm* F = Form();
  const TLayerItem* L = F && F->UneImage() ? F->Image().CurrentLayer() : nullptr;
  // Answers for bitmap and data layers only; other layers get zeros.
  if (!L || (L->LayerType != ltBitmap && L->LayerType != ltData)) return {};
  return {L->Pos.X, L->Pos.Y};
}

TPluginStruct MakeServices() {
  // Braces zero every member, so any entry not assigned below stays null.
  TPluginStruct S{};
  S.BeginAction = BeginAction;
  S.EndAction = EndAction;
  S.GetMergedImage = GetMergedImage;
  S.SetBackgroundImage = SetBackgroundImage;
  S.GetSelectionBitmap = GetSelectionBitmap;
  S.SetSelectionBitmap = SetSelectionBitmap;
  S.GetImageTransparentColor = GetImageTransparentColor;
  S.SetImageTransparentColor = SetImageTransparentColor;
  S.GetImageColorCount = GetImageColorCount;
  S.SetImageColorCount = SetImageColorCount;
  S.NewImageWindow = NewImageWindow;
  S.ShowModuleForm = ShowModuleForm;
  S.FadeLastChange = FadeLastChange;
  S.OutlineSelection = OutlineSelection;
  S.GetSelectionMask = GetSelectionMask;
  S.MarkImageSaved = MarkImageSaved;
  S.GetImageFileName = GetImageFileName;
  S.GetProgramFolder = GetProgramFolder;
  S.GetOpenFolder = GetOpenFolder;
  S.GetSaveFolder = GetSaveFolder;
  S.GetModuleFolder = GetModuleFolder;
  S.GetDialogIniFile = GetDialogIniFile;
  S.SetImageFileName = SetImageFileName;
  S.GetMergedImageByName = GetMergedImageByName;
  S.DrawImageThumbnail = DrawImageThumbnail;
  S.DrawImageThumbnailByName = DrawImageThumbnailByName;
  S.EnumImageWindows = EnumImageWindows;
  S.ShowModuleWindow = ShowModuleWindow;
  S.CreateDIB = CreateDIB;
  S.DestroyDIB = DestroyDIB;
  S.ReleaseDIBHandle = ReleaseDIBHandle;
  S.GetDIBScanLine = GetDIBScanLine;
  S.GetSelectionMaskRect = GetSelectionMaskRect;
  S.GetImageResolution = GetImageResolution;
  S.SetImageResolution = SetImageResolution;
  S.MaskToSelection = MaskToSelection;
  S.PrepareUndoRect = PrepareUndoRect;
  S.SetMainWindowState = SetMainWindowState;
  S.GetSelectionShape = GetSelectionShape;
  S.GetLayerBounds = GetLayerBounds;
  S.GetLayerBitmap = GetLayerBitmap;
  S.SetLayerBitmap = SetLayerBitmap;
  S.GetLayerMask = GetLayerMask;
  S.SetLayerMask = SetLayerMask;
  S.GetLayerMaskRect = GetLayerMaskRect;
  S.SetLayerMaskRect = SetLayerMaskRect;
  S.DisableLayersPainting = DisableLayersPainting;
  S.GetImageMode = GetImageMode;
  S.GetLayerPosition = GetLayerPosition;
  return S;
}

} // namespace

const TPluginStruct& TModuleHost::Services() {
  // Built once, on the first call, and the same table is answered after that.
  static const TPluginStruct S = MakeServices();
  return S;
}
