#include "launch/entry_field_rules.h"

namespace kestrova::launch {

namespace {
constexpr int kRightButton = 2;

void KeepOnly(std::int16_t& keyAscii, std::int16_t lowest, std::int16_t highest) {
    if (keyAscii < lowest || keyAscii > highest) {
        keyAscii = 0;
    }
}

void FlipMaskOnRightClick(platform::MaskedTextControl& field, int button) {
    if (button == kRightButton) {
        field.SetMasked(!field.Masked());
    }
}
}  // namespace

EntryFieldRules::EntryFieldRules(window::MainControls& controls, platform::NumberConversion& numbers)
    : controls_(controls), numbers_(numbers) {}

void EntryFieldRules::ipport_KeyPress(std::int16_t& keyAscii) { KeepOnly(keyAscii, '/', '9'); }

void EntryFieldRules::iptoconnect_KeyPress(std::int16_t& keyAscii) { KeepOnly(keyAscii, '.', '9'); }

void EntryFieldRules::maxplayers_Change() {
    const std::string text = controls_.maxplayers.Text();
    const auto number = numbers_.ToInt32(text);
    // An empty field is left alone: emptying it again would be no change, and a
    // control that reports every SetText as a change must not recurse.
    if ((!number || *number < 0) && !text.empty()) {
        controls_.maxplayers.SetText("");
    }
}

void EntryFieldRules::Label1_MouseUp(int button) { FlipMaskOnRightClick(controls_.password, button); }

void EntryFieldRules::Label6_MouseDown(int button) { FlipMaskOnRightClick(controls_.passwordjoin, button); }

}  // namespace kestrova::launch
