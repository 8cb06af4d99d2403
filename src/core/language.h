// The text catalogue: the process-wide list of name=value lines that answers text
// lookups by id, falling back to (and learning) the German defaults written in the code.
#pragma once
#include <string>

#include "textutil.h"

// The catalogue. Empty at start; the start-up hands it to LoadLanguageBlock as the target.
// Lives until the process ends. Main thread only.
StringList& LangTexts();

// Key of an id: decimal, zero-filled to 4 digits below 10000, else to 5 ("0038", "10000").
// Negative ids (no caller uses them) get a minus sign before the zero-filled digits ("-0005").
std::wstring LangKey(int id);
// Hint key of an id: its key followed by "h" ("0038h").
std::wstring LangHintKey(int id);

// Value of Name in Lines: the value of the first line whose name (the text before its first
// "=") equals Name without regard to case; "" when there is none. A line without "=" has no
// name and is never found.
std::wstring ReadLangValue(const StringList& lines, const std::wstring& name);
// Sets the value of Name: the first matching line keeps its name as written and gets Value;
// without one, Name=Value is appended. An empty Value for a missing name adds nothing, since
// an empty value and a missing line are the same to every reader.
void WriteLangValue(StringList& lines, const std::wstring& name, const std::wstring& value);

// Replaces each line-break marker "\\" (two backslashes), the first occurrence again and
// again, by U+000A U+000D: four backslashes give two breaks, three one break and a backslash.
std::wstring ExpandLineBreakMarkers(std::wstring text);

// The text for Id: the catalogue's value under its key, else Default (stored under the key
// when not empty, markers and all); line-break markers expanded in the result. Never fails.
std::wstring GetLangText(int id, const std::wstring& def);
// The same under the hint key (used by the form translation with the component's hint).
std::wstring GetLangHint(int id, const std::wstring& def);
