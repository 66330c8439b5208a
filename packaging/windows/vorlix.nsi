; SPDX-License-Identifier: GPL-3.0-or-later
; The setup program of Vorlix for Windows, built by scripts/windows.sh with
; NSIS's makensis from the portable folder:
;
;   makensis -DVERSION_FILE=<version.nsh> -DLICENSE=<LICENSE.txt> -DFILES=<files.nsh>
;            -DSIZE_KB=<KiB> -DOUTFILE=<setup.exe> -DMSI_UPGRADE_CODE=<{GUID}> vorlix.nsi
;
; VERSION_FILE is made by CMake from the project's one version: it defines
; VERSION (such as "1.2.3-Beta.4") and VERSION_NUMBERS ("1.2.3.0"). LICENSE is the
; GNU GPL's text that the license page shows. FILES is an include written by
; the script that defines the two macros VORLIX_INSTALL_FILES and
; VORLIX_UNINSTALL_FILES, one line per file of the portable folder, so the
; uninstaller removes exactly what was installed.
;
; By default it installs for the current user, without administrator rights,
; into %LOCALAPPDATA%\Programs\Vorlix; the program keeps config.ini, timelist
; and Vorlix.log in that folder, as in the portable zip, and no install or
; upgrade touches them. The uninstaller keeps them too unless "also remove my
; settings and reminder times" is ticked (silently: /REMOVESETTINGS).
;
; For everyone on the computer (/ALLUSERS, or the choice on the "Choose Users"
; page, which asks Windows for administrator rights only then) it installs
; into Program Files with the marker "all-users" beside vorlix.exe, the
; uninstall entry under HKLM, and the Start menu and Startup shortcuts of all
; users. The program then keeps each user's files in %APPDATA%\Vorlix, and a
; new user starts with the school's files from the folder "defaults" beside
; it, which /DEFAULTS=<folder> fills (see "the school's starting files").

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifndef VERSION_FILE | LICENSE | FILES | SIZE_KB | OUTFILE | MSI_UPGRADE_CODE
    !error "VERSION_FILE, LICENSE, FILES, SIZE_KB, OUTFILE and MSI_UPGRADE_CODE are defined on makensis's command line"
!endif
!include "${VERSION_FILE}"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include nsDialogs.nsh
!include "${FILES}"

!define PRODUCT "Vorlix"
!define PUBLISHER "Vorlix"
!define EXE "vorlix.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlix"
; Beside vorlix.exe in an install for all users; the program and the
; uninstaller both go by it.
!define ALL_USERS_MARKER "all-users"
; The school's starting files for new users, beside vorlix.exe.
!define DEFAULTS_DIR "defaults"
; The exit code of an install for all users that has no administrator
; rights (ERROR_ELEVATION_REQUIRED).
!define NEEDS_ELEVATION 740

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

!define MUI_PAGE_CUSTOMFUNCTION_PRE WelcomePagePre
!insertmacro MUI_PAGE_WELCOME
; The GNU GPL asks no acceptance for installing or using the program: the page
; tells, and Next goes on.
!define MUI_LICENSEPAGE_TEXT_TOP "$(LicenseTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenseBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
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
LangString AllUsersFilesSection ${LANG_ENGLISH} "Also remove the starting files for new users"
LangString AllUsersFilesSection ${LANG_SIMPCHINESE} "同时删除新用户的起始文件"
LangString ModeTitle ${LANG_ENGLISH} "Choose Users"
LangString ModeTitle ${LANG_SIMPCHINESE} "选择用户"
LangString ModeSubtitle ${LANG_ENGLISH} "Choose for whom to install Vorlix."
LangString ModeSubtitle ${LANG_SIMPCHINESE} "选择为哪些用户安装 Vorlix。"
LangString ModeCurrentUser ${LANG_ENGLISH} "Only for &me (no administrator rights needed)"
LangString ModeCurrentUser ${LANG_SIMPCHINESE} "仅为我安装(&M)（不需要管理员权限）"
LangString ModeAllUsers ${LANG_ENGLISH} "For &everyone who uses this computer (needs administrator rights)"
LangString ModeAllUsers ${LANG_SIMPCHINESE} "为使用这台电脑的所有人安装(&E)（需要管理员权限）"
LangString ModeAllUsersNote ${LANG_ENGLISH} \
    "Installed for everyone, Vorlix goes to Program Files and starts when anyone logs in; each user keeps their own settings, reminder times and log in their folder %APPDATA%\Vorlix."
