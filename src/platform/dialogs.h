// Modal dialogs: message boxes, the input box and the folder picker.
#pragma once

#include <string>

// windows.h maps MessageBox to MessageBoxA; a file that includes it first
// must still see the method under its own name.
#ifdef MessageBox
#undef MessageBox
#endif

namespace kestrova::platform {

// Message box flags, with the values Windows gives them.
namespace box {
inline constexpr unsigned kOk = 0;
inline constexpr unsigned kYesNo = 4;
inline constexpr unsigned kIconError = 16;
inline constexpr unsigned kIconInformation = 64;
}  // namespace box

enum class Answer { Ok, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual Answer MessageBox(const std::string& text, const std::string& title, unsigned flags) = 0;
    // OK gives the field's text, Cancel gives empty text.
    virtual std::string InputBox(const std::string& prompt, const std::string& title, const std::string& proposed) = 0;
    // The chosen folder's file-system path; empty text on cancel or failure.
    // The picker opens with the folder `selected` selected, unless it is empty.
    virtual std::string PickFolder(const std::string& prompt, const std::string& selected) = 0;
};

}  // namespace kestrova::platform
