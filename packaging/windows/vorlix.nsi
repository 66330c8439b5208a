; The per-user setup program of Vorlix for Windows, built by scripts/windows.sh
; with NSIS's makensis from the portable folder:
;
;   makensis -DVERSION_FILE=<version.nsh> -DLICENSE=<LICENSE.txt> -DFILES=<files.nsh>
;            -DSIZE_KB=<KiB> -DOUTFILE=<setup.exe> vorlix.nsi
;
; VERSION_FILE is made by CMake from the project's one version: it defines
; VERSION (such as "1.2.3-Beta.4") and VERSION_NUMBERS ("1.2.3.0"). LICENSE is the
; GNU GPL's text that the license page shows. FILES is an include written by
; the script that defines the two macros VORLIX_INSTALL_FILES and
; VORLIX_UNINSTALL_FILES, one line per file of the portable folder, so the
; uninstaller removes exactly what was installed.
;
; Installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Vorlix; the program keeps config.ini, timelist and
; Vorlix.log in that folder, as in the portable zip, and no install or upgrade
; touches them. The uninstaller keeps them too unless "also remove my settings
; and reminder times" is ticked (silently: /REMOVESETTINGS).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifndef VERSION_FILE | LICENSE | FILES | SIZE_KB | OUTFILE
    !error "VERSION_FILE, LICENSE, FILES, SIZE_KB and OUTFILE are defined on makensis's command line"
!endif
!include "${VERSION_FILE}"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include "${FILES}"

!define PRODUCT "Vorlix"
!define PUBLISHER "Vorlix"
!define EXE "vorlix.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlix"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vorlix"
; An upgrade goes where the installed copy lives.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "vorlix.ico"
!define MUI_UNICON "vorlix.ico"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!insertmacro MUI_PAGE_WELCOME
; The GNU GPL asks no acceptance for installing or using the program: the page
; tells, and Next goes on.
!define MUI_LICENSEPAGE_TEXT_TOP "$(LicenseTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenseBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for a system whose language is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString RunningText ${LANG_ENGLISH} \
    "Vorlix is running from this folder. Choose OK to close it and go on."
LangString RunningText ${LANG_SIMPCHINESE} \
    "Vorlix 正在从此文件夹运行。选择“确定”将其关闭并继续。"
LangString StillRunningText ${LANG_ENGLISH} \
    "Vorlix did not close. Quit it with $\"退出$\" (Quit) in its tray menu, then choose Retry."
LangString StillRunningText ${LANG_SIMPCHINESE} \
    "Vorlix 没有关闭。请在它的托盘菜单中选择“退出”，然后选择“重试”。"
LangString ProgramSection ${LANG_ENGLISH} "Vorlix"
LangString ProgramSection ${LANG_SIMPCHINESE} "Vorlix"
LangString UserFilesSection ${LANG_ENGLISH} "Also remove my settings and reminder times"
LangString UserFilesSection ${LANG_SIMPCHINESE} "同时删除我的设置和提醒时间"
LangString ShortcutComment ${LANG_ENGLISH} "Countdown to the exam"
LangString ShortcutComment ${LANG_SIMPCHINESE} "考试倒计时"
LangString LicenseTop ${LANG_ENGLISH} "Vorlix is free software."
LangString LicenseTop ${LANG_SIMPCHINESE} "Vorlix 是自由软件。"
LangString LicenseBottom ${LANG_ENGLISH} \
    "It is shared under the GNU General Public License, version 3 or later: you may use it as you wish, and share and change it as the license says. Nothing needs to be accepted."
LangString LicenseBottom ${LANG_SIMPCHINESE} \
    "它按 GNU 通用公共许可证第 3 版或更高版本发布：可以随意使用，并按许可证的规定分享和修改。无须接受任何条款。"

; ------------------------------------------------------------------ running copies
; The copies of the program that run from this folder: their process ids as
; ",id,id," in $R8 and their count in $R7. With $R5 = 1, each one found is
; ended outright.
!macro RUNNING_COPIES un
Function ${un}FindRunning
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    StrCpy $R8 ","
    StrCpy $R7 0
    System::Alloc 16384
    Pop $0
    System::Call "kernel32::K32EnumProcesses(p r0, i 16384, *i .r1) i .r2"
    ${If} $2 <> 0
        IntOp $1 $1 / 4
        StrCpy $3 0
        ${DoWhile} $3 < $1
            IntOp $4 $3 * 4
            IntPtrOp $4 $0 + $4
            System::Call "*$4(i .r4)"
            ; PROCESS_QUERY_LIMITED_INFORMATION, and PROCESS_TERMINATE to end it
            System::Call "kernel32::OpenProcess(i 0x1001, i 0, i r4) p .r5"
            ${If} $5 P<> 0
                System::Call "kernel32::QueryFullProcessImageNameW(p r5, i 0, w .r2, *i ${NSIS_MAX_STRLEN}) i"
                ; NSIS compares without regard to case, as Windows does.
                ${If} $2 == "$INSTDIR\${EXE}"
                    StrCpy $R8 "$R8$4,"
                    IntOp $R7 $R7 + 1
                    ${If} $R5 = 1
                        System::Call "kernel32::TerminateProcess(p r5, i 1)"
                    ${EndIf}
                ${EndIf}
                System::Call "kernel32::CloseHandle(p r5)"
            ${EndIf}
            IntOp $3 $3 + 1
        ${Loop}
    ${EndIf}
    System::Free $0
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; 1 on the stack when the text on the stack is part of $R8, else 0.
Function ${un}InRunningList
    Exch $0
    Push $1
    Push $2
    Push $3
    StrLen $3 $0
    StrCpy $1 0
    ${Do}
        StrCpy $2 $R8 $3 $1
        ${If} $2 == ""
            StrCpy $0 0
            ${ExitDo}
        ${ElseIf} $2 == $0
            StrCpy $0 1
            ${ExitDo}
        ${EndIf}
        IntOp $1 $1 + 1
    ${Loop}
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

