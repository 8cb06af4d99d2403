// The uninstall script "uninstall.dat": a header line, then lines of a command word and
// ";"-separated fields. Writer side for Setup, reader side and replay order for Uninstall.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "textutil.h"

// Where the lines of a script go as they are appended: Setup keeps the script as a journal on
// disk, each line written before the change it records is made.
class ScriptWriter {
 public:
  virtual ~ScriptWriter() = default;
  // Writes Line after the lines written before. Throws AppError when it cannot: the change the
  // line records must then not be made.
  virtual void Write(const std::wstring& line) = 0;
  // Takes the line written last back: the change it recorded did not happen.
  virtual void Unwrite() = 0;
};

// The script being written: in memory, and through an attached writer on disk as well.
class UninstallScript {
 public:
  // Appends Word + ";" + each field. Returns false and appends nothing when the word or a
  // field holds ";" (the reader would cut it there and act on another path) or a line break
  // (the reader would take the rest for a line of its own): the caller must not go on with
  // the change that line was to record. With a writer attached the line is written first; an
  // error of the writer passes on and the line is not appended.
  [[nodiscard]] bool Append(const std::wstring& word, std::initializer_list<std::wstring> fields);
  // Appends the header line (line 1), as it stands.
  void AppendHeader(const std::wstring& uninstallFolder);
  // Goes on from the script of an earlier installation into the same folder: its lines, header
  // included, stay as they are and this run's lines follow them. Call before anything else.
  void ContinueFrom(StringList earlier);
  // Takes the last line back (its change did not happen), from the writer as well.
  void RetractLast();
  // Every later line also goes to Writer, which must outlive the script or be detached (null).
  void AttachWriter(ScriptWriter* writer) { writer_ = writer; }
  const StringList& Lines() const { return lines_; }

 private:
  StringList lines_;
  ScriptWriter* writer_ = nullptr;
};

// How a script file's bytes are encoded: the ANSI code page without a byte-order mark, or
// UTF-8 after its byte-order mark.
enum class ScriptCoding { Ansi, Utf8 };

// ANSI when every line fits the code page exactly and the first line's bytes cannot be taken
// for a byte-order mark; UTF-8 otherwise, so that no path turns into another one.
ScriptCoding ChooseScriptCoding(const StringList& lines);

// The bytes that begin a file in Coding: the UTF-8 byte-order mark, or nothing.
std::string ScriptPreamble(ScriptCoding coding);

// One line with its CR LF in Coding. False for ANSI when the code page cannot hold the line
// exactly (Out then holds the system's best fit).
bool EncodeScriptLine(const std::wstring& line, ScriptCoding coding, std::string& out);

// The file's bytes: every line ends with CR LF, encoded as ChooseScriptCoding says.
std::string EncodeScript(const StringList& lines);

// Reads the file's bytes: a byte-order mark selects UTF-16 LE, UTF-16 BE or UTF-8, otherwise
// the ANSI code page; lines end at CR LF, CR or LF; a line end at the very end adds no line.
StringList DecodeScript(const std::string& bytes);

// Takes the first field off Text: Field gets the text before the first ";" and Text keeps what
// follows it; without ";" Field gets all of Text and Text becomes empty.
void SplitScriptField(std::wstring& text, std::wstring& field);

enum class ScriptCommand { None, RmDir, Move, Delete, DelRegKey, DelRen };

// Matches a command word: the first of rmDir, Move, Delete, DelRegKey, DelRen that the word
// begins with, letter case significant; None when it begins with none of them.
ScriptCommand MatchScriptWord(const std::wstring& word);

// A command line taken apart: its command and its first two fields (empty when missing).
struct ScriptLine {
  ScriptCommand command = ScriptCommand::None;
  std::wstring first, second;
};
ScriptLine ParseScriptLine(const std::wstring& line);

// What a replay step came to.
enum class ReplayStep {
  Done,        // carried out, or nothing was left to do
  Failed,      // could not be carried out (a file in use, no rights); worth another try
  PassedOver,  // names something outside the installation: left alone
};
struct StepResult {
  ReplayStep step = ReplayStep::Done;
  std::wstring reason;  // why, for Failed and PassedOver
  static StepResult Ok() { return {}; }
  static StepResult Fail(std::wstring why) { return {ReplayStep::Failed, std::move(why)}; }
  static StepResult Outside(std::wstring why) { return {ReplayStep::PassedOver, std::move(why)}; }
};

// What a replay does, line by line; the uninstaller implements it with the file system and
// the registry, tests with a recorder. Every step does its work only when its precondition
// holds, so that a replay can be run again after it was stopped or after it ended.
class ReplaySink {
 public:
  virtual ~ReplaySink() = default;
  // Before each command line: Position counts from 0 for the header, Count is the number of
  // lines. The uninstaller shows ReplayProgressPercent(Position, Count) and pumps messages.
  virtual void Progress(int position, int count) = 0;
  virtual StepResult Move(const std::wstring& installed, const std::wstring& backup) = 0;
  virtual StepResult Delete(const std::wstring& file) = 0;
  virtual StepResult DeleteRegKey(const std::wstring& keyPath) = 0;
  virtual StepResult DelRen(const std::wstring& file) = 0;
  // Removes Dir when it is empty; a folder that holds anything stays, and that is no failure.
  virtual StepResult RemoveDir(const std::wstring& dir) = 0;
};

// A line the replay did not carry out, and why.
struct ReplayProblem {
  std::wstring line, reason;
  bool operator==(const ReplayProblem& o) const { return line == o.line && reason == o.reason; }
};

struct ReplayReport {
  std::vector<ReplayProblem> failed;      // still failing after the one retry
  std::vector<ReplayProblem> passedOver;  // outside the installation
  // Folders named by rmDir lines and not passed over, in the order they were tried (the last
  // remembered first).
  StringList folders;
  // True when nothing failed: the keys are gone and the installation is undone.
  bool Complete() const { return failed.empty(); }
};

// Position / Count * 100 rounded, a half to the even neighbour (1 of 8 gives 12).
// Count > 0.
int ReplayProgressPercent(int position, int count);

// True when a key path names the registry root itself: empty or backslashes only. Such a path
// must never reach a key deletion.
bool KeyPathNamesRoot(const std::wstring& keyPath);

// Runs the replay over the lines of a script: line 1 skipped; the file lines 2 to the last in
// file order; rmDir and DelRegKey lines only remembered. The file lines that failed are tried
// once more after the others. Only when none still fails are the remembered keys deleted, in
// file order, so that the product stays registered for another run while anything is left.
// Then, either way, the remembered folders are removed, the last remembered first. A DelRegKey line whose
// key path names the registry root is passed over like an unknown word. The same line failing
// or passed over more than once is reported once.
ReplayReport ReplayScript(const StringList& lines, ReplaySink& sink);
