// A modal message dialog of our own window class, shaped like the programs' own: a label and the
// buttons Yes, No, Abort (Ok hidden); Yes is the default button.
#pragma once
#include <windows.h>

// Shows the dialog owned by `owner` and returns the ID of the pressed button (IDYES, IDNO, IDABORT).
int ShowOwnDialog(HWND owner);
