// The programs' own message dialog: an error with OK, or a question with Yes, No and Abort.
#pragma once
#include <cstdint>
#include <string>

#include "extctrls.h"
#include "form.h"
#include "stdctrls.h"

using DialogKind = uint8_t;
constexpr DialogKind dkError = 1;     // OK; result 1
constexpr DialogKind dkQuestion = 3;  // Yes, No, Abort; result 6, 7 or 3

// Control ids of the dialog, for programs that drive it from outside.
enum MyDialogControlId {
  idMyDialogImage = 1100,
  idMyDialogLabel = 1101,
  idMyDialogYes = 1102,
  idMyDialogNo = 1103,
  idMyDialogAbort = 1104,
  idMyDialogOk = 1105,
};

class TfmMyDialog : public TForm {
 public:
  TfmMyDialog();
  TImage* Image1;
  TLabel* Label1;
  TButton* btYes;
  TButton* btNo;
  TButton* btAbort;
  TButton* btOk;
};

// Created once by each program at start (Application.CreateForm) and kept until the end.
extern TfmMyDialog* fmMyDialog;

// Fills the dialog with Caption and Text (already translated), shows the buttons and the system
// icon of Kind and shows it modally. Returns the modal result: 1 for OK; 6, 7 or 3 for Yes, No,
// Abort; 2 when the dialog was closed otherwise. Kinds other than 1 and 3 would offer no way to
// answer: they return 0 and show nothing.
int ShowMyDialog(const std::wstring& caption, const std::wstring& text, DialogKind kind);
