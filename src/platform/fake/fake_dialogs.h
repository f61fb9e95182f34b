// Scripted dialogs: each box shown is recorded, and answered from a queue
// that the test fills (OK, or an empty input, when the queue is empty).
#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace kestrova::platform::fake {

struct ShownBox {
    enum class Kind { Message, Input, Folder } kind;
    std::string text;  // message text or prompt
    std::string title;
    unsigned flags = 0;
    std::string proposed;  // the input box's proposed text, the folder picker's selected folder

    bool operator==(const ShownBox&) const = default;
    // How a test's failure shows a box.
    friend void PrintTo(const ShownBox& shown, std::ostream* out) {
        *out << "{kind " << static_cast<int>(shown.kind) << ", \"" << shown.text << "\", \"" << shown.title << "\", "
             << shown.flags << ", \"" << shown.proposed << "\"}";
    }
};

class FakeDialogs : public Dialogs {
public:
    Answer MessageBox(const std::string& text, const std::string& title, unsigned flags) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& proposed) override;
    std::string PickFolder(const std::string& prompt, const std::string& selected) override;

    void AnswerNext(Answer answer) { answers_.push_back(answer); }
    void InputNext(std::string text) { inputs_.push_back(std::move(text)); }
    void PickNext(std::string folder) { folders_.push_back(std::move(folder)); }

    const std::vector<ShownBox>& Shown() const { return shown_; }
    // The texts of the message boxes shown, in order.
    std::vector<std::string> Messages() const;
    void Forget() { shown_.clear(); }

private:
    std::vector<ShownBox> shown_;
    std::deque<Answer> answers_;
    std::deque<std::string> inputs_;
    std::deque<std::string> folders_;
};

}  // namespace kestrova::platform::fake