LangString ModeAllUsersNote ${LANG_SIMPCHINESE} \
    "为所有人安装时，Vorlix 安装到 Program Files，并在每个用户登录时启动；每个用户的设置、提醒时间和日志保存在各自的文件夹 %APPDATA%\Vorlix 中。"
LangString NeedsAdminText ${LANG_ENGLISH} \
    "Installing Vorlix for everyone needs administrator rights, which Windows did not give. Choose $\"Only for me$\", or start the setup program as an administrator."
LangString NeedsAdminText ${LANG_SIMPCHINESE} \
    "为所有人安装 Vorlix 需要管理员权限，但 Windows 没有授予。请选择“仅为我安装”，或以管理员身份启动安装程序。"
LangString UnNeedsAdminText ${LANG_ENGLISH} \
    "Vorlix is installed for everyone: removing it needs administrator rights, which Windows did not give."
LangString UnNeedsAdminText ${LANG_SIMPCHINESE} "Vorlix 是为所有人安装的：删除它需要管理员权限，但 Windows 没有授予。"
LangString DefaultsNeedAllUsersText ${LANG_ENGLISH} \
    "The starting files for new users (/DEFAULTS) belong to an install for everyone (/ALLUSERS)."
LangString DefaultsNeedAllUsersText ${LANG_SIMPCHINESE} "新用户的起始文件（/DEFAULTS）只用于为所有人安装（/ALLUSERS）。"
LangString DefaultsNoFolderText ${LANG_ENGLISH} "There is no folder $\"$DefaultsFolder$\" with starting files."
LangString DefaultsNoFolderText ${LANG_SIMPCHINESE} "找不到起始文件所在的文件夹“$DefaultsFolder”。"
LangString DefaultsEmptyText ${LANG_ENGLISH} \
    "The folder $\"$DefaultsFolder$\" holds none of the starting files config.ini, timelist and countdowns."
LangString DefaultsEmptyText ${LANG_SIMPCHINESE} \
    "文件夹“$DefaultsFolder”中没有任何起始文件（config.ini、timelist、countdowns）。"
LangString DefaultsCopyFailedText ${LANG_ENGLISH} "Could not copy the starting file $\"$DefaultsFolder\$0$\"."
LangString DefaultsCopyFailedText ${LANG_SIMPCHINESE} "无法复制起始文件“$DefaultsFolder\$0”。"
LangString MsiInstalledText ${LANG_ENGLISH} \
    "Vorlix is installed for everyone from its MSI package already. Remove that one first (Settings > Apps, or msiexec /x), or keep using the MSI package."
LangString MsiInstalledText ${LANG_SIMPCHINESE} \
    "Vorlix 已通过 MSI 安装包为所有人安装。请先删除它（设置 > 应用，或 msiexec /x），或继续使用 MSI 安装包。"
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

; ------------------------------------------------------------------ install mode
; $AllUsers is 1 for an install for everyone on the computer, 0 for the
; current user alone (the default). /ALLUSERS or /CURRENTUSER on the command
; line choose it and leave out the page; /ELEVATED marks the copy that the
; page started with administrator rights.
Var AllUsers
Var ModeGiven
Var Elevated
Var DefaultsFolder
; The folder .onInit found in $INSTDIR: a folder of the user's own (/D=) when
; it is neither the default nor the per-user install's.
Var InitialDir

!macro MODE_CONTEXT un
; The shell folders ($SMPROGRAMS, $SMSTARTUP) and SHCTX of the install mode.
Function ${un}UseModeContext
    ${If} $AllUsers = 1
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

