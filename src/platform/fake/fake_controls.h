// In-memory controls for tests: they keep their texts, lists, marks and
// items, and run a Change handler when their text changes, as real ones do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"

namespace kestrova::platform::fake {

class FakeTextControl : public virtual TextControl {
public:
    explicit FakeTextControl(const std::string& text = {}, int maxLength = 0);
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override;
    // Types one character as the keyboard would: the KeyPress handler may
    // discard it, the length limit applies, then Change runs.
    void Type(char c);

    std::function<void(std::int16_t&)> onKeyPress;
    std::function<void()> onChange;

private:
    std::string text_;
    int maxLength_;
};

class FakeMaskedTextControl : public FakeTextControl, public MaskedTextControl {
public:
    using FakeTextControl::FakeTextControl;
    bool Masked() const override { return masked_; }
    void SetMasked(bool masked) override { masked_ = masked; }

private:
    bool masked_ = true;
};

class FakeListControl : public ListControl {
public:
    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Item(int index) const override;
    bool Insert(int index, const std::string& text) override;
    bool Append(const std::string& text) override;
    void Remove(int index) override;
    void Clear() override;
    int Selected() const override { return selected_; }
    void Select(int index) override;

    const std::vector<std::string>& Items() const { return items_; }

    // When set, the list refuses the texts for which it is true, as a list
    // box that runs out of room does.
    std::function<bool(const std::string&)> refuses;

private:
    std::vector<std::string> items_;
    int selected_ = -1;
};

class FakeComboControl : public FakeTextControl, public ComboControl {
public:
    using FakeTextControl::FakeTextControl;
    ListControl& List() override { return list_; }
    FakeListControl& Items() { return list_; }

private:
    FakeListControl list_;
};

class FakeCheckItem : public CheckItem {
public:
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override { checked_ = checked; }

private:
    bool checked_ = false;
};

class FakeMenuItemArray : public MenuItemArray {
public:
    explicit FakeMenuItemArray(std::string firstCaption) : captions_{std::move(firstCaption)} {}
    int Count() const override { return static_cast<int>(captions_.size()); }
    std::string Caption(int index) const override;
    bool Add(int index, const std::string& caption) override;
    bool Remove(int index) override;
    bool SetCaption(int index, const std::string& caption) override;

    const std::vector<std::string>& Captions() const { return captions_; }

private:
    std::vector<std::string> captions_;
};

class FakeWindowControl : public WindowControl {
public:
    void ShowFirstTime() override {
        shown_ = true;
        if (onFirstShow_) {
            onFirstShow_();
        }
    }
    // Runs `look` as the window shows, to see what the first frame holds.
    void OnFirstShow(std::function<void()> look) { onFirstShow_ = std::move(look); }
    void Minimise() override {
        minimised_ = true;
        if (onMinimise_) {
            onMinimise_();
        }
    }
    // Runs `then` as the window is minimised, which takes time on Windows.
    void OnMinimise(std::function<void()> then) { onMinimise_ = std::move(then); }
    bool IsMinimised() const override { return minimised_; }
    void Restore() override { minimised_ = false; }
    bool Shown() const { return shown_; }

private:
    bool shown_ = false;
    bool minimised_ = false;
    std::function<void()> onFirstShow_;
    std::function<void()> onMinimise_;
};

}  // namespace kestrova::platform::fake
