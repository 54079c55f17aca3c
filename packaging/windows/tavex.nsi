; Windows installer of TAVEX Anàlisi. Built by packaging/windows/make-installer.sh,
; which passes VERSION, STAGE (the gathered files), OUTFILE and REMOVALS
; (the uninstaller's list of the installed files).
; Installs for the current user by default (no administrator needed), or for
; every user with /AllUsers; /CurrentUser forces the first. The uninstaller
; removes only the program's files: the pupils' data lives in the user's
; %APPDATA%\TAVEXAnàlisi and %LOCALAPPDATA%\TAVEXAnàlisi and stays.
; A 64-bit installer for the 64-bit program: it needs no 32-bit Windows layer.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "TAVEX Anàlisi"
!define KEY_ENTRY "Canvia la clau de ${PRODUCT}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TAVEXAnalisi"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
; The uninstaller learns from here for which users the program was installed.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "Cal ser administrador per instal·lar ${PRODUCT}."
!define MULTIUSER_INIT_TEXT_POWERREQUIRED "Cal ser almenys usuari avançat per instal·lar ${PRODUCT}."
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "El vostre compte no té permís per instal·lar ${PRODUCT} per a tots els usuaris de l'ordinador."
!include MultiUser.nsh
!include MUI2.nsh

!define MUI_ICON "${STAGE}\tavex.ico"
!define MUI_UNICON "${STAGE}\tavex.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\tavex.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; NSIS's Catalan file has no texts for the page that picks the users; the
; language file takes these defines instead of its English ones.
!define MULTIUSER_TEXT_INSTALLMODE_TITLE "Trieu els usuaris"
!define MULTIUSER_TEXT_INSTALLMODE_SUBTITLE "Trieu per a quins usuaris voleu instal·lar $(^NameDA)."
!define MULTIUSER_INNERTEXT_INSTALLMODE_TOP "Trieu si voleu instal·lar $(^NameDA) només per a vós o per a tots els usuaris de l'ordinador. $(^ClickNext)"
!define MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS "Instal·la-ho per a tots els usuaris de l'ordinador (cal ser administrador)"
!define MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER "Instal·la-ho només per a mi"
!insertmacro MUI_LANGUAGE "Catalan"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  File "${STAGE}\tavex.ico"
  SetOutPath "$INSTDIR\bin"
  File /r "${STAGE}\bin\*"
  SetOutPath "$INSTDIR\share"
  File /r "${STAGE}\share\*"

  WriteUninstaller "$INSTDIR\desinstal·la.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\bin\tavex.exe" "" "$INSTDIR\tavex.ico"
  ; The key change is a console tool: the entry opens it in a window of its own.
  CreateShortcut "$SMPROGRAMS\${KEY_ENTRY}.lnk" "$INSTDIR\bin\tavex-clau.exe" "" "$INSTDIR\tavex.ico"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavex.ico"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstal·la.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstal·la.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Only what the installer put here: the data folders are the users'.
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${KEY_ENTRY}.lnk"
  !include "${REMOVALS}"
  Delete "$INSTDIR\desinstal·la.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
