// The INI files on any bytes, read and written through the in-memory profile:
// a read never gives more than capacity - 1 characters and a written plain
// value reads back. In plain ANSI text, it reads back from the file too,
// writing it again changes no byte, and other keys keep the values they have
// once the file is rewritten in the platform's layout.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_profile.h"
#include "platform/ini_document.h"
#include "platform/text.h"

using kestrova::fuzz::Require;
namespace fake = kestrova::platform::fake;

namespace {
constexpr const char* kFile = "C:\\Kestrova\\SetServer.ini";

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }

// A value as the program writes one: one line, no blanks or quotes around it.
bool IsPlainValue(std::string_view value) {
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return false;
    }
    const auto edge = [](char c) { return c == ' ' || c == '"' || c == '\'' || IsControl(c); };
    return value.empty() || (!edge(value.front()) && !edge(value.back()));
}

// A section or key name as the program uses them: printable, no brackets or
// "=", no blanks around it.
bool IsPlainName(std::string_view name) {
    for (char c : name) {
        if (IsControl(c) || c == '[' || c == ']' || c == '=') {
            return false;
        }
    }
    return !name.empty() && name.front() != ' ' && name.back() != ' ';
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string section = provider.ConsumeRandomLengthString(16);
    const std::string key = provider.ConsumeRandomLengthString(16);
    const std::string value = provider.ConsumeRandomLengthString(32);
    const std::string otherKey = provider.ConsumeRandomLengthString(16);
    const std::string defaultText = provider.ConsumeRandomLengthString(32);
    const auto capacity = provider.ConsumeIntegralInRange<std::size_t>(0, 48);
    const std::string content = provider.ConsumeRemainingBytesAsString();

    const kestrova::platform::IniDocument document(content);
    for (const std::string& name : {key, otherKey}) {
        const std::string read = document.Read(section, name, defaultText, capacity);
        Require(read.size() + 1 <= capacity || read.empty(), "a read gives at most capacity - 1 characters");
    }

    if (!IsPlainName(section) || !IsPlainName(key) || !IsPlainValue(value)) {
        return 0;
    }
    fake::FakeFileSystem files;
    files.AddFile(kFile, content);
    fake::FakeProfile profile(files);
    const std::size_t room = value.size() + 2;
    const bool other = IsPlainName(otherKey) && !kestrova::platform::EqualsIgnoringCase(otherKey, key);
    // A rewrite alone may move keys: a header without a name is not written.
    const kestrova::platform::IniDocument rewritten(document.Bytes());
    const std::string otherBefore = other ? rewritten.Read(section, otherKey, "-", 64) : "";

    kestrova::platform::IniDocument changed(content);
    changed.Write(section, key, value);
    Require(changed.Read(section, key, "-", room) == value, "a written value reads back");
    Require(profile.WriteString(kFile, section, key, value), "the write succeeds");
    // The platform's rewrite may change what an odd file means: a line that
    // then begins with a byte-order mark, a header name with blanks before a
    // NUL. Plain ANSI text keeps its meaning.
    using kestrova::platform::IniDocument;
    if (!IniDocument::IsPlainAnsi(content) || !IniDocument::IsPlainAnsi(changed.Bytes())) {
        return 0;
    }
    Require(profile.ReadString(kFile, section, key, "-", room) == value, "a written value reads back from the file");
    const std::string written = files.Content(kFile);
    Require(profile.WriteString(kFile, section, key, value) && files.Content(kFile) == written,
            "writing the same value again changes nothing");
    if (other) {
        Require(profile.ReadString(kFile, section, otherKey, "-", 64) == otherBefore, "other keys keep their values");
    }
    return 0;
}
