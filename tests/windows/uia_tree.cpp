// SPDX-License-Identifier: MIT
// Reads a window as a Windows screen reader does, through UI Automation,
// and presses keys in it as a person at the keyboard does.
//
//   uia_tree.exe read TITLE OUTPUT_FILE
//   uia_tree.exe press TITLE [KEY...]
//
// read: the top-level window with that title and every element under it,
// depth first, one line each, into OUTPUT_FILE in UTF-8 (a console
// program's output to a pipe is lost under Wine):
//
//   DEPTH<tab>TYPE<tab>LEFT,TOP,WIDTH,HEIGHT<tab>FOCUS<tab>NAME<tab>DESCRIPTION
//
// TYPE is the control type (Window, Image, Button, Text, or its number),
// the rectangle is in the screen's pixels, FOCUS is 1 for the element with
// the keyboard focus and 0 for the others, and DESCRIPTION is the full
// description. A backslash, a tab and a line break in a text are written
// \\, \t and \n. Where the window is not there, or a call fails, the file
// holds one line that says so, and the status is 1.
//
// press: brings that window to the foreground and presses each key (tab,
// space, return, escape) in turn, each let go before the next.
//
// It uses only what Wine's UI Automation implements: no cached views or
// patterns, and every property but the name, the control type and the
// rectangle through GetCurrentPropertyValueEx.
#include <windows.h>

