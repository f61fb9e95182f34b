// The map-cycle editor window in memory: it has lists only while it exists.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editors/map_edit_view.h"
#include "platform/fake/fake_controls.h"

namespace kestrova::testing_support {

using platform::fake::FakeListControl;

// The window as a window manager sees it; destroying it drops its lists.
class FakeMapEditView : public editors::MapEditView {
public:
    void EnsureCreated() override {
        if (!list1) {
            list1 = std::make_unique<FakeListControl>();
            list2 = std::make_unique<FakeListControl>();
        }
    }
    void Show() override {
        ASSERT_TRUE(list1) << "shown before it was created";
        shown = true;
    }
    void Hide() override { shown = false; }
    void Destroy() override {
        list1.reset();
        list2.reset();
        shown = false;
    }
    platform::ListControl& List1() override { return *list1; }
    platform::ListControl& List2() override { return *list2; }

    std::unique_ptr<FakeListControl> list1;
    std::unique_ptr<FakeListControl> list2;
    bool shown = false;
};

}  // namespace kestrova::testing_support