; $0 = 1 when this process holds administrator rights (an elevated token, as
; an administrator's "Run as administrator" or the SYSTEM account of a
; deployment tool give), else 0.
Function ${un}IsElevated
    Push $1
    Push $2
    Push $3
    StrCpy $0 0
    ; TOKEN_QUERY; TokenElevation
    System::Call "advapi32::OpenProcessToken(p -1, i 0x8, *p .r1) i .r2"
    ${If} $2 <> 0
        System::Call "advapi32::GetTokenInformation(p r1, i 20, *i .r3, i 4, *i .r2) i .r2"
        ${If} $2 <> 0
        ${AndIf} $3 <> 0
            StrCpy $0 1
        ${EndIf}
        System::Call "kernel32::CloseHandle(p r1)"
    ${EndIf}
    Pop $3
    Pop $2
    Pop $1
FunctionEnd

; Starts the program $1 with the options $2 and administrator rights
; ("runas": Windows asks through UAC), in this program's folder (an elevated
; program starts in System32 otherwise), and waits for it to end. $0: its
; exit code, or -1 when it did not start (the user said no).
Function ${un}RunElevated
    Push $3
    Push $4
    Push $5
    ; In a register: a folder name may hold a quote.
    StrCpy $5 $EXEDIR
    ; SHELLEXECUTEINFOW, 112 bytes on x64: nShow and dwHotKey are written
    ; pointer-sized, so that every member after the first two lies at its
    ; offset without padding. SEE_MASK_NOCLOSEPROCESS, SW_SHOWNORMAL.
    System::Call "*(i 112, i 0x40, p $HWNDPARENT, w 'runas', w r1, w r2, w r5, p 1, p 0, p 0, p 0, p 0, p 0, p 0, p 0) p .r3"
    System::Call "shell32::ShellExecuteExW(p r3) i .r4"
    ${If} $4 = 0
        StrCpy $0 -1
    ${Else}
        System::Call "*$3(i, i, p, p, p, p, p, p, p, p, p, p, p, p, p .r4)"
        System::Call "kernel32::WaitForSingleObject(p r4, i -1) i"
        System::Call "kernel32::GetExitCodeProcess(p r4, *i .r0) i"
        System::Call "kernel32::CloseHandle(p r4)"
    ${EndIf}
    System::Free $3
    Pop $5
    Pop $4
    Pop $3
FunctionEnd
!macroend
!insertmacro MODE_CONTEXT ""
!insertmacro MODE_CONTEXT "un."

; Where an install of the chosen mode goes: the folder given with /D=, else
; where that mode's install lives, else its default folder.
Function SetInstallMode
    ; The per-user folders as the user has them, whatever the mode.
    SetShellVarContext current
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $InitialDir != "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${AndIf} $InitialDir != $0
        StrCpy $INSTDIR $InitialDir
    ${ElseIf} $AllUsers = 1
        ReadRegStr $INSTDIR HKLM "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $INSTDIR == ""
            StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
        ${EndIf}
    ${Else}
        StrCpy $INSTDIR $InitialDir
    ${EndIf}
    Call UseModeContext
FunctionEnd

; An install for all users from the setup program and one from the MSI
; package would share Program Files\Vorlix: only one of them at a time.
Function RefuseBesideMsi
    System::Call "msi::MsiEnumRelatedProductsW(w '${MSI_UPGRADE_CODE}', i 0, i 0, w .r1) i .r0"
    ${If} $0 = 0
        MessageBox MB_OK|MB_ICONSTOP "$(MsiInstalledText)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd

; Starts this setup program again for all users with administrator rights
; (/ELEVATED: with the choice made and the welcome said) and ends with the
; exit code of that copy. Returns only when the rights were not given.
Function RelaunchElevated
    StrCpy $1 $EXEPATH
    StrCpy $2 "/ALLUSERS /ELEVATED"
    ${If} $DefaultsFolder != ""
        StrCpy $2 '$2 /DEFAULTS="$DefaultsFolder"'
    ${EndIf}
    HideWindow
    Call RunElevated
    ${If} $0 = -1
        ShowWindow $HWNDPARENT ${SW_SHOW}
        Return
    ${EndIf}
    SetErrorLevel $0
    Quit
