// The screen-name editor on any config.cfg and any typed name: it offers a
// name taken from a name line, and rewrites only the first name line, which
// then holds the typed name.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "editors/screen_name_editor.h"
#include "editors/text_lines.h"
#include "fuzz_check.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_text_order.h"
#include "window/main_state.h"

using kestrova::fuzz::Require;
namespace editors = kestrova::editors;
namespace fake = kestrova::platform::fake;

namespace {
// Lies under the gamedir set below. The two have to change together, or the editor would look for
// a file that the fake does not hold.
constexpr const char* kConfig = "C:\\HL\\cstrike\\config.cfg";

// An input box gives one line of text without NULs.
std::string Typed(std::string text) {
    // A line break left in the answer would split the name line when the file is read again below,
    // and the comparison with the typed name would fail.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }),
               text.end());
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string answer = Typed(provider.ConsumeRandomLengthString(40));
    const std::string content = provider.ConsumeRemainingBytesAsString();

    fake::FakeFileSystem files;
    fake::FakeDialogs dialogs;
    files.AddFile(kConfig, content);
    fake::FakeTextOrder order;
    kestrova::window::MainState state(files, order, "C:\\Kestrova");
    state.gamedir = "C:\\HL";
    // The answer is queued before the click, because the click asks for it while it runs.
    dialogs.InputNext(answer);
    editors::ScreenNameEditor(state, files, dialogs).screenname_Click();

    // Split from content and not from the file, which the click may already have rewritten.
    const auto before = editors::SplitConfigLines(content);
    const auto after = editors::SplitConfigLines(files.Content(kConfig));
    Require(dialogs.Shown().size() == 1, "one input box, no message");
    const std::string& offered = dialogs.Shown().front().proposed;
    // The offer comes from the last name line but the rewrite goes to the first. With name "A"
    // above name "B", the box proposes B and the line of A is changed.
    const auto last = std::find_if(before.rbegin(), before.rend(), editors::IsNameLine);
    // Six characters stand before the name and one after it: name "Bob" has 10 characters, which
    // fits an offer of 3 plus 7, compared from index 6. A line of at most 7 characters leaves no
    // room for a name, so the offer is empty. The length test comes before compare and keeps index
    // 6 within the line.
    const bool fromLast = last == before.rend() ? offered.empty()
                                                : (offered.empty() && last->size() <= 7) ||
                                                      (last->size() == offered.size() + 7 &&
                                                       last->compare(6, offered.size(), offered) == 0);
    Require(fromLast, "the offer is the last name line between its quotes");

    const auto first = std::find_if(before.begin(), before.end(), editors::IsNameLine);
    // Whole contents are compared here, so line ends must be unchanged too. Returning also keeps
    // first from being used when no name line was found.
    if (answer.empty() || first == before.end()) {
        Require(files.Content(kConfig) == content, "nothing to change leaves the file as it was");
        return 0;
    }
    // Has to hold before the loop, which indexes before by the size of after.
    Require(after.size() == before.size(), "the rewrite keeps the number of lines");
    const auto index = static_cast<std::size_t>(first - before.begin());
    for (std::size_t i = 0; i < after.size(); ++i) {
        Require(i == index || after[i] == before[i], "other lines keep their text");
    }
    Require(editors::IsNameLine(after[index]) && editors::NameOfLine(after[index]) == answer,
            "the first name line holds the typed name");
    return 0;
}
