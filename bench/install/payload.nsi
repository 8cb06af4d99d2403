; The same product as an NSIS installer, for the installation benchmark: the payload's files into
; the destination, an uninstaller, the two registry keys and the start-menu and desktop links.
; The uninstaller takes it all back file by file, as generated uninstallers do: UNLIST names a
; file of "Delete" lines for every file and "RMDir" lines for every folder, the deepest first.
;   makensis -DPAYLOAD=<folder> -DUNLIST=<file> -DOUTFILE=<installer.exe> payload.nsi
; Run silently: installer.exe /S /D=<destination>; uninstall.exe /S _?=<destination>
Unicode true
Target amd64-unicode
SetCompressor zlib
Name "Zelvora Demo"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kalvex Media\Zelvora Demo"
RequestExecutionLevel admin
SilentInstall silent
SilentUnInstall silent

Section
  SetOutPath "$INSTDIR"
  File /r "${PAYLOAD}/*"
  CreateDirectory "$INSTDIR\UnInstall"
  WriteUninstaller "$INSTDIR\UnInstall\uninstall.exe"
  WriteRegStr HKLM "Software\Kalvex Media\Zelvora Demo" "InstallPath" "$INSTDIR\"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvora Demo" "DisplayName" "Zelvora Demo"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvora Demo" "UninstallString" '"$INSTDIR\UnInstall\uninstall.exe"'
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Kalvex Media\Zelvora Demo"
  CreateShortcut "$SMPROGRAMS\Kalvex Media\Zelvora Demo\Zelvora Demo entfernen.lnk" "$INSTDIR\UnInstall\uninstall.exe"
  SetShellVarContext current
  CreateShortcut "$DESKTOP\Zelvora Demo (NSIS).lnk" "$INSTDIR\UnInstall\uninstall.exe"
SectionEnd

Section "Uninstall"
  !include "${UNLIST}"
  ; Run in place (_?=), the uninstaller cannot delete itself: its folder stays.
  Delete "$INSTDIR\UnInstall\uninstall.exe"
  RMDir "$INSTDIR\UnInstall"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvora Demo"
  DeleteRegKey HKLM "Software\Kalvex Media\Zelvora Demo"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Kalvex Media\Zelvora Demo\Zelvora Demo entfernen.lnk"
  RMDir "$SMPROGRAMS\Kalvex Media\Zelvora Demo"
  RMDir "$SMPROGRAMS\Kalvex Media"
  SetShellVarContext current
  Delete "$DESKTOP\Zelvora Demo (NSIS).lnk"
SectionEnd