FunctionEnd

; An install for all users needs administrator rights: asked for when the
; setup program runs with its pages; a silent install, or the copy started
; for them, ends with NEEDS_ELEVATION without them.
Function RequireElevation
    Call IsElevated
    ${If} $0 = 1
        Return
    ${EndIf}
    ${IfNot} ${Silent}
    ${AndIf} $Elevated = 0
        Call RelaunchElevated
    ${EndIf}
    MessageBox MB_OK|MB_ICONSTOP "$(NeedsAdminText)" /SD IDOK
    SetErrorLevel ${NEEDS_ELEVATION}
    Quit
FunctionEnd

Function .onInit
    StrCpy $InitialDir $INSTDIR
    StrCpy $AllUsers 0
    StrCpy $ModeGiven 0
    StrCpy $Elevated 0
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
        StrCpy $AllUsers 1
        StrCpy $ModeGiven 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/CURRENTUSER" $R1
    ${IfNot} ${Errors}
    ${AndIf} $AllUsers = 0
        StrCpy $ModeGiven 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/ELEVATED" $R1
    ${IfNot} ${Errors}
        StrCpy $Elevated 1
    ${EndIf}
    Call ReadDefaultsOption
    Call SetInstallMode
    ${If} $AllUsers = 1
        Call RequireElevation
        Call RefuseBesideMsi
    ${EndIf}
FunctionEnd

; ------------------------------------------------------------------ the mode page
Var ModeCurrentUserButton
Var ModeAllUsersButton

; The copy started for the rights has shown the welcome page already.
Function WelcomePagePre
    ${If} $Elevated = 1
        Abort
    ${EndIf}
FunctionEnd

Function ModePage
    ${If} $ModeGiven = 1
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "$(ModeTitle)" "$(ModeSubtitle)"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateRadioButton} 0 0 100% 12u "$(ModeCurrentUser)"
    Pop $ModeCurrentUserButton
    ${NSD_AddStyle} $ModeCurrentUserButton ${WS_GROUP}
    ${NSD_CreateRadioButton} 0 18u 100% 12u "$(ModeAllUsers)"
    Pop $ModeAllUsersButton
    ${NSD_CreateLabel} 12u 34u -12u 36u "$(ModeAllUsersNote)"
    Pop $0
    ${If} $AllUsers = 1
        ${NSD_Check} $ModeAllUsersButton
        ${NSD_SetFocus} $ModeAllUsersButton
    ${Else}
        ${NSD_Check} $ModeCurrentUserButton
        ${NSD_SetFocus} $ModeCurrentUserButton
    ${EndIf}
    nsDialogs::Show
FunctionEnd

; For everyone without the rights: this copy starts itself again with them
; and ends with that copy's exit code; no rights given, the page stays.
Function ModePageLeave
    ${NSD_GetState} $ModeAllUsersButton $0
    ${If} $0 = ${BST_CHECKED}
        StrCpy $AllUsers 1
    ${Else}
        StrCpy $AllUsers 0
    ${EndIf}
    ${If} $AllUsers = 0
    ${AndIf} $DefaultsFolder != ""
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(DefaultsNeedAllUsersText)"
        Abort
    ${EndIf}
    Call SetInstallMode
    ${If} $AllUsers = 0
        Return
    ${EndIf}
    Call IsElevated
    ${If} $0 = 1
        Call RefuseBesideMsi
        Return
    ${EndIf}
    Call RelaunchElevated
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(NeedsAdminText)"
    Abort
FunctionEnd

; Installed for all users, the program starts in each user's own folder at
; their login; nothing is started from this elevated setup program.
Function FinishPageShow
    ${If} $AllUsers = 1
        SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
        ShowWindow $mui.FinishPage.Run ${SW_HIDE}
    ${EndIf}
