// A dialog's opening as the last part of the command that opens it: what
// its showing meets (its own preparation, the stored values, the first
// preview) fails that command, so that the command's transaction takes back
// what the opening did, with one message; where a failure inside the show
// event would be reported there and the command go on with a dialog half
// made. Depends on the dialog base of this folder.
#pragma once

class TMainDialogForm;

// Dialog shown; when its showing fails, it is closed once the failure's
// report is done (a dialog registered on the command's step goes with the
// step) and the failure goes on to the caller.
void ShowOpening(TMainDialogForm& Dialog);

// Inside a catch in Dialog's show event: true when ShowOpening shows it,
// the failure then kept for that command (the handler ends there);
// otherwise false, and the handler lets the failure go on.
bool KeepOpeningFailure(TMainDialogForm& Dialog);
