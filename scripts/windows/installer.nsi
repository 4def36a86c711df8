; The Quillerby installer for 64-bit Windows (NSIS, Unicode), built by scripts/windows/package.sh with
;   -DVERSION=2.10.0.1 -DSTAGE=<folder of the program's files> -DICON=<quillerby.ico> -DOUTFILE=<setup.exe>
; It installs for all users under Program Files, adds Start-menu entries for the program, its demo and the
; uninstaller, and registers the uninstaller with Windows. The uninstaller removes the program's folder only:
; each user's config.ini and database (%APPDATA%\brantlow) and templates (Documents\Quillerby) stay.
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"

Name "Quillerby"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillerby"
InstallDirRegKey HKLM "Software\Brantlow\Quillerby" "InstallDir"
RequestExecutionLevel admin
BrandingText "Quillerby ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Quillerby"
VIAddVersionKey /LANG=1033 "CompanyName" "Brantlow"
VIAddVersionKey /LANG=1033 "FileDescription" "Quillerby setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Brantlow"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_LANGDLL_ALLLANGUAGES
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "Software\Brantlow\Quillerby"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillerby.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Arabic"

LangString StartProgram ${LANG_ENGLISH} "Quillerby"
LangString StartProgram ${LANG_ARABIC} "Quillerby"
LangString StartDemo ${LANG_ENGLISH} "Quillerby demo"
LangString StartDemo ${LANG_ARABIC} "Quillerby - عرض تجريبي"
LangString StartUninstall ${LANG_ENGLISH} "Uninstall Quillerby"
LangString StartUninstall ${LANG_ARABIC} "إزالة Quillerby"
LangString Needs64Bit ${LANG_ENGLISH} "Quillerby needs 64-bit Windows 10 or 11."
LangString Needs64Bit ${LANG_ARABIC} "يحتاج Quillerby إلى نظام Windows 10 أو 11 بإصدار 64 بت."

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "$(Needs64Bit)"
        Abort
    ${EndIf}
    SetRegView 64
    !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
    SetRegView 64
    !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Section "Quillerby" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    ; An upgrade replaces the program's files; what the users made lives elsewhere.
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "Software\Brantlow\Quillerby" "InstallDir" "$INSTDIR"

    ; Start-menu entries for every user.
    SetShellVarContext all
    CreateDirectory "$SMPROGRAMS\Quillerby"
    CreateShortcut "$SMPROGRAMS\Quillerby\$(StartProgram).lnk" "$INSTDIR\quillerby.exe"
    CreateShortcut "$SMPROGRAMS\Quillerby\$(StartDemo).lnk" "$INSTDIR\Quillerby demo.cmd" "" "$INSTDIR\quillerby.exe" 0
    CreateShortcut "$SMPROGRAMS\Quillerby\$(StartUninstall).lnk" "$INSTDIR\uninstall.exe"

    ; "Apps & features" lists it with its uninstaller.
    !define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillerby"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillerby"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Brantlow"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillerby.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ; Only the program's own folder: config.ini, the database and the templates belong to the users.
    RMDir /r "$INSTDIR"
    SetShellVarContext all
    RMDir /r "$SMPROGRAMS\Quillerby"
    DeleteRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillerby"
    DeleteRegKey HKLM "Software\Brantlow\Quillerby"
SectionEnd
