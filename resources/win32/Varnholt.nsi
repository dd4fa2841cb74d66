; The Windows installer: the zip's files installed for the user who runs it,
; with no administrator, Start-menu entries and an uninstaller. Built by
; scripts/package-windows with Debian's makensis, which defines
;   VERSION   the program's version, as 1.0.0.1
;   STAGE     the folder holding the zip's files
;   FILES     an include file of the installed files, made from that folder
;   LICENCE   the licence page's text
;   OUTFILE   where the installer goes
; Installs into %LOCALAPPDATA%\Programs\Varnholt, as per-user programs do.

; 64-bit like the programs: Wine without its 32-bit half runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnholt"

Name "Varnholt ${VERSION}"
Caption "Varnholt ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Varnholt"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Varnholt"
VIAddVersionKey "FileDescription" "Varnholt ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 Varnholt"

LicenseText "Varnholt and the parts built into it come under these licences; their whole texts are installed beside the programs."
LicenseData "${LICENCE}"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Varnholt"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro InstallVarnholtFiles
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Varnholt"
  CreateShortcut "$SMPROGRAMS\Varnholt\Varnholt.lnk" "$INSTDIR\Varnholt.exe"
  CreateShortcut "$SMPROGRAMS\Varnholt\Varnholt help.lnk" "$INSTDIR\Varnholt.html"
  CreateShortcut "$SMPROGRAMS\Varnholt\Uninstall Varnholt.lnk" "$INSTDIR\Uninstall.exe"

  ; So that the system's list of programs offers the uninstaller.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Varnholt"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Varnholt"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Varnholt.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Every file the installer put there, one by one: a file the user added to
; the folder stays, and so does the folder then.
Section "Uninstall"
  SetShellVarContext current
  !insertmacro RemoveVarnholtFiles
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Varnholt\Varnholt.lnk"
  Delete "$SMPROGRAMS\Varnholt\Varnholt help.lnk"
  Delete "$SMPROGRAMS\Varnholt\Uninstall Varnholt.lnk"
  RMDir "$SMPROGRAMS\Varnholt"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
