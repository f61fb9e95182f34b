// The dialog of servers ("LAN Servers", "Saved Servers") in memory, and the main window's focus as the
// dialog leaves it. While the dialog is "open", a script of the test plays
// the user and the passing time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "servers/servers_dialog_view.h"
#include "window/main_focus.h"

namespace kestrova::testing_support {

class FakeServersDialogView : public servers::ServersDialogView {
public:
    // The handlers that the dialog's events go to.
    servers::ServersDialogEvents* events = nullptr;
    // Runs while the dialog is open, after ServersDialog_Load; it must close it.
    std::function<void()> whileOpen;

    void ShowModal(servers::ServersSource shown) override {
        ASSERT_NE(events, nullptr);
        ASSERT_FALSE(open) << "the dialog is open already";
        open = true;
        source = shown;
        ++shows;
        rows.clear();
        selected = -1;
        arrow.reset();  // a new dialog
        everyAddress = false;
        playerRows.clear();
        playersStatus.clear();
        selectedPlayer = -1;
        menus.clear();
        events->ServersDialog_Load();
        if (whileOpen) {
            whileOpen();
        }
        EXPECT_FALSE(open) << "the dialog is still open";
        open = false;
        timerMs.reset();  // the timer ends with the dialog
    }
    void Close() override {
        EXPECT_TRUE(open);
        open = false;
    }
    void InsertRow(int index, const servers::RowTexts& row) override {
        ASSERT_GE(index, 0);
        ASSERT_LE(index, static_cast<int>(rows.size()));
        rows.insert(rows.begin() + index, row);
        if (selected >= index) {
            ++selected;
        }
    }
    void SetRow(int index, const servers::RowTexts& row) override {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(rows.size()));
        rows[static_cast<std::size_t>(index)] = row;
    }
    void RemoveRow(int index) override {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(rows.size()));
        rows.erase(rows.begin() + index);
        if (selected == index) {
            selected = -1;
        } else if (selected > index) {
            --selected;
        }
    }
    void ClearRows() override {
        rows.clear();
        selected = -1;
        ++clears;
    }
    int SelectedRow() const override { return selected; }
    // As a list view does, a change of the selection raises its event.
    void SelectRow(int index) override {
        if (selected != index) {
            selected = index;
            events->ServerList_SelectionChange();
        }
    }
    void SetStatus(const std::string& text) override { status = text; }
    void ShowSortArrow(servers::Column column, bool falling) override { arrow = {column, falling}; }
    bool EveryAddressChecked() const override { return everyAddress; }
    // Ticks or clears the check box, as a click on it does.
    void ClickEveryAddress() {
        everyAddress = !everyAddress;
        events->EveryAddressBox_Click();
    }
    void SetPlayerRows(const std::vector<servers::PlayerTexts>& texts) override {
        playerRows = texts;
        selectedPlayer = -1;
    }
    int SelectedPlayerRow() const override { return selectedPlayer; }
    void SelectPlayerRow(int index) override { selectedPlayer = index; }
    // Records the menu and answers the next of `menuChoices` (dismissed when there is none).
    std::optional<std::size_t> ShowShortcutMenu(const std::vector<platform::MenuItem>& items) override {
        EXPECT_TRUE(open);
        menus.push_back(items);
        if (menuChoices.empty()) {
            return std::nullopt;
        }
        const std::optional<std::size_t> choice = menuChoices.front();
        menuChoices.pop_front();
        return choice;
    }
    // A key pressed with the focus in the servers' list or, with `inPlayers`,
    // the players' list: the dialog has it first, as the window raises it.
    void PressKey(std::int16_t keyCode, std::int16_t shift, bool inPlayers = false) {
        events->ServersDialog_KeyDown(keyCode, shift);
        if (keyCode != 0) {
            inPlayers ? events->PlayerList_KeyDown(keyCode, shift) : events->ServerList_KeyDown(keyCode, shift);
        }
    }
    void SetPlayersStatus(const std::string& text) override {
        playersStatus = text;
        playersStatuses.push_back(text);
    }
    void StartTimer(std::uint32_t intervalMs) override { timerMs = intervalMs; }
    void StopTimer() override { timerMs.reset(); }

    // The texts of one column, row by row.
    std::vector<std::string> Column(servers::Column column) const {
        std::vector<std::string> texts;
        for (const servers::RowTexts& row : rows) {
            texts.push_back(row[static_cast<std::size_t>(column)]);
        }
        return texts;
    }

    bool open = false;
    std::optional<servers::ServersSource> source;  // of the latest opening
    int shows = 0;
    int clears = 0;
    std::vector<servers::RowTexts> rows;
    int selected = -1;
    std::string status;
    std::optional<std::pair<servers::Column, bool>> arrow;  // the sorted column, and whether falling
    bool everyAddress = false;
    std::optional<std::uint32_t> timerMs;
    std::vector<servers::PlayerTexts> playerRows;
    std::string playersStatus;
    std::vector<std::string> playersStatuses;  // each one set, in order
    int selectedPlayer = -1;
    std::vector<std::vector<platform::MenuItem>> menus;  // the shortcut menus shown, in order
    std::deque<std::optional<std::size_t>> menuChoices;
};

class FakeMainFocus : public window::MainFocus {
public:
    void Focus(window::MainField field) override { focused.push_back(field); }
    std::vector<window::MainField> focused;
};

}  // namespace kestrova::testing_support
