// Valve's KeyValues text format (.vdf), as Steam writes its own files: pairs
// of a quoted key and either a quoted text or a block of pairs in braces.
// Unquoted tokens and "//" comments are read too. In quoted texts only \\ and
// \" are escapes; any other backslash stays as written, so a hand-written
// path such as "D:\Games" reads as it looks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::app {

struct VdfPair {
    std::string key;
    std::string text;            // a key with a text
    std::vector<VdfPair> block;  // a key with a block
    bool isBlock = false;

    bool operator==(const VdfPair&) const = default;
};

inline constexpr int kVdfMaxDepth = 32;

// The top-level pairs of a file, or nothing when the file is broken: a text
// without its closing quote, an unbalanced brace, a key without a value, or
// blocks nested deeper than kVdfMaxDepth.
std::optional<std::vector<VdfPair>> ReadVdf(std::string_view content);

// The first pair named `key`, without regard to case as Steam reads keys;
// nullptr when there is none.
const VdfPair* FindVdfPair(const std::vector<VdfPair>& pairs, std::string_view key);

}  // namespace kestrova::app
