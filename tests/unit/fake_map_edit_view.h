// The map-cycle editor window in memory: it has lists only while it exists.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editors/map_edit_view.h"
#include "platform/fake/fake_controls.h"
#include "platform/fake/fake_dialogs.h"

namespace kestrova::testing_support {

using platform::fake::FakeListControl;

// The window as a window manager sees it; destroying it drops its lists.
class FakeMapEditView : public editors::MapEditView {
public:
    // With `dialogs`, the message boxes shown take their places among the
    // window's events.
    explicit FakeMapEditView(const platform::fake::FakeDialogs* dialogs = nullptr) : dialogs_(dialogs) {}

    void EnsureCreated() override {
        if (!list1) {
            list1 = std::make_unique<FakeListControl>();
            list2 = std::make_unique<FakeListControl>();
        }
    }
    void Show() override {
        ASSERT_TRUE(list1) << "shown before it was created";
        shown = true;
        Record("show");
    }
    void Hide() override {
        shown = false;
        Record("hide");
    }
    void Destroy() override {
        list1.reset();
        list2.reset();
        shown = false;
        Record("destroy");
    }
    // "show", "hide", "destroy" and "message: " with a box's text, in the
    // order they happened.
    std::vector<std::string> Events() {
        CatchUp();
        return events_;
    }
    void ForgetEvents() {
        CatchUp();
        events_.clear();
    }
    platform::ListControl& List1() override { return *list1; }
    platform::ListControl& List2() override { return *list2; }

    std::unique_ptr<FakeListControl> list1;
    std::unique_ptr<FakeListControl> list2;
    bool shown = false;

private:
    void Record(const std::string& event) {
        CatchUp();
        events_.push_back(event);
    }
    void CatchUp() {
        for (; dialogs_ != nullptr && seen_ < dialogs_->Shown().size(); ++seen_) {
            events_.push_back("message: " + dialogs_->Shown()[seen_].text);
        }
    }

    const platform::fake::FakeDialogs* dialogs_;
    std::size_t seen_ = 0;
    std::vector<std::string> events_;
};

}  // namespace kestrova::testing_support
