// Shell links (".lnk") and internet shortcuts (".url").
#pragma once
#include <string>

// Where CreateShellShortcut puts the link file. Values outside the table name no folder.
enum ShortcutLocation : unsigned char {
  slDesktop = 0,      // the user's "Shell Folders" value "Desktop"
  slQuickLaunch = 1,  // the user's GrpConv "MapGroups" value "Quick Launch"
  slSendTo = 2,       // "Shell Folders" value "SendTo"
  slStartMenu = 3,    // "Shell Folders" value "Start Menu"
  slFolder = 4,       // the SubFolder argument itself
};

// The link file's name: LinkName, or Target when LinkName is empty, with ".lnk" in place of its
// extension, without any folder part.
std::wstring ShortcutFileName(const std::wstring& target, const std::wstring& linkName);

// Folder + "\" + SubFolder + "\" + FileName when SubFolder is given and Location is not
// slFolder, else Folder + "\" + FileName. A folder ending in "\" keeps both backslashes.
std::wstring ShortcutFilePath(const std::wstring& folder, const std::wstring& subFolder,
                              ShortcutLocation location, const std::wstring& fileName);

// The folder for Location: the user's registry value (its keys created when missing), or
// SubFolder for slFolder; "" when there is none.
std::wstring ShortcutFolder(ShortcutLocation location, const std::wstring& subFolder);

// Saves a shell link to Target. LinkPath receives the link file's path whenever a folder was
// found, whether or not the file could be saved; otherwise it keeps the caller's value. The
// working directory is WorkingDir, or Target's folder when WorkingDir is empty. The SubFolder
// is not created. Needs COM initialised on this thread; throws AppError when the shell-link
// object cannot be created. Lets the message pump run.
void CreateShellShortcut(const std::wstring& target, const std::wstring& linkName,
                         ShortcutLocation location, const std::wstring& subFolder,
                         const std::wstring& workingDir, const std::wstring& arguments,
                         const std::wstring& description, std::wstring& linkPath);

// Writes the internet shortcut FileName (INI form: section "InternetShortcut", key "URL"),
// creating the file when missing. LinkPath is emptied first and set to FileName once written.
// Throws AppError "In <FileName> kann nicht geschrieben werden" when the file cannot be written.
void CreateUrlShortcut(const std::wstring& fileName, const std::wstring& url,
                       std::wstring& linkPath);