; Asks every running copy to end as Windows' log-off asks it: Qt takes the
; end of the session, on any of its windows, as its own Quit. The top-level
; windows are walked with FindWindowEx, which needs no callback.
Function ${un}EndRunning
    Push $0
    Push $1
    Push $2
    StrCpy $1 0
    ${Do}
        System::Call "user32::FindWindowExW(p 0, p r1, p 0, p 0) p .r1"
        ${IfThen} $1 P= 0 ${|} ${ExitDo} ${|}
        System::Call "user32::GetWindowThreadProcessId(p r1, *i .r2)"
        Push ",$2,"
        Call ${un}InRunningList
        Pop $0
        ${If} $0 = 1
            ; WM_ENDSESSION: the session ends
            System::Call "user32::PostMessageW(p r1, i 0x16, p 1, p 0)"
        ${EndIf}
    ${Loop}
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Closes the running copies: asked first (OK, or Cancel to stop), then ended
; as a log-off ends them; one still there after ten seconds is asked about
; again (Retry), and a silent run ends it outright.
Function ${un}CloseRunning
    StrCpy $R5 0
    Call ${un}FindRunning
    ${If} $R7 = 0
        Return
    ${EndIf}
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(RunningText)" /SD IDOK IDOK +2
    Abort
    ${Do}
        Call ${un}EndRunning
        StrCpy $R6 0
        ${Do}
            Sleep 250
            Call ${un}FindRunning
            IntOp $R6 $R6 + 1
            ${If} $R7 = 0
            ${OrIf} $R6 >= 40
                ${ExitDo}
            ${EndIf}
        ${Loop}
        ${If} $R7 = 0
            Return
        ${EndIf}
        ${If} ${Silent}
            ${ExitDo}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunningText)" IDRETRY +2
        Abort
    ${Loop}
    DetailPrint "ending the running copies of $INSTDIR\${EXE}"
    StrCpy $R5 1
    Call ${un}FindRunning
    StrCpy $R5 0
    Sleep 500
FunctionEnd
!macroend
!insertmacro RUNNING_COPIES ""
!insertmacro RUNNING_COPIES "un."

; ------------------------------------------------------------------ install
Section "-Vorlix"
    SetShellVarContext current
    Call CloseRunning
    !insertmacro VORLIX_INSTALL_FILES
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    ; The shortcut starts the program in its folder, where it keeps its files.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" \
        "$(ShortcutComment)"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function StartProgram
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\${EXE}"'
FunctionEnd

; ------------------------------------------------------------------ uninstall
Section "!un.$(ProgramSection)" UnProgram
    SectionIn RO
    SetShellVarContext current
    Call un.CloseRunning
    !insertmacro VORLIX_UNINSTALL_FILES
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    ; The shortcut that "开机启动" writes, when it starts this copy.
    Push "$SMSTARTUP\${PRODUCT}.lnk"
    Call un.ShortcutTarget
    Pop $0
    ${If} $0 == "$INSTDIR\${EXE}"
        Delete "$SMSTARTUP\${PRODUCT}.lnk"
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\${UNINSTALLER}"
SectionEnd

Section /o "un.$(UserFilesSection)" UnUserFiles
    Delete "$INSTDIR\config.ini"
    Delete "$INSTDIR\timelist"
    Delete "$INSTDIR\Vorlix.log"
SectionEnd

Section "-un.folder"
    ; Only when empty: a kept file keeps the folder.
    RMDir "$INSTDIR"
SectionEnd

Function un.onInit
    SetShellVarContext current
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVESETTINGS" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${UnUserFiles}
    ${EndIf}
FunctionEnd

; The program a shortcut starts ("" when it cannot be read), through the
; shell's own IShellLink.
Function un.ShortcutTarget
    Exch $0
    Push $1
    Push $2
    Push $3
    StrCpy $3 ""
    ${If} ${FileExists} "$0"
        System::Call "ole32::CoCreateInstance(g '{00021401-0000-0000-C000-000000000046}', p 0, i 1, \
            g '{000214F9-0000-0000-C000-000000000046}', *p .r1) i .r2"
        ${If} $2 = 0
            ; IShellLinkW's IPersistFile: Load, then IShellLinkW::GetPath
            System::Call "$1->0(g '{0000010b-0000-0000-C000-000000000046}', *p .r2) i"
            ${If} $2 P<> 0
                System::Call "$2->5(w r0, i 0) i .r0"
                ${If} $0 = 0
                    System::Call "$1->3(w .r3, i ${NSIS_MAX_STRLEN}, p 0, i 0) i"
                ${EndIf}
                System::Call "$2->2()"
            ${EndIf}
            System::Call "$1->2()"
        ${EndIf}
    ${EndIf}
    StrCpy $0 $3
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd
