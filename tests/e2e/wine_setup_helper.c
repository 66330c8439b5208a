// SPDX-License-Identifier: GPL-3.0-or-later
/* What tests/e2e/windows_all_users.sh asks of Wine from inside it, built with
 * MinGW (x86_64-w64-mingw32-gcc -municode):
 *
 *   wine_setup_helper.exe run <command line>
 *       runs the command line word for word (the setup programs read their
 *       own: /DEFAULTS="<folder with blanks>"), waits for it and prints
 *       "exit code <n>": Wine gives the shell only the low eight bits of an
 *       exit code.
 *   wine_setup_helper.exe limited <command line>
 *       the same with the limited token that a UAC administrator's programs
 *       get (the linked token of this process's elevated one).
 *   wine_setup_helper.exe texts <window title>
 *       prints the texts of the visible controls of every visible top-level
 *       window with that title (blanks after it aside), one per line, as "<window> <text>" (line
 *       breaks inside a text as blanks).
 *
 * Exit 0 when it could do what was asked, 1 otherwise (with the reason on
 * standard error).
 */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

static int run(const wchar_t *command_line, BOOL limited)
{
    HANDLE token = NULL;
    if (limited) {
        HANDLE own;
        TOKEN_LINKED_TOKEN linked;
        DWORD size;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own) ||
            !GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &size)) {
            fwprintf(stderr, L"no linked token: error %lu\n", GetLastError());
            return 1;
        }
        TOKEN_ELEVATION elevation = {0};
        GetTokenInformation(linked.LinkedToken, TokenElevation, &elevation, sizeof elevation, &size);
        if (elevation.TokenIsElevated) {
            fwprintf(stderr, L"the linked token is the elevated one: this process runs limited already\n");
            return 1;
        }
        token = linked.LinkedToken;
    }
    static wchar_t line[32768];
    wcsncpy(line, command_line, 32767);
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process;
    BOOL started = token ? CreateProcessAsUserW(token, NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)
                         : CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process);
    if (!started) {
        fwprintf(stderr, L"cannot start %ls: error %lu\n", command_line, GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    wprintf(L"exit code %lu\n", code);
    return 0;
}

static BOOL CALLBACK print_control(HWND control, LPARAM window)
{
    wchar_t text[1024] = {0};
    DWORD_PTR length = 0;
    /* WM_GETTEXT, unlike GetWindowText, reads an edit field of another process. */
    if (!IsWindowVisible(control) ||
        !SendMessageTimeoutW(control, WM_GETTEXT, 1024, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &length) || length == 0)
        return TRUE;
    for (wchar_t *c = text; *c; ++c)
        if (*c == L'\r' || *c == L'\n')
            *c = L' ';
    wprintf(L"%p %ls\n", (void *)window, text);
    return TRUE;
}

static const wchar_t *wanted_title;

static BOOL CALLBACK print_window(HWND window, LPARAM unused)
{
    (void)unused;
    wchar_t title[256];
    int length = IsWindowVisible(window) ? GetWindowTextW(window, title, 256) : 0;
    /* NSIS's pages after the first add a blank subcaption to the title. */
    while (length > 0 && title[length - 1] == L' ')
        title[--length] = 0;
    if (length > 0 && wcscmp(title, wanted_title) == 0)
        EnumChildWindows(window, print_control, (LPARAM)window);
    return TRUE;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3 && wcscmp(argv[1], L"run") == 0)
        return run(argv[2], FALSE);
    if (argc == 3 && wcscmp(argv[1], L"limited") == 0)
        return run(argv[2], TRUE);
    if (argc == 3 && wcscmp(argv[1], L"texts") == 0) {
        wanted_title = argv[2];
        EnumWindows(print_window, 0);
        return 0;
    }
    fwprintf(stderr, L"usage: wine_setup_helper.exe run|limited <command line> | texts <window title>\n");
    return 1;
}
