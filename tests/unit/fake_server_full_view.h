// The window "Server Full" in memory. While it is "open", a script of the
// test plays the user and the passing time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "launch/server_full_view.h"

namespace kestrova::testing_support {

class FakeServerFullView : public launch::ServerFullView {
public:
    // The handlers that the window's events go to.
    launch::ServerFullEvents* events = nullptr;
    // The clock on which the timer runs.
    std::function<std::uint32_t()> clock;
    // Runs while the window is open, after ServerFull_Load; it must close it.
    std::function<void()> whileOpen;

    void ShowModal() override {
        ASSERT_NE(events, nullptr);
        ASSERT_FALSE(open) << "the window is open already";
        open = true;
        ++shows;
        if (onShow) {
            onShow();
        }
        events->ServerFull_Load();
        if (whileOpen) {
            whileOpen();
        }
        EXPECT_FALSE(open) << "the window is still open";
        open = false;
        timerDue.reset();  // the timer ends with the window
    }
    void Close() override {
        EXPECT_TRUE(open);
        open = false;
    }
    void SetFullText(const std::string& text) override { fullText = text; }
    void SetExplanation(const std::string& text) override { explanation = text; }
    void SetStatus(const std::string& text) override { status = text; }
    void StartTimer(std::uint32_t intervalMs) override {
        timerMs = intervalMs;
        timerDue = clock() + intervalMs;
    }
    void StopTimer() override { timerDue.reset(); }

    // Raises the timer's event when it is due at `now`, or was due while the
    // window was busy, as a timer that fires every timerMs does; true when it did.
    bool TickWhenDue(std::uint32_t now) {
        if (!timerDue || static_cast<std::int32_t>(now - *timerDue) < 0) {
            return false;
        }
        timerDue = now + timerMs;
        events->WaitTimer_Timer();
        return true;
    }

    // Runs as the window shows, before its Load event.
    std::function<void()> onShow;
    bool open = false;
    int shows = 0;
    std::string fullText;
    std::string explanation;
    std::string status;
    std::uint32_t timerMs = 0;
    std::optional<std::uint32_t> timerDue;
};

}  // namespace kestrova::testing_support
