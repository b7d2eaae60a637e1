/*
 * Keeps the progress service's state in process-wide variables and routes every call through
 * ProgressEvent, which answers at once when disabled or cancelled and otherwise hands the stage to
 * a begin, step or end helper. The begin resets the clock, the initial delay and the last
 * percentage only on the first pass. The step throttles by time, optionally lets the sink handle
 * waiting messages, and sends a percentage spread over all passes, dropping repeats. The end sends
 * the closing report on the last pass and moves to the next pass; the adapter at the end turns
 * picture and zlib progress events into these same calls.
 */
#include "raster/FilterEvent.h"

#include "platform/Rounding.h"

#include <chrono>

bool ProgressDisabled = false;
bool ProgressProcessMessages = false;
bool ProgressCancelled = false;
int ProgressMinInterval = 3;
int ProgressInitialDelay = 12;
int ProgressPasses = 1;
int ProgressCurrentPass = 0;
int ProgressMaximum = 1;
int ProgressTag = 0;
bool ProgressRunning = false;
bool ProgressKeepStart = false;
TMonoTime ProgressStartTime{};
TMonoTime ProgressLastTime{};
bool ProgressDelayPending = false;
int ProgressLastPercent = 0;

namespace {

TProgressSink* Sink = nullptr;

// A Maximum of 0 or less keeps the previous one. The sink hears every pass begin, but the timing
// and the percentage memory reset only on the first pass, so later passes share one clock and one
// run of percentages; -1 lets even a first report of 0 through.
void DoProgressBegin(int Maximum) {
  if (Maximum > 0) ProgressMaximum = Maximum;
  if (Sink) Sink->ProgressCallback(ProgressStageBegin, ProgressMaximum, ProgressTag);
  if (ProgressCurrentPass == 0) {
    if (!ProgressKeepStart) ProgressStartTime = MonoNow();
    ProgressLastTime = ProgressStartTime;
    ProgressDelayPending = true;
    ProgressLastPercent = -1;
  }
  ProgressRunning = true;
}

void DoProgressStep(double Fraction) {
  if (ProgressDelayPending && ProgressInitialDelay > 0) {
    // Gates are checked in order (initial delay, least interval, message handling) and each early
    // return skips everything after it, so messages are handled at most once per interval.
    if (ElapsedTenths(ProgressStartTime) < ProgressInitialDelay) return;
    ProgressDelayPending = false;
  }
  if (ProgressMinInterval > 0) {
    if (ElapsedTenths(ProgressLastTime) < ProgressMinInterval) return;
    ProgressLastTime = MonoNow();
  }
  if (ProgressProcessMessages && ProgressMinInterval > 0 && Sink) {
    Sink->HandlePendingMessages();
    // Stamped again after the messages, so time spent handling them does not count toward the next
    // interval.
    ProgressLastTime = MonoNow();
  }
  if (!Sink) return;
  // Example: three passes, pass 1, Fraction 0.5 gives (0.5 + 1) / 3 * 100 = 50.
  const int Percent = Round((Fraction + ProgressCurrentPass) / ProgressPasses * 100.0);
  if (Percent == ProgressLastPercent) return;
  ProgressLastPercent = Percent;
  Sink->ProgressCallback(ProgressStageReport, Percent, ProgressTag);
}

void DoProgressEnd() {
  ProgressRunning = false;
  // The final 100 goes out only once the initial delay has passed, so a quick operation that
  // showed nothing sends only the end stage.
  if (IsLastProgressPass() && Sink) {
    if (!ProgressDelayPending) Sink->ProgressCallback(ProgressStageReport, 100, ProgressTag);
    Sink->ProgressCallback(ProgressStageEnd, 0, ProgressTag);
  }
  // NextProgressPass stops at the last pass, so after a finished series ProgressCurrentPass stays
  // at ProgressPasses - 1 until SetProgressPasses resets it.
  NextProgressPass();
}

} // namespace

void SetProgressSink(TProgressSink* NewSink) { Sink = NewSink; }
TProgressSink* ProgressSink() { return Sink; }

bool ProgressEvent(uint8_t Stage, int Value) {
  // Disabled is tested first, so a disabled service answers true even while ProgressCancelled is
  // set.
  if (ProgressDisabled) return true;
  if (ProgressCancelled) return false;
  switch (Stage) {
  case ProgressStageBegin:
    DoProgressBegin(Value > 0 ? Value : 100);
    break;
  case ProgressStageReport: {
    // Example: Maximum 200 and Value 250 step with 1.0; a negative Value steps with 0.
    const int V = Value < 0 ? 0 : (Value > ProgressMaximum ? ProgressMaximum : Value);
    DoProgressStep(static_cast<double>(V) / ProgressMaximum);
    break;
  }
  default:
    DoProgressEnd();
    break;
  }
  return true;
}

bool ProgressBegin() { return ProgressEvent(ProgressStageBegin, 100); }
bool ProgressEnd() { return ProgressEvent(ProgressStageEnd, 0); }

void SetProgressPasses(int Count) {
  ProgressPasses = Count < 1 ? 1 : Count;
  ProgressCurrentPass = 0;
}

void SetProgressKeepStart(bool Keep) { ProgressKeepStart = Keep; }
void SetProgressTag(int Tag) { ProgressTag = Tag; }
bool IsFirstProgressPass() { return ProgressCurrentPass == 0; }
bool IsLastProgressPass() { return ProgressCurrentPass == ProgressPasses - 1; }

void NextProgressPass() {
  if (ProgressCurrentPass < ProgressPasses - 1) ++ProgressCurrentPass;
}

bool IsProgressRunning() { return ProgressRunning; }

bool ProgressEmptyPass() {
  // Read before the helpers run, which call the sink directly without testing the switches.
  const bool WasCancelled = ProgressCancelled;
  DoProgressBegin(1);
  DoProgressStep(0.5);
  DoProgressEnd();
  return !WasCancelled;
}

int ElapsedTenths(TMonoTime T) {
  const std::chrono::duration<double> Seconds = MonoNow() - T;
  // Example: 0.25 s gives 2.5 tenths, rounded to 2.
  return Round(Seconds.count() * 10.0);
}

void TFilterGraphicProgress::GraphicProgress(void*, TProgressStage Stage, uint8_t PercentDone, bool, const TRect&,
                                             const std::string&) {
  switch (Stage) {
  case TProgressStage::psStarting:
    ProgressBegin();
    break;
  case TProgressStage::psRunning:
    ProgressEvent(ProgressStageReport, PercentDone);
    break;
  case TProgressStage::psEnding:
    ProgressEnd();
    break;
  }
}

void TFilterGraphicProgress::ZStreamProgress(const TZStreamProgressSender& Sender) {
  // A non-compression stream always reports 50, so after its first report the repeats are dropped
  // as the same percentage.
  if (Sender.IsCompressionStream())
    ProgressEvent(ProgressStageReport, Trunc(Sender.CompressionRate()));
  else
    ProgressEvent(ProgressStageReport, 50);
}

TFilterGraphicProgress& FilterGraphicProgress() {
  // Built on first use; both event factories below go through this one object.
  static TFilterGraphicProgress Adapter;
  return Adapter;
}

TProgressEvent GraphicProgressEvent() {
  return [](void* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow, const TRect& R,
            const std::string& Msg) {
    FilterGraphicProgress().GraphicProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
  };
}

TZStreamNotifyEvent ZStreamProgressEvent() {
  return [](const TZStreamProgressSender& Sender) { FilterGraphicProgress().ZStreamProgress(Sender); };
}
