/* What Wine's own Windows shell (explorer /desktop=...,shell) shows, for the
 * Wine tests: its window tree is inside one X window, so X tools cannot see
 * it. Built by the test with MinGW and run under the same Wine prefix.
 *
 *   wine_shell_probe buttons        the taskbar's task buttons: "text"
 *   wine_shell_probe tray           the notification area's icons: x y w h
 *   wine_shell_probe tip            the text of the tooltip now on screen
 *   wine_shell_probe windows <exe>  the visible top-level windows of the
 *                                   processes running <exe> (file name):
 *                                   x y w h style exstyle owner "title"
 *
 * Rectangles are in desktop coordinates, which are the X screen's when the
 * Wine desktop covers it from its top-left corner. */

#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

static HWND taskbar(void)
{
    return FindWindowW(L"Shell_TrayWnd", NULL);
}

static void print_utf8(const wchar_t *text)
{
    char buffer[2048];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    if (n <= 0)
        buffer[0] = 0;
    fputs(buffer, stdout);
}

/* The task buttons are the taskbar's button children; the notification
 * area's icons are its other children (in Wine 8 each icon is a window of
 * its own). The Start button is the first button and is left out. */
static BOOL CALLBACK list_child(HWND child, LPARAM what)
{
    wchar_t cls[64] = L"", text[512] = L"";
    RECT r;
    GetClassNameW(child, cls, 64);
    if (!IsWindowVisible(child) || GetParent(child) != taskbar())
        return TRUE;
    GetWindowTextW(child, text, 512);
    GetWindowRect(child, &r);
    if (what == 0 && _wcsicmp(cls, L"Button") == 0) {
        static int seen;
        if (seen++ == 0)
            return TRUE; /* Start */
        fputc('"', stdout);
        print_utf8(text);
        fputs("\"\n", stdout);
    } else if (what == 1 && _wcsicmp(cls, L"Button") != 0) {
        printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else if (what == 2) {
        printf("%ld %ld %ld %ld ", r.left, r.top, r.right - r.left, r.bottom - r.top);
        print_utf8(cls);
        fputs(" \"", stdout);
        print_utf8(text);
        fputs("\"\n", stdout);
    }
    return TRUE;
}

static BOOL CALLBACK find_tip(HWND hwnd, LPARAM unused)
{
    wchar_t cls[64] = L"", text[1024] = L"";
    (void)unused;
    GetClassNameW(hwnd, cls, 64);
    if (_wcsicmp(cls, L"tooltips_class32") != 0 || !IsWindowVisible(hwnd))
        return TRUE;
    /* The tooltip control answers WM_GETTEXT with its current tool's text. */
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, NULL);
    if (!text[0])
        return TRUE;
    print_utf8(text);
    fputc('\n', stdout);
    return TRUE;
}

static const wchar_t *exe_name;

static BOOL process_runs(DWORD pid, const wchar_t *name)
{
    wchar_t path[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    const wchar_t *base;
    BOOL same = FALSE;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return FALSE;
    if (QueryFullProcessImageNameW(process, 0, path, &size)) {
        base = wcsrchr(path, L'\\');
        same = _wcsicmp(base ? base + 1 : path, name) == 0;
    }
    CloseHandle(process);
    return same;
}

static BOOL CALLBACK list_window(HWND hwnd, LPARAM unused)
{
    DWORD pid = 0;
    wchar_t title[512] = L"";
    RECT r;
    (void)unused;
    GetWindowThreadProcessId(hwnd, &pid);
    if (!IsWindowVisible(hwnd) || !process_runs(pid, exe_name))
        return TRUE;
    GetWindowRect(hwnd, &r);
    GetWindowTextW(hwnd, title, 512);
    printf("%ld %ld %ld %ld 0x%08lx 0x%08lx %p \"", r.left, r.top, r.right - r.left, r.bottom - r.top,
           (unsigned long)GetWindowLongW(hwnd, GWL_STYLE), (unsigned long)GetWindowLongW(hwnd, GWL_EXSTYLE),
           (void *)GetWindow(hwnd, GW_OWNER));
    print_utf8(title);
    fputs("\"\n", stdout);
    return TRUE;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc >= 2 && wcscmp(argv[1], L"buttons") == 0) {
        if (!taskbar())
            return 2;
        EnumChildWindows(taskbar(), list_child, 0);
    } else if (argc >= 2 && wcscmp(argv[1], L"tray") == 0) {
        if (!taskbar())
            return 2;
        EnumChildWindows(taskbar(), list_child, 1);
    } else if (argc >= 2 && wcscmp(argv[1], L"children") == 0) {
        if (!taskbar())
            return 2;
        EnumChildWindows(taskbar(), list_child, 2);
    } else if (argc >= 2 && wcscmp(argv[1], L"tip") == 0) {
        EnumWindows(find_tip, 0);
    } else if (argc >= 3 && wcscmp(argv[1], L"windows") == 0) {
        exe_name = argv[2];
        EnumWindows(list_window, 0);
    } else {
        fputs("usage: wine_shell_probe buttons | tray | children | tip | windows <exe>\n", stderr);
        return 1;
    }
    fflush(stdout);
    return 0;
}
