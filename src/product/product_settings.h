// The product settings, fixed when the programs are built and shared by Setup and the
// uninstaller. Change them only here (and the version resources in assets/version); the
// publisher line and the web address change together.
#pragma once
#include <cstdint>

constexpr const wchar_t* DisplayName = L"Zelvora Demo";
constexpr const wchar_t* ProductFolderWord = L"Zelvora";
constexpr const wchar_t* DataArchiveName = L"ZelvoraDemo.dat";
// Below the program files folder and below the all-users programs folder.
constexpr const wchar_t* DefaultDestinationSubPath = L"Kalvex Media\\Zelvora Demo\\";
constexpr const wchar_t* StartMenuSubPath = L"Kalvex Media\\Zelvora Demo\\";
// Below HKEY_LOCAL_MACHINE, 32-bit view.
constexpr const wchar_t* ProductKey = L"\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\";
// The vendor's key above the product key: it goes with the product when nothing else is in it.
constexpr const wchar_t* VendorKey = L"\\SOFTWARE\\Kalvex Media\\";
constexpr const wchar_t* UninstallKey =
    L"\\SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelvora Demo\\";
constexpr const wchar_t* PublisherText = L"\u00a9 2026 Kalvex Media";
constexpr const wchar_t* ProductWebAddress = L"www.kalvex-media.example";
constexpr const wchar_t* GameProgram = L"Zelvora.exe";
constexpr const wchar_t* ManualFile = L"Zelvora-manual.pdf";
// The desktop link's name: the display name with ".lnk".
constexpr const wchar_t* DesktopLinkName = L"Zelvora Demo.lnk";
constexpr int64_t RequiredSpace = 482344960;  // 460 MiB
static_assert(RequiredSpace == 460LL * 1048576, "460 MiB");

// Inside the destination folder: the uninstaller, its texts, the script and the backups.
constexpr const wchar_t* UninstallFolderName = L"UnInstall\\";
constexpr const wchar_t* UninstallProgram = L"uninstall.exe";
constexpr const wchar_t* UninstallTexts = L"uninstall.enu";
constexpr const wchar_t* ScriptFileName = L"uninstall.dat";
