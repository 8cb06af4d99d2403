// The application object: the message loop, the program's identity and the error display that
// receives every exception caught at a window-procedure boundary.
#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;

class TApplication {
 public:
  // COM for this thread as a single-threaded apartment (the shell's folder dialog and shell
  // links need it) and the common controls. Call once, before any form is created.
  void Initialize();
  // Destroys the forms made by CreateForm, last created first, and ends COM for this thread.
  void Finalize();

  // Creates a form owned by the application, sets Reference to it before its OnCreate runs, and
  // makes the first form created this way the main form.
  template <class T>
  T* CreateForm(T*& reference) {
    auto form = std::make_unique<T>();
    reference = form.get();
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
    reference->DoCreate();
    return reference;
  }

  // Shows the main form and handles messages until the application terminates.
  void Run();
  // Handles every message that is waiting, then returns; a quit message marks Terminated.
  void ProcessMessages();
  // The same at most every 10 ms, for work that calls it after every file or line: each look for
  // messages costs Wine a round trip to its server, and the window still repaints and answers.
  void ProcessMessagesNowAndThen();
  // Handles one message, waiting for one when none is there.
  void HandleMessage();
  // Ends the message loop once the messages already queued are handled.
  void Terminate();
  bool Terminated() const { return terminated_; }

  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* form) { mainForm_ = form; }
  // The window that owns the program's dialogs: the main form's window, or none.
  HWND Handle() const;
  // Full path of the running program file.
  std::wstring ExeName() const;
  // Caption of the standard message and error boxes: the program file's name without extension
  // unless set.
  std::wstring Title() const;
  void SetTitle(const std::wstring& title) { title_ = title; }

  // The error display: shows the exception's text in the standard error box over the active
  // window, or hands it to OnException when set. Never throws.
  void HandleException(const std::exception& e) noexcept;
  std::function<void(const std::wstring& text)> OnException;

 private:
  bool ProcessMessage();
  bool PreTranslate(MSG& msg);

  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool comInitialized_ = false;
  unsigned long long lastLook_ = 0;  // GetTickCount64 at the last ProcessMessagesNowAndThen
  std::wstring title_;
};

extern TApplication Application;

// The standard message box: Text with an OK button, no icon, the application's title.
void ShowMessage(const std::wstring& text);
