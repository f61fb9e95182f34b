// The .vdf reader on any bytes: what it reads, written back quoted and
// escaped, reads the same, and the library folders come only from a file
// that reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/steam_install.h"
#include "app/vdf.h"
#include "fuzz_check.h"

using kestrova::fuzz::Require;
namespace app = kestrova::app;

namespace {

// Only backslashes and quotes are escaped; other characters, line breaks included, go out as they
// are. C:\Games becomes "C:\\Games".
void WriteQuoted(const std::string& text, std::string& out) {
    out += '"';
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
}

// Calls itself for each nested block, so the stack grows with the depth of the file. Pairs keep
// their order and repeated keys are all written.
void WritePairs(const std::vector<app::VdfPair>& pairs, std::string& out) {
    for (const auto& pair : pairs) {
        WriteQuoted(pair.key, out);
        out += '\t';
        if (pair.isBlock) {
            out += "\n{\n";
            WritePairs(pair.block, out);
            out += "}\n";
        } else {
            WriteQuoted(pair.text, out);
            out += '\n';
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);

    const auto pairs = app::ReadVdf(content);
    // Called before the result of ReadVdf is tested, so that broken input reaches LibraryFolders
    // as well.
    const auto folders = app::LibraryFolders(content);
    if (!pairs) {
        Require(folders.empty(), "a broken file lists no library");
        return 0;
    }
    std::string written;
    WritePairs(*pairs, written);
    const auto again = app::ReadVdf(written);
    // The parsed pairs are compared and not the bytes, since spacing and quoting may differ from
    // the input.
    Require(again.has_value() && *again == *pairs, "what is read survives a rewrite");
    Require(app::LibraryFolders(written) == folders, "a rewrite lists the same libraries");
    return 0;
}
