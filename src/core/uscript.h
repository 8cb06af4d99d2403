// The uninstall script "uninstall.dat": a header line, then lines of a command word and
// ";"-separated fields. Writer side for Setup, reader side and replay order for Uninstall.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "textutil.h"

// The script being written, in memory until it is saved as a whole.
class UninstallScript {
 public:
  // Appends Word + ";" + each field. Returns false and appends nothing when the word or a
  // field holds ";" (the reader would cut it there and act on another path) or a line break
  // (the reader would take the rest for a line of its own): the caller must not go on with
  // the change that line was to record.
  [[nodiscard]] bool Append(const std::wstring& word, std::initializer_list<std::wstring> fields);
  // Appends the header line (line 1), as it stands.
  void AppendHeader(const std::wstring& uninstallFolder);
  const StringList& Lines() const { return lines_; }

  // Takes along the script of an earlier installation into the same folder that is still
  // installed, so that one replay undoes both (this run's script would otherwise replace it and
  // leave the earlier installation's files behind). Call once, after this run's last line.
  // This run's lines are replayed first, then the earlier ones: files go back to what the earlier
  // run found. The earlier rmDir lines go first, so its folders, the outer ones, are removed last.
  // A Move line of this run for a file that an earlier Move line already restores is dropped:
  // that backup slot holds the file from before the first installation, so this run's move did
  // not happen, and replaying both would delete that file after restoring it.
  void FoldInEarlier(const StringList& earlier);

 private:
  StringList lines_;
};

// The file's bytes: every line ends with CR LF. In the ANSI code page without byte-order mark;
// as UTF-8 with its byte-order mark when a line holds a character the code page cannot
// represent exactly (so no path turns into another one), and also when the first line's bytes
// would read as a byte-order mark.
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

// What a replay does, line by line; the uninstaller implements it with the file system and
// the registry, tests with a recorder.
class ReplaySink {
 public:
  virtual ~ReplaySink() = default;
  // Before each command line: Position counts from 0 for the header, Count is the number of
  // lines. The uninstaller shows ReplayProgressPercent(Position, Count) and pumps messages.
  virtual void Progress(int position, int count) = 0;
  virtual void Move(const std::wstring& installed, const std::wstring& backup) = 0;
  virtual void Delete(const std::wstring& file) = 0;
  virtual void DeleteRegKey(const std::wstring& keyPath) = 0;
  virtual void DelRen(const std::wstring& file) = 0;
  virtual void RemoveDir(const std::wstring& dir) = 0;
};

// Position / Count * 100 rounded, a half to the even neighbour (1 of 8 gives 12).
// Count > 0.
int ReplayProgressPercent(int position, int count);

// True when a key path names the registry root itself: empty or backslashes only. Such a path
// must never reach a key deletion.
bool KeyPathNamesRoot(const std::wstring& keyPath);

// Runs the replay order over the lines of a script: line 1 skipped; lines 2 to the last in
// file order; rmDir lines only remembered, and after the last line the remembered directories
// removed, the last remembered first. A DelRegKey line whose key path is empty or a single
// backslash (it would name the registry root; see KeyPathNamesRoot) is passed over like an
// unknown word.
void ReplayScript(const StringList& lines, ReplaySink& sink);
