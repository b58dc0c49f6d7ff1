; The Windows installer, made on Linux by scripts/package-windows.sh with
; NSIS (makensis): per user, without administrator rights, into
; %LOCALAPPDATA%\Programs\chicago-storm, a Start-menu entry for the window
; program, "Open with" for .toml formula files, and an uninstall entry whose
; uninstaller removes every file and key the installer made and leaves the
; user's settings (%APPDATA%\chicago-storm). /S installs silently.
;
;   makensis -DVERSION=1.0.0 -DSTAGE=folder-of-the-zip -DICON=chicago-storm.ico
;            -DOUTFILE=chicago-storm-1.0.0-windows-x64-setup.exe chicago-storm.nsi

; A 64-bit installer for the 64-bit programs: it runs where they run, and
; under a Wine without 32-bit support.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "芝加哥雨型生成器"
!define PUBLISHER "Olmaren"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\chicago-storm"
!define PROGID "ChicagoStorm.FormulaFile"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\chicago-storm"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "GPL-3.0"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\chicago-storm.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Section "${PRODUCT}"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\chicago-storm.exe"
  File "${STAGE}\chicago-storm-cli.exe"
  File "${STAGE}\chicago-storm-fit.exe"
  File "${STAGE}\README-Windows.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\THIRD-PARTY-NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\chicago-storm.exe" "" "$INSTDIR\chicago-storm.exe" 0

  ; "Open with" for formula files: a ProgID of the program's own, named
  ; among .toml's OpenWithProgids (the default program stays the user's).
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "${PRODUCT} 公式文件"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\chicago-storm.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\chicago-storm.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.toml\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKCU "Software\Classes\Applications\chicago-storm.exe" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKCU "Software\Classes\Applications\chicago-storm.exe\SupportedTypes" ".toml" ""
  WriteRegStr HKCU "Software\Classes\Applications\chicago-storm.exe\shell\open\command" "" '"$INSTDIR\chicago-storm.exe" "%1"'

  ; Apps & features.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\chicago-storm.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\chicago-storm.exe"
  Delete "$INSTDIR\chicago-storm-cli.exe"
  Delete "$INSTDIR\chicago-storm-fit.exe"
  Delete "$INSTDIR\README-Windows.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; Made by the installer where no program had made it; kept when not empty.
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  DeleteRegValue HKCU "Software\Classes\.toml\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.toml\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.toml"
  DeleteRegKey HKCU "Software\Classes\Applications\chicago-storm.exe"
  DeleteRegKey /ifempty HKCU "Software\Classes\Applications"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The user's settings (%APPDATA%\chicago-storm) stay.
SectionEnd
