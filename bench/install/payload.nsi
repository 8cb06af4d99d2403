; The same product as an NSIS installer, for the installation benchmark: the payload's files into
; the destination, an uninstaller, the two registry keys and the start-menu and desktop links.
;   makensis -DPAYLOAD=<folder> -DOUTFILE=<installer.exe> payload.nsi
; Run silently: installer.exe /S /D=<destination>
Unicode true
Target amd64-unicode
SetCompressor zlib
Name "Zelvora Demo"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kalvex Media\Zelvora Demo"
RequestExecutionLevel admin
SilentInstall silent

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
SectionEnd
