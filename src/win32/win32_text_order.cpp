#include "win32_text_order.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace kestrova::win32 {

namespace {

// The comparison of a sorted list box is CompareStringW with the list box's
// locale (the user's, LB_GETLOCALE) and NORM_IGNORECASE. Its sort key orders
// the same way and is made once per text instead of once per comparison:
// 10,000 map names sort in about 6 ms instead of 100 ms under Wine.
constexpr DWORD kListBoxFlags = LCMAP_SORTKEY | NORM_IGNORECASE;

// Room for a file name and for its key: one call each for nearly every text;
// a longer one takes a size query first.
constexpr int kWideRoom = MAX_PATH;
constexpr int kKeyRoom = 1024;

// The wide text of `text`, in `room` when it fits there; empty when it cannot be converted.
std::wstring_view Wide(const std::string& text, wchar_t (&room)[kWideRoom], std::wstring& longer) {
    const int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, room, kWideRoom);
    if (length > 0) {
        return {room, static_cast<std::size_t>(length)};
    }
    length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    longer.assign(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, longer.data(), length);
    return longer;
}

void AppendSortKey(LCID locale, const std::string& text, std::string& keys) {
    if (text.empty()) {
        return;  // LCMapStringW takes no empty text; an empty key sorts first
    }
    wchar_t room[kWideRoom];
    std::wstring longer;
    const std::wstring_view wide = Wide(text, room, longer);
    if (wide.empty()) {
        return;
    }
    const int length = static_cast<int>(wide.size());
    // With LCMAP_SORTKEY the output is bytes, though the parameter is typed wide.
    alignas(WCHAR) char key[kKeyRoom];
    const int size = LCMapStringW(locale, kListBoxFlags, wide.data(), length, reinterpret_cast<LPWSTR>(key), kKeyRoom);
    if (size > 0) {
        keys.append(key, static_cast<std::size_t>(size));
        return;
    }
    const int needed = LCMapStringW(locale, kListBoxFlags, wide.data(), length, nullptr, 0);
    std::string longKey(static_cast<std::size_t>(needed), '\0');
    LCMapStringW(locale, kListBoxFlags, wide.data(), length, reinterpret_cast<LPWSTR>(longKey.data()), needed);
    keys += longKey;
}

}  // namespace

void Win32TextOrder::Sort(std::vector<std::string>& texts) {
    const LCID locale = GetUserDefaultLCID();
    platform::SortBySortKey(
        texts, [locale](const std::string& text, std::string& keys) { AppendSortKey(locale, text, keys); });
}

}  // namespace kestrova::win32