FunctionEnd

; ------------------------------------------------------------------ the school's starting files
; /DEFAULTS=<folder> (or /DEFAULTS="<folder>"): a folder with the files a
; school prepared for new users, any of config.ini, timelist and countdowns.
; An install for all users copies them into the folder "defaults" beside
; vorlix.exe, in place of the ones there; the program copies each into a
; user's %APPDATA%\Vorlix when the user has no such file. An install without
; the option keeps the ones there.
!macro STARTING_FILE_NAMES
    Push "countdowns"
    Push "timelist"
    Push "config.ini"
!macroend

Function ReadDefaultsOption
    StrCpy $DefaultsFolder ""
    ClearErrors
    ${GetOptions} $R0 "/DEFAULTS=" $DefaultsFolder
    ${If} ${Errors}
    ${OrIf} $DefaultsFolder == ""
        StrCpy $DefaultsFolder ""
        Return
    ${EndIf}
    ; Chosen on the page otherwise, where the choice is checked.
    ${If} $AllUsers = 0
        ${If} $ModeGiven = 1
        ${OrIf} ${Silent}
            MessageBox MB_OK|MB_ICONSTOP "$(DefaultsNeedAllUsersText)" /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}
    ; A relative folder is one below the folder the setup program was started in.
    GetFullPathName $0 $DefaultsFolder
    ${If} $0 != ""
        StrCpy $DefaultsFolder $0
    ${EndIf}
    ${IfNot} ${FileExists} "$DefaultsFolder\*.*"
        MessageBox MB_OK|MB_ICONSTOP "$(DefaultsNoFolderText)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    StrCpy $1 0
    !insertmacro STARTING_FILE_NAMES
    ${For} $2 1 3
        Pop $0
        ${If} ${FileExists} "$DefaultsFolder\$0"
        ${AndIfNot} ${FileExists} "$DefaultsFolder\$0\*.*"
            IntOp $1 $1 + 1
        ${EndIf}
    ${Next}
    ${If} $1 = 0
        MessageBox MB_OK|MB_ICONSTOP "$(DefaultsEmptyText)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd

; The given folder's starting files replace the ones beside vorlix.exe;
; without the option those stay as they are.
Function PlaceStartingFiles
    ${If} $DefaultsFolder == ""
        Return
    ${EndIf}
    CreateDirectory "$INSTDIR\${DEFAULTS_DIR}"
    !insertmacro STARTING_FILE_NAMES
    ${For} $2 1 3
        Pop $0
        Delete "$INSTDIR\${DEFAULTS_DIR}\$0"
        ${If} ${FileExists} "$DefaultsFolder\$0"
        ${AndIfNot} ${FileExists} "$DefaultsFolder\$0\*.*"
            ClearErrors
            CopyFiles /SILENT "$DefaultsFolder\$0" "$INSTDIR\${DEFAULTS_DIR}\$0"
            ${If} ${Errors}
            ${OrIfNot} ${FileExists} "$INSTDIR\${DEFAULTS_DIR}\$0"
                MessageBox MB_OK|MB_ICONSTOP "$(DefaultsCopyFailedText)" /SD IDOK
                SetErrorLevel 2
                Abort
            ${EndIf}
            ; A read-only original stays the school's; the copy is plain.
            SetFileAttributes "$INSTDIR\${DEFAULTS_DIR}\$0" NORMAL
            DetailPrint "$INSTDIR\${DEFAULTS_DIR}\$0"
        ${EndIf}
    ${Next}
FunctionEnd

; ------------------------------------------------------------------ for all users
; The marker, the shortcut that starts the program at everyone's login, and
; the school's starting files.
Function InstallForAllUsers
    SetOutPath "$INSTDIR"
    File "${ALL_USERS_MARKER}"
    CreateShortcut "$SMSTARTUP\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" \
        "$(ShortcutComment)"
    Call PlaceStartingFiles
