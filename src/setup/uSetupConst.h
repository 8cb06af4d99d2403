// Setup's product settings: fixed when the programs are built, changed only here.
#pragma once
#include <cstdint>

#include "setup_build_settings.h"  // generated: the settings given to the build

constexpr const wchar_t* DisplayName = L"Zelvora Demo";
constexpr const wchar_t* ProductFolderWord = L"Zelvora";
constexpr const wchar_t* DataArchiveName = L"ZelvoraDemo.dat";
// Kept out of the sources: set with the build setting ZV_ARCHIVE_PASSWORD.
constexpr const wchar_t* ArchivePassword = ZV_ARCHIVE_PASSWORD;
// Below the program files folder and below the all-users programs folder.
constexpr const wchar_t* DefaultDestinationSubPath = L"Kalvex Media\\Zelvora Demo\\";
constexpr const wchar_t* StartMenuSubPath = L"Kalvex Media\\Zelvora Demo\\";
// Below HKEY_LOCAL_MACHINE.
constexpr const wchar_t* ProductKey = L"\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\";
constexpr const wchar_t* UninstallKey = L"\\SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelvora Demo\\";
// PublisherText and ProductWebAddress change only together.
constexpr const wchar_t* PublisherText = L"\u00a9 2026 Kalvex Media";
constexpr const wchar_t* ProductWebAddress = L"www.kalvex-media.example";
constexpr const wchar_t* GameProgram = L"Zelvora.exe";
constexpr const wchar_t* ManualFile = L"Zelvora-manual.pdf";
// 460 MiB; nothing is computed from the archive.
constexpr int64_t RequiredSpace = 482344960;
static_assert(RequiredSpace == 460LL * 1048576, "460 MiB");
