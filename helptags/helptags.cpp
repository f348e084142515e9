#include "helptags/helptags.h"

void Setupdloghelptags(SInt16 dialogID, DialogPtr dialog) {
  if (!dialog) return;
  // Each dialog with tags gets its own routine here, chosen by its id; the
  // dialogs built so far have none.
  switch (dialogID) {
    default: break;
  }
}
