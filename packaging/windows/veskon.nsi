; The Windows installer of Miradel and Tarnvel, built by scripts/package.sh with
; Debian's NSIS:  makensis -DVERSION=<x.y.z> -DSTAGE=<the zip's folder> -DOUTFILE=<setup.exe>
; Installs the VST3 bundles into the 64-bit common VST3 folder (no vendor
; subfolder, where every host looks), the programs into Program Files\Veskon
; with Start-menu shortcuts, and registers the uninstaller under "Apps and
; features". /S installs silently. The uninstaller removes every file and
; registry entry this installer made; the products' settings files (written
; by the products, not installed) stay.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define PRODUCT "Veskon Miradel and Tarnvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veskon"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Veskon"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "Veskon"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "GNU GPL version 3 or later"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Install"
    ; For every user: the Start menu and the documents folder of all users.
    SetShellVarContext all

    SetOutPath "$COMMONFILES64\VST3"
    File /r "${STAGE}\VST3\Miradel.vst3"
    File /r "${STAGE}\VST3\Tarnvel.vst3"

    SetOutPath "$INSTDIR"
    File "${STAGE}\Standalone\Miradel.exe"
    File "${STAGE}\Standalone\Tarnvel.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    SetOutPath "$INSTDIR\Licences"
    File "${STAGE}\Licences\*.*"
    SetOutPath "$INSTDIR"

    CreateDirectory "$SMPROGRAMS\Veskon"
    CreateShortcut "$SMPROGRAMS\Veskon\Miradel.lnk" "$INSTDIR\Miradel.exe"
    CreateShortcut "$SMPROGRAMS\Veskon\Tarnvel.lnk" "$INSTDIR\Tarnvel.exe"

    ; The products keep their settings here once the folder exists.
    CreateDirectory "$DOCUMENTS\Veskon\Settings"

    WriteUninstaller "$INSTDIR\Uninstall.exe"
    SetRegView 64
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Veskon"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://www.veskon.com"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Miradel.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all

    RMDir /r "$COMMONFILES64\VST3\Miradel.vst3"
    RMDir /r "$COMMONFILES64\VST3\Tarnvel.vst3"
    ; Only when no other maker's plug-in is in it.
    RMDir "$COMMONFILES64\VST3"

    Delete "$SMPROGRAMS\Veskon\Miradel.lnk"
    Delete "$SMPROGRAMS\Veskon\Tarnvel.lnk"
    RMDir "$SMPROGRAMS\Veskon"

    Delete "$INSTDIR\Miradel.exe"
    Delete "$INSTDIR\Tarnvel.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    RMDir /r "$INSTDIR\Licences"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    ; The settings folder goes only when empty: a settings file in it is the user's.
    RMDir "$DOCUMENTS\Veskon\Settings"
    RMDir "$DOCUMENTS\Veskon"

    SetRegView 64
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
