// SPDX-License-Identifier: GPL-3.0-or-later
/* What Wine's own Windows shell (explorer /desktop=...) shows, for the Wine
 * tests: every window of the Wine desktop lives inside one X window, so X
 * tools see none of them. Built by the test with MinGW and run in the same
 * Wine prefix and desktop.
 *
 *   wine_shell_probe windows <exe>  the visible top-level windows of the
 *                                   processes running <exe> (file name):
 *                                   x y w h style exstyle owner button "title"
 *                                   (button: 1 when the taskbar shows a task
 *                                   button for the window)
 *   wine_shell_probe buttons        the taskbar's visible task buttons, one
 *                                   line each: exe style exstyle "title" of
 *                                   the window the button stands for
 *   wine_shell_probe tray           the taskbar: x y w h, then the size of one
 *                                   icon cell of its notification area
 *   wine_shell_probe tip            the text of each tooltip now on screen
 *   wine_shell_probe foreground     the window that has the keyboard: exe
 *                                   x y w h ... as for windows
 *
 * Rectangles are in desktop pixels, which are the X screen's when the Wine
 * desktop covers it from its top-left corner. */

#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

/* Wine's notification area draws each icon in a cell of the small icon size
 * with a border of 2 px on every side. */
#define ICON_BORDER 2

static HWND taskbar(void)
{
    return FindWindowW(L"Shell_TrayWnd", NULL);
}

static void print_utf8(const wchar_t *text)
{
    char buffer[4096];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    if (n <= 0)
        buffer[0] = 0;
    /* One line per window: a line break inside a title or tooltip is shown
     * as " | ". */
    for (char *c = buffer; *c; ++c) {
        if (*c == '\r')
            continue;
        if (*c == '\n')
            fputs(" | ", stdout);
        else
            fputc(*c, stdout);
    }
}

static void exe_of(DWORD pid, wchar_t *name, DWORD size)
{
    wchar_t path[MAX_PATH * 2];
    DWORD length = MAX_PATH * 2;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    name[0] = 0;
    if (!process)
        return;
    if (QueryFullProcessImageNameW(process, 0, path, &length)) {
        const wchar_t *base = wcsrchr(path, L'\\');
        lstrcpynW(name, base ? base + 1 : path, (int)size);
    }
    CloseHandle(process);
}

/* Wine's taskbar makes one owner-drawn button per top-level window it has
 * seen created, with the window's handle as the button's control id, and
 * shows the buttons of the visible ones. The Start button has id 0. */
static HWND button_window(HWND button)
{
    wchar_t cls[32] = L"";
    GetClassNameW(button, cls, 32);
    if (_wcsicmp(cls, L"Button") != 0 || GetParent(button) != taskbar() || !IsWindowVisible(button))
        return NULL;
    return (HWND)(ULONG_PTR)(DWORD)GetDlgCtrlID(button);
}

struct button_search {
    HWND window;
    BOOL found;
};

static BOOL CALLBACK find_button(HWND button, LPARAM data)
{
    struct button_search *search = (struct button_search *)data;
    if (button_window(button) == search->window)
        search->found = TRUE;
    return !search->found;
}

static BOOL has_task_button(HWND window)
{
    struct button_search search = {window, FALSE};
    if (taskbar())
        EnumChildWindows(taskbar(), find_button, (LPARAM)&search);
    return search.found;
}

static void print_window(HWND hwnd)
{
    wchar_t title[1024] = L"";
    RECT r;
    GetWindowRect(hwnd, &r);
    GetWindowTextW(hwnd, title, 1024);
    printf("%ld %ld %ld %ld 0x%08lx 0x%08lx %p %d \"", r.left, r.top, r.right - r.left, r.bottom - r.top,
           (unsigned long)GetWindowLongW(hwnd, GWL_STYLE), (unsigned long)GetWindowLongW(hwnd, GWL_EXSTYLE),
           (void *)GetWindow(hwnd, GW_OWNER), has_task_button(hwnd) ? 1 : 0);
    print_utf8(title);
    fputs("\"\n", stdout);
}

static const wchar_t *exe_name;

static BOOL CALLBACK list_window(HWND hwnd, LPARAM unused)
{
    DWORD pid = 0;
    wchar_t exe[MAX_PATH];
    (void)unused;
    if (!IsWindowVisible(hwnd))
        return TRUE;
    GetWindowThreadProcessId(hwnd, &pid);
    exe_of(pid, exe, MAX_PATH);
    if (_wcsicmp(exe, exe_name) == 0)
        print_window(hwnd);
    return TRUE;
}

static BOOL CALLBACK list_button(HWND button, LPARAM unused)
{
    DWORD pid = 0;
    wchar_t exe[MAX_PATH], title[1024] = L"";
    HWND window = button_window(button);
    (void)unused;
    if (!window)
        return TRUE;
    GetWindowThreadProcessId(window, &pid);
    exe_of(pid, exe, MAX_PATH);
    GetWindowTextW(window, title, 1024);
    print_utf8(exe);
    printf(" 0x%08lx 0x%08lx \"", (unsigned long)GetWindowLongW(window, GWL_STYLE),
           (unsigned long)GetWindowLongW(window, GWL_EXSTYLE));
    print_utf8(title);
    fputs("\"\n", stdout);
    return TRUE;
}

static BOOL CALLBACK find_tip(HWND hwnd, LPARAM unused)
{
    wchar_t cls[64] = L"", text[1024] = L"";
    (void)unused;
    GetClassNameW(hwnd, cls, 64);
    if (_wcsicmp(cls, L"tooltips_class32") != 0 || !IsWindowVisible(hwnd))
        return TRUE;
    /* A tooltip control answers WM_GETTEXT with the text it shows. */
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, NULL);
    if (!text[0])
        return TRUE;
    print_utf8(text);
    fputc('\n', stdout);
    return TRUE;
}

int wmain(int argc, wchar_t **argv)
{
    /* Pixels as the desktop has them, whatever its DPI. */
    SetProcessDPIAware();
    if (argc >= 3 && wcscmp(argv[1], L"windows") == 0) {
        exe_name = argv[2];
        EnumWindows(list_window, 0);
    } else if (argc >= 2 && wcscmp(argv[1], L"buttons") == 0) {
        if (!taskbar())
            return 2;
        EnumChildWindows(taskbar(), list_button, 0);
    } else if (argc >= 2 && wcscmp(argv[1], L"tray") == 0) {
        RECT r;
        if (!taskbar() || !IsWindowVisible(taskbar()))
            return 2;
        GetWindowRect(taskbar(), &r);
        printf("%ld %ld %ld %ld %d %d\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
               GetSystemMetrics(SM_CXSMICON) + 2 * ICON_BORDER, GetSystemMetrics(SM_CYSMICON) + 2 * ICON_BORDER);
    } else if (argc >= 2 && wcscmp(argv[1], L"tip") == 0) {
        EnumWindows(find_tip, 0);
    } else if (argc >= 2 && wcscmp(argv[1], L"foreground") == 0) {
        HWND window = GetForegroundWindow();
        DWORD pid = 0;
        wchar_t exe[MAX_PATH];
        if (!window)
            return 2;
        GetWindowThreadProcessId(window, &pid);
        exe_of(pid, exe, MAX_PATH);
        print_utf8(exe);
        fputc(' ', stdout);
        print_window(window);
    } else {
        fputs("usage: wine_shell_probe windows <exe> | buttons | tray | tip | foreground\n", stderr);
        return 1;
    }
    fflush(stdout);
    return 0;
}
