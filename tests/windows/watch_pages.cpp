// SPDX-License-Identifier: MIT
// Watches the pages of a Windows program as a person sees them: the
// visible top-level windows with the given title, and on each the visible
// controls, with their kinds, where they stand on the screen, their texts
// and their states.
//
//   watch_pages.exe TITLE OUTPUT_FILE
//
// Each time what shows changes, it appends a page to OUTPUT_FILE, in UTF-8
// (a console program's output to a pipe is lost under Wine): one line for
// each window and control, and an empty line at its end,
//
//   window|LEFT,TOP,RIGHT,BOTTOM|TITLE
//   CLASS|LEFT,TOP,RIGHT,BOTTOM|TEXT|enabled or disabled|checked or unchecked
//
// It looks every 50 ms, and ends once no such window has shown for 5 s
// after one did, or after 15 minutes.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct TPage {
    std::wstring title;
    std::string lines;
};

std::string UTF8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// The text of another process's window, asked with a timeout so that a
// process that hangs does not hang the reader; line breaks become spaces.
std::wstring TextOf(HWND window)
{
    wchar_t text[4096] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring out(text, length < 4096 ? length : 4095);
    std::replace_if(out.begin(), out.end(), [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'|'; }, L' ');
    return out;
}

std::string Place(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    char place[64];
    std::snprintf(place, sizeof place, "%ld,%ld,%ld,%ld", rect.left, rect.top, rect.right, rect.bottom);
    return place;
}

BOOL CALLBACK AddControl(HWND control, LPARAM pageParameter)
{
    auto& page = *reinterpret_cast<TPage*>(pageParameter);
    if (!IsWindowVisible(control))
        return TRUE;
    wchar_t kind[256] = {};
    GetClassNameW(control, kind, 256);
    // Only a button is asked whether it is checked.
    DWORD_PTR check = 0;
    if (lstrcmpiW(kind, L"Button") == 0)
        SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &check);
    page.lines += UTF8(kind) + "|" + Place(control) + "|" + UTF8(TextOf(control)) + "|"
        + (IsWindowEnabled(control) ? "enabled" : "disabled") + "|" + (check == BST_CHECKED ? "checked" : "unchecked")
        + "\n";
    return TRUE;
}

BOOL CALLBACK AddWindow(HWND window, LPARAM pageParameter)
{
    auto& page = *reinterpret_cast<TPage*>(pageParameter);
    if (!IsWindowVisible(window) || TextOf(window) != page.title)
        return TRUE;
    page.lines += "window|" + Place(window) + "|" + UTF8(page.title) + "\n";
    EnumChildWindows(window, AddControl, pageParameter);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: watch_pages.exe TITLE OUTPUT_FILE\n", stderr);
        return 2;
    }
    FILE* file = _wfopen(argv[2], L"wb");
    if (!file)
        return 1;
    constexpr DWORD cLook = 50, cGone = 5000, cLongest = 15 * 60 * 1000;
    std::string shown;
    bool seen = false;
    DWORD absent = 0;
    for (DWORD waited = 0; waited < cLongest; waited += cLook) {
        TPage page{argv[1], {}};
        EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&page));
        if (page.lines != shown) {
            shown = page.lines;
            const std::string block = shown + "\n";
            if (std::fwrite(block.data(), 1, block.size(), file) != block.size() || std::fflush(file) != 0)
                return 1;
        }
        seen = seen || !shown.empty();
        absent = shown.empty() ? absent + cLook : 0;
        if (seen && absent >= cGone)
            break;
        Sleep(cLook);
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