#include <ole2.h>
#include <uiautomation.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string UTF8(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// A text with its backslashes, tabs and line breaks escaped.
std::string Field(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string UTF8(BSTR text)
{
    return text ? UTF8(text, static_cast<int>(SysStringLen(text))) : std::string();
}

template <class TInterface>
void Release(TInterface*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

const char* TypeName(CONTROLTYPEID type)
{
    switch (type) {
    case UIA_WindowControlTypeId:
        return "Window";
    case UIA_ImageControlTypeId:
        return "Image";
    case UIA_ButtonControlTypeId:
        return "Button";
    case UIA_TextControlTypeId:
        return "Text";
    default:
        return nullptr;
    }
}

class TReader {
public:
    explicit TReader(IUIAutomation* automation)
        : fAutomation(automation)
    {
    }
    ~TReader() { Release(fWalker); }
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    // The element and every one under it, or what failed.
    bool Read(IUIAutomationElement* element, int depth)
    {
        if (!fWalker) {
            IUIAutomationCondition* all = nullptr;
            if (!Succeeded(fAutomation->CreateTrueCondition(&all), "CreateTrueCondition"))
                return false;
            const HRESULT made = fAutomation->CreateTreeWalker(all, &fWalker);
            Release(all);
            if (!Succeeded(made, "CreateTreeWalker"))
                return false;
        }
        if (!Line(element, depth))
            return false;
        IUIAutomationElement* child = nullptr;
        if (!Succeeded(fWalker->GetFirstChildElement(element, &child), "GetFirstChildElement"))
            return false;
        while (child) {
            const bool read = Read(child, depth + 1);
            IUIAutomationElement* next = nullptr;
            const HRESULT found = read ? fWalker->GetNextSiblingElement(child, &next) : S_OK;
            Release(child);
            if (!read || !Succeeded(found, "GetNextSiblingElement"))
                return false;
            child = next;
        }
        return true;
    }

    const std::string& Text() const { return fText; }

    bool Succeeded(HRESULT result, const char* call)
    {
        if (SUCCEEDED(result))
            return true;
        char said[128];
        std::snprintf(said, sizeof said, "FAIL %s failed: 0x%08lX\n", call, static_cast<unsigned long>(result));
        fText = said;
        return false;
    }

private:
    bool Line(IUIAutomationElement* element, int depth)
    {
        BSTR name = nullptr;
        CONTROLTYPEID type = 0;
        RECT place = {};
        if (!Succeeded(element->get_CurrentName(&name), "get_CurrentName")
            || !Succeeded(element->get_CurrentControlType(&type), "get_CurrentControlType")
            || !Succeeded(element->get_CurrentBoundingRectangle(&place), "get_CurrentBoundingRectangle"))
            return false;
        const std::string said = UTF8(name);
        SysFreeString(name);
        VARIANT description;
        VariantInit(&description);
        VARIANT focus;
        VariantInit(&focus);
        if (!Succeeded(element->GetCurrentPropertyValueEx(UIA_FullDescriptionPropertyId, FALSE, &description),
                       "GetCurrentPropertyValueEx(FullDescription)")
            || !Succeeded(element->GetCurrentPropertyValueEx(UIA_HasKeyboardFocusPropertyId, FALSE, &focus),
                          "GetCurrentPropertyValueEx(HasKeyboardFocus)"))
            return false;
        const std::string described = description.vt == VT_BSTR ? UTF8(description.bstrVal) : std::string();
        const bool focused = focus.vt == VT_BOOL && focus.boolVal == VARIANT_TRUE;
        VariantClear(&description);
        VariantClear(&focus);

        const char* typeName = TypeName(type);
        char fields[128];
        std::snprintf(fields, sizeof fields, "\t%ld,%ld,%ld,%ld\t%d\t", place.left, place.top, place.right - place.left,
                      place.bottom - place.top, focused ? 1 : 0);
        fText += std::to_string(depth) + "\t" + (typeName ? typeName : std::to_string(type)) + fields + Field(said)
            + "\t" + Field(described) + "\n";
        return true;
    }

    IUIAutomation* fAutomation;
    IUIAutomationTreeWalker* fWalker = nullptr;
    std::string fText;
};

// The tree of the window, or the line that says what failed.
std::string TreeOf(HWND window)
{
    IUIAutomation* automation = nullptr;
    const HRESULT made = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                                          reinterpret_cast<void**>(&automation));
    TReader reader(automation);
    if (!reader.Succeeded(made, "CoCreateInstance(CUIAutomation)"))
        return reader.Text();
    IUIAutomationElement* element = nullptr;
    if (reader.Succeeded(automation->ElementFromHandle(window, &element), "ElementFromHandle"))
        reader.Read(element, 0);
    Release(element);
    Release(automation);
    return reader.Text();
}

WORD KeyCode(const wchar_t* key)
{
    const struct {
        const wchar_t* Name;
        WORD Code;
    } keys[] = {{L"tab", VK_TAB}, {L"space", VK_SPACE}, {L"return", VK_RETURN}, {L"escape", VK_ESCAPE}};
    for (const auto& known : keys)
        if (lstrcmpiW(key, known.Name) == 0)
            return known.Code;
    return 0;
}

int Press(HWND window, int count, wchar_t** keys)
{
    std::vector<WORD> codes;
    for (int i = 0; i < count; ++i) {
        const WORD code = KeyCode(keys[i]);
        if (code == 0) {
            std::fwprintf(stderr, L"uia_tree.exe: no key %ls\n", keys[i]);
            return 2;
        }
        codes.push_back(code);
    }
    SetForegroundWindow(window);
    for (const WORD code : codes) {
        INPUT input[2] = {};
        for (INPUT& event : input) {
            event.type = INPUT_KEYBOARD;
            event.ki.wVk = code;
        }
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        if (SendInput(2, input, sizeof(INPUT)) != 2)
            return 1;
        Sleep(50);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool read = argc == 4 && std::wcscmp(argv[1], L"read") == 0;
    const bool press = argc >= 3 && std::wcscmp(argv[1], L"press") == 0;
    if (!read && !press) {
        std::fputs("usage: uia_tree.exe read TITLE OUTPUT_FILE\n       uia_tree.exe press TITLE [KEY...]\n", stderr);
        return 2;
    }
    const HWND window = FindWindowW(nullptr, argv[2]);
    if (press)
        return window ? Press(window, argc - 3, argv + 3) : 1;

    std::string text;
    if (!window) {
        text = "FAIL no window titled " + UTF8(argv[2], static_cast<int>(std::wcslen(argv[2]))) + "\n";
    } else if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        text = TreeOf(window);
        CoUninitialize();
    } else {
        text = "FAIL CoInitializeEx failed\n";
    }
    FILE* file = _wfopen(argv[3], L"wb");
    if (!file)
        return 1;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written && text.rfind("FAIL ", 0) != 0 ? 0 : 1;
}
