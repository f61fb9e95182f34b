// Display My IP of the real program: the machine's own address under Wine.
// tests/display_ip pins the whole box on a machine of three adapters.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;

// Four decimal numbers from 0 to 255 without leading zeros, joined by dots.
bool IsDottedIpv4(const std::string& text) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == '.') {
            parts.emplace_back();
        } else if (c >= '0' && c <= '9') {
            parts.back() += c;
        } else {
            return false;
        }
    }
    if (parts.size() != 4) {
        return false;
    }
    for (const std::string& part : parts) {
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0') || std::stoi(part) > 255) {
            return false;
        }
    }
    return true;
}

TEST(DottedIpv4, AcceptsOnlyTheDottedDecimalForm) {
    for (const char* good : {"127.0.0.1", "10.0.0.7", "192.168.1.20", "255.255.255.255", "0.0.0.0"}) {
        EXPECT_TRUE(IsDottedIpv4(good)) << good;
    }
    for (const char* bad : {"", "127.0.0", "127.0.0.1.", "1.2.3.256", "01.2.3.4", "1.2.3.4 ", "a.b.c.d", "1..2.3"}) {
        EXPECT_FALSE(IsDottedIpv4(bad)) << bad;
    }
}

TEST(DisplayIp, ShowsTheMachinesAddressInDottedForm) {
    Sandbox sandbox;
    App app(sandbox);
    ASSERT_NE(app.WaitForMainWindow(), nullptr);

    app.Command(ids::kDisplayip);
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box.has_value());
    const std::string prefix = "IP Address: ";
    ASSERT_EQ(box->text.rfind(prefix, 0), 0u) << box->text;  // no failure message came first
    // The machine's other addresses, if it has more, follow on lines of their own.
    const std::string first = box->text.substr(0, box->text.find("\r\n"));
    EXPECT_TRUE(IsDottedIpv4(first.substr(prefix.size()))) << box->text;
    EXPECT_EQ(box->title, "Kestrova");
    EXPECT_FALSE(box->hasIcon);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    app.Press(*box, "OK");

    // Nothing is kept between uses: a second lookup works the same.
    app.Command(ids::kDisplayip);
    const auto again = app.WaitForMessageBox();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->text, box->text);
    app.Press(*again, "OK");
}

}  // namespace
}  // namespace kestrova::e2e
