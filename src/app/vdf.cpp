/*
 * Turns the text of a .vdf file into a tree of pairs and looks up keys in it. ReadVdf runs a
 * VdfReader over the text; its ReadPairs draws tokens from Next and calls itself for each block,
 * so the tree grows in one forward pass over a shared position. A failure at any depth is passed
 * up and discards the whole tree. The pairs own their strings, so the result may outlive the text
 * it was read from.
 */
#include "app/vdf.h"

#include <algorithm>

#include "platform/text.h"

namespace kestrova::app {

namespace {

// End is the regular end of the text; Broken stands for a quoted text that is never closed.
enum class TokenKind { Text, Open, Close, End, Broken };

struct Token {
    TokenKind kind;
    std::string text;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Keeps at_ within 0 and content_.size(), both included; Next relies on this when it tests for the
// end with ==.
class VdfReader {
public:
    explicit VdfReader(std::string_view content) : content_(content) {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        // Left in place, the three bytes would be read as an unquoted key with the quoted
        // "libraryfolders" as its value, and the brace after it would then fail as a key.
        if (content_.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            at_ = kByteOrderMark.size();
        }
    }

    // Reads pairs until the end of the file (depth 0) or a closing brace.
    bool ReadPairs(std::vector<VdfPair>& pairs, int depth) {
        for (;;) {
            Token key = Next();
            // The end of the text inside a block means that a closing brace is missing.
            if (key.kind == TokenKind::End) {
                return depth == 0;
            }
            if (key.kind == TokenKind::Close) {
                return depth > 0;
            }
            if (key.kind != TokenKind::Text) {
                return false;
            }
            VdfPair pair{std::move(key.text), {}, {}, false};
            Token value = Next();
            if (value.kind == TokenKind::Text) {
                pair.text = std::move(value.text);
            } else if (value.kind == TokenKind::Open && depth < kVdfMaxDepth) {
                // The file itself is depth 0, so 32 nested blocks are read and a 33rd is refused,
                // which also bounds the recursion.
                pair.isBlock = true;
                if (!ReadPairs(pair.block, depth + 1)) {
                    return false;
                }
            } else {
                return false;
            }
            pairs.push_back(std::move(pair));
        }
    }

private:
    Token Next() {
        SkipSpaceAndComments();
        if (at_ == content_.size()) {
            return {TokenKind::End, {}};
        }
        const char c = content_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            return {c == '{' ? TokenKind::Open : TokenKind::Close, {}};
        }
        return c == '"' ? Quoted() : Unquoted();
    }

    void SkipSpaceAndComments() {
        while (at_ < content_.size()) {
            if (IsSpace(content_[at_])) {
                ++at_;
            } else if (content_.substr(at_, 2) == "//") {
                const std::size_t lineEnd = content_.find('\n', at_);
                // Stops on the line feed itself, which the next round skips as white space.
                at_ = lineEnd == std::string_view::npos ? content_.size() : lineEnd;
            } else {
                return;
            }
        }
    }

    Token Quoted() {
        std::string text;
        for (++at_; at_ < content_.size(); ++at_) {
            const char c = content_[at_];
            if (c == '"') {
                ++at_;
                return {TokenKind::Text, std::move(text)};
            }
            const char escaped = at_ + 1 < content_.size() ? content_[at_ + 1] : '\0';
            // The text C:\\Steam in the file becomes C:\Steam, while in D:\Games the G is no
            // escape and the backslash is kept.
            if (c == '\\' && (escaped == '\\' || escaped == '"')) {
                text += escaped;
                // Steps over the escaped character, so that an escaped quote does not end the
                // text.
                ++at_;
            } else {
                text += c;
            }
        }
        return {TokenKind::Broken, {}};
    }

    Token Unquoted() {
        const std::size_t start = at_;
        // Next calls this only on a character that passes these tests, so the token is never empty
        // and reading always advances.
        while (at_ < content_.size() && !IsSpace(content_[at_]) && content_[at_] != '"' && content_[at_] != '{' &&
               content_[at_] != '}') {
            ++at_;
        }
        return {TokenKind::Text, std::string(content_.substr(start, at_ - start))};
    }

    std::string_view content_;
    std::size_t at_ = 0;
};

}  // namespace

// An empty file gives an empty list, not nullopt.
std::optional<std::vector<VdfPair>> ReadVdf(std::string_view content) {
    std::vector<VdfPair> pairs;
    if (!VdfReader(content).ReadPairs(pairs, 0)) {
        return std::nullopt;
    }
    return pairs;
}

// The pointer leads into `pairs` and is valid only while that vector lives unchanged.
const VdfPair* FindVdfPair(const std::vector<VdfPair>& pairs, std::string_view key) {
    const auto found = std::find_if(pairs.begin(), pairs.end(),
                                    [key](const VdfPair& pair) { return platform::EqualsIgnoringCase(pair.key, key); });
    return found == pairs.end() ? nullptr : &*found;
}

}  // namespace kestrova::app
