/*
 * Plays the user's part in modal dialogs. Each call first records what was shown, then takes the
 * oldest scripted reply from the queue for its kind of box, or a default when that queue is empty.
 * The three queues are independent, so replies need ordering only within one kind.
 */
#include "platform/fake/fake_dialogs.h"

namespace kestrova::platform::fake {

namespace {
template <typename T>
T TakeOr(std::deque<T>& queue, T fallback) {
    if (queue.empty()) {
        return fallback;
    }
    // Moved out before pop_front destroys the element.
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}
}  // namespace

Answer FakeDialogs::MessageBox(const std::string& text, const std::string& title, unsigned flags) {
    shown_.push_back({ShownBox::Kind::Message, text, title, flags, {}});
    // Flags of 20 (yes/no with the error icon) contain 4 and default to No; 64 defaults to Ok.
    const Answer fallback = (flags & box::kYesNo) == box::kYesNo ? Answer::No : Answer::Ok;
    return TakeOr(answers_, fallback);
}

std::string FakeDialogs::InputBox(const std::string& prompt, const std::string& title, const std::string& proposed) {
    shown_.push_back({ShownBox::Kind::Input, prompt, title, 0, proposed});
    return TakeOr<std::string>(inputs_, {});
}

std::string FakeDialogs::PickFolder(const std::string& prompt, const std::string& selected) {
    shown_.push_back({ShownBox::Kind::Folder, prompt, {}, 0, selected});
    return TakeOr<std::string>(folders_, {});
}

std::vector<std::string> FakeDialogs::Messages() const {
    std::vector<std::string> texts;
    for (const auto& shown : shown_) {
        if (shown.kind == ShownBox::Kind::Message) {
            texts.push_back(shown.text);
        }
    }
    return texts;
}

}  // namespace kestrova::platform::fake
