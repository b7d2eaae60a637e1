// The main window's report of a failure that left an event handler: the
// application catches it and hands it here (ui/Application.h).
#include "app/ui/MainForm.h"
#include "dialogs/ui/ImageResize.h"
#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"

#include "i18n/LibLang.h"
#include "platform/MemoryReserve.h"
#include "platform/PixelMemory.h"
#include "tools/ui/Outils.h"
#include "ui/Application.h"
#include "ui/MsgDlg.h"

#include <new>
#include <stdexcept>

namespace {

// Memory that ran out says so, with the size asked for when it was pixels;
// the file and stream errors name their file in their own text, and so does
// any other exception of the library; anything else is unexpected.
QString FailureText(const std::exception_ptr& Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const EPixelAllocError& E) {
    if (E.Bytes() > 0) return NoMemoryText(E.Bytes());
    return Tr(TrId::GetOeMsgNoMemory);
  } catch (const std::bad_alloc&) {
    return Tr(TrId::GetOeMsgNoMemory);
  } catch (const std::exception& E) {
    const QString Text = QString::fromUtf8(E.what());
    return Text.isEmpty() ? Tr(TrId::GetOeMsgUnexpectedError) : Text;
  } catch (...) {
    return Tr(TrId::GetOeMsgUnexpectedError);
  }
}

} // namespace

void TMainForm::ReportFailure(const std::exception_ptr& Error) {
  // The room kept for this report, before anything runs: repainting after
  // the take-back needs memory too.
  const TMemoryReserveGivenBack Spare(TReserveFor::Report);
  // What the command had changed goes back with its undo steps, and it
  // leaves no busy cursor, progress or status behind; its pictures stay
  // open. A command it ran inside goes on with its own.
  const auto* App = dynamic_cast<const TApplication*>(QCoreApplication::instance());
  // The gesture it struck ends: the moves after it are no part of it.
  if (TNewImgForm* W = App ? EnfantActif() : nullptr) W->EndGesture();
  const uint64_t From = App ? TakeBackSteps(App->FailedEventNumber(), App->FailedEventOutermost()) : 0;
  // The take-back is over: what follows is the message and what it shows.
  const TMemoryReserveGivenBack ForMessage;
  if (App) {
    // The layers panel's rows the take-back could not make, now that there
    // is room; still short, the panel makes them when it is next drawn.
    if (TNewImgForm* W = EnfantActif()) {
      try {
        W->LayerNav->RebuildIfPending();
      } catch (const std::bad_alloc&) {
      }
    }
    // The tool the command picked goes back before the selection shows
    // again: the layer tool, put back, hides it as it was hidden.
    if (TOutilsForm* Tools = Palette()) {
      try {
        Tools->PutBackToolPickedSince(From);
      } catch (const std::bad_alloc&) {
      }
    }
    ShowSelectionHiddenSince(From);
    EndFailedActions(App->FailedEventNumber(), App->FailedEventOutermost());
  } else {
    FinAction();
  }
  ShowMsgDlg(FailureText(Error), mdkError, {mdbOk});
}