FunctionEnd

; ------------------------------------------------------------------ install
Section "-Vorlix"
    Call UseModeContext
    Call CloseRunning
    !insertmacro VORLIX_INSTALL_FILES
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ${If} $AllUsers = 1
        Call InstallForAllUsers
    ${EndIf}

    ; The shortcut starts the program in its folder, where it keeps its files
    ; (installed for all users, it goes on to the user's own folder).
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" \
        "$(ShortcutComment)"

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function StartProgram
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\${EXE}"'
FunctionEnd

; ------------------------------------------------------------------ uninstall
Section "!un.$(ProgramSection)" UnProgram
    SectionIn RO
    Call un.UseModeContext
    Call un.CloseRunning
    !insertmacro VORLIX_UNINSTALL_FILES
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    ; The shortcut that "开机启动" writes, when it starts this copy, or the
    ; one of all users that the install for them wrote.
    Push "$SMSTARTUP\${PRODUCT}.lnk"
    Call un.ShortcutTarget
    Pop $0
    ${If} $0 == "$INSTDIR\${EXE}"
        Delete "$SMSTARTUP\${PRODUCT}.lnk"
    ${EndIf}
    ${If} $AllUsers = 1
        ; Each user's own files stay in their %APPDATA%\Vorlix, the school's
        ; starting files beside the program unless their removal is chosen.
        Delete "$INSTDIR\${ALL_USERS_MARKER}"
    ${EndIf}
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    Delete "$INSTDIR\${UNINSTALLER}"
SectionEnd

Section /o "un.$(UserFilesSection)" UnUserFiles
    ${If} $AllUsers = 1
        !insertmacro STARTING_FILE_NAMES
        ${For} $2 1 3
            Pop $0
            Delete "$INSTDIR\${DEFAULTS_DIR}\$0"
        ${Next}
        RMDir "$INSTDIR\${DEFAULTS_DIR}"
    ${Else}
        Delete "$INSTDIR\config.ini"
        Delete "$INSTDIR\timelist"
        Delete "$INSTDIR\countdowns"
        Delete "$INSTDIR\Vorlix.log"
    ${EndIf}
SectionEnd

Section "-un.folder"
    ; Only when empty: a kept file keeps the folder.
    RMDir "$INSTDIR"
SectionEnd

; Installed for all users (the marker tells), the uninstaller needs the
; rights: without them it starts the installed uninstaller again with them
; (silently, it ends with NEEDS_ELEVATION instead).
Function un.onInit
    StrCpy $AllUsers 0
    ${If} ${FileExists} "$INSTDIR\${ALL_USERS_MARKER}"
        StrCpy $AllUsers 1
    ${EndIf}
    Call un.UseModeContext
    ${GetParameters} $R0
    ${If} $AllUsers = 1
        Call un.IsElevated
        ${If} $0 <> 1
            ClearErrors
            ${GetOptions} $R0 "/ELEVATED" $R1
            ${If} ${Silent}
            ${OrIfNot} ${Errors}
                MessageBox MB_OK|MB_ICONSTOP "$(UnNeedsAdminText)" /SD IDOK
                SetErrorLevel ${NEEDS_ELEVATION}
                Quit
            ${EndIf}
            StrCpy $1 "$INSTDIR\${UNINSTALLER}"
            StrCpy $2 "$R0 /ELEVATED"
            Call un.RunElevated
            ${If} $0 = -1
                MessageBox MB_OK|MB_ICONSTOP "$(UnNeedsAdminText)"
                StrCpy $0 ${NEEDS_ELEVATION}
            ${EndIf}
            SetErrorLevel $0
            Quit
        ${EndIf}
        SectionSetText ${UnUserFiles} "$(AllUsersFilesSection)"
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/REMOVESETTINGS" $1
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
        System::Call "ole32::CoCreateInstance(g '{00021401-0000-0000-C000-000000000046}', p 0, i 1, g '{000214F9-0000-0000-C000-000000000046}', *p .r1) i .r2"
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
