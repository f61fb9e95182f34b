/*
 * Keeps the state of the in-memory controls and applies the limits that real ones would. Typing
 * goes through the KeyPress handler and the length limit into SetText, which stores the text and
 * runs the Change handler. The list keeps its selection at -1 or on an existing entry through
 * inserts and removals. Stored texts are cut at their first NUL, and a bad index is refused,
 * ignored or thrown, depending on the call.
 */
#include "platform/fake/fake_controls.h"

#include <stdexcept>

#include "platform/text.h"

namespace kestrova::platform::fake {

// The starting text runs no Change handler and is not held to maxLength.
FakeTextControl::FakeTextControl(const std::string& text, int maxLength)
    : text_(CutAtNul(text)), maxLength_(maxLength) {}

void FakeTextControl::SetText(const std::string& text) {
    const std::string cut = CutAtNul(text);
    if (cut == text_) {
        return;  // like an edit control, an unchanged text raises no Change
    }
    // Stored before the handler runs, so that the handler reads the new text; if it sets the same
    // text again, the check above ends the recursion.
    text_ = cut;
    if (onChange) {
        onChange();
    }
}

void FakeTextControl::Type(char c) {
    // Going through unsigned char keeps codes above 127 positive: byte 0xE9 reaches the handler as
    // 233, not -23.
    auto code = static_cast<std::int16_t>(static_cast<unsigned char>(c));
    if (onKeyPress) {
        onKeyPress(code);
    }
    // The handler discards a character by setting its code to 0. A maxLength of 0 means no limit.
    if (code == 0 || (maxLength_ > 0 && static_cast<int>(text_.size()) >= maxLength_)) {
        return;
    }
    SetText(text_ + static_cast<char>(code));
}

std::string FakeListControl::Item(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("list index");
    }
    return items_[static_cast<std::size_t>(index)];
}

bool FakeListControl::Insert(int index, const std::string& text) {
    // An index equal to Count() is allowed here, which is how Append works.
    if (index < 0 || index > Count() || (refuses && refuses(text))) {
        return false;
    }
    items_.insert(items_.begin() + index, CutAtNul(text));
    // With entry 2 selected, an insert at 1 moves the selection to 3; -1 stays, since index is
    // never negative.
    if (selected_ >= index) {
        ++selected_;  // the selection stays on its entry
    }
    return true;
}

bool FakeListControl::Append(const std::string& text) { return Insert(Count(), text); }

void FakeListControl::Remove(int index) {
    if (index < 0 || index >= Count()) {
        return;
    }
    items_.erase(items_.begin() + index);
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
}

void FakeListControl::Clear() {
    items_.clear();
    selected_ = -1;
}

void FakeListControl::Select(int index) { selected_ = (index >= 0 && index < Count()) ? index : -1; }

std::string FakeMenuItemArray::Caption(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("menu item index");
    }
    return captions_[static_cast<std::size_t>(index)];
}

bool FakeMenuItemArray::Add(int index, const std::string& caption) {
    // Index 0 belongs to the window and cannot be added; Count() itself adds at the end.
    if (index < 1 || index > Count()) {
        return false;
    }
    captions_.insert(captions_.begin() + index, CutAtNul(caption));
    return true;
}

bool FakeMenuItemArray::Remove(int index) {
    if (index < 1 || index >= Count()) {
        return false;
    }
    captions_.erase(captions_.begin() + index);
    return true;
}

bool FakeMenuItemArray::SetCaption(int index, const std::string& caption) {
    if (index < 1 || index >= Count()) {
        return false;
    }
    captions_[static_cast<std::size_t>(index)] = CutAtNul(caption);
    return true;
}

}  // namespace kestrova::platform::fake
