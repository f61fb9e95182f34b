#include "presets/ini_document.h"

#include <algorithm>

#include "platform/text.h"

namespace kestrova::presets {

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// The blanks that Windows trims around names and values: the C white space
// characters and the old end-of-file mark Ctrl+Z.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view Trim(std::string_view text) {
    text = TrimLeft(text);
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Folded(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), platform::FoldCase);
    return folded;
}

// Only blanks, not other white space, and never the first character.
std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (text.size() > 1 && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Copies what the caller's buffer of `capacity` characters receives. A
// quoted value loses its quotes; when the text inside the quotes, closing
// quote included, fits the buffer exactly, Windows (as measured under Wine)
// cuts one more character, and so does this.
std::string CopyEntry(std::string_view value, std::size_t capacity) {
    if (capacity == 0) {
        return {};
    }
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    if (!quoted) {
        return std::string(value.substr(0, capacity - 1));
    }
    const std::string_view inner = value.substr(1);  // still ends with the closing quote
    std::string copy(inner.substr(0, capacity - 1));
    if (capacity >= inner.size() && !copy.empty()) {
        copy.pop_back();
    }
    return copy;
}

std::size_t ContentStart(std::string_view bytes) { return bytes.substr(0, 3) == kUtf8Mark ? 3 : 0; }
}  // namespace

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) { Parse(); }

void IniDocument::Parse() {
    sections_.assign(1, Section{});
    firstSection_.clear();
    firstSection_.emplace("", 0);
    std::size_t pos = ContentStart(bytes_);
    sections_[0].tailEnd = pos;
    // Every CR, LF or CR LF ends a line.
    while (pos < bytes_.size()) {
        std::size_t end = bytes_.find_first_of(kLineEnd, pos);
        const bool terminated = end != std::string::npos;
        if (!terminated) {
            end = bytes_.size();
        }
        std::size_t next = end;
        if (terminated) {
            next = bytes_.compare(end, 2, kLineEnd) == 0 ? end + 2 : end + 1;
        }
        AddLine(std::string_view(bytes_).substr(pos, end - pos), pos, end, next, terminated);
        pos = next;
    }
}

void IniDocument::AddLine(std::string_view line, std::size_t start, std::size_t end, std::size_t next,
                          bool terminated) {
    const std::string_view text = Trim(line);
    if (text.empty()) {
        return;  // blank lines carry no meaning
    }
    const std::size_t begin = start + static_cast<std::size_t>(text.data() - line.data());
    // A header is "[" up to the last "]" of the line; without one the line is an ordinary key line.
    const std::size_t close = text.rfind(']');
    if (text.front() == '[' && close != std::string_view::npos && close > 0) {
        firstSection_.emplace(Folded(Trim(text.substr(1, close - 1))), sections_.size());
        sections_.push_back(Section{{}, next, terminated});
        return;
    }
    Entry entry;
    entry.lineEnd = end;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        entry.name = std::string(text);
        entry.nameEnd = begin + text.size();
    } else {
        entry.name = std::string(Trim(text.substr(0, equals)));
        entry.nameEnd = begin + entry.name.size();
        const std::string_view value = TrimLeft(text.substr(equals + 1));
        entry.hasValue = true;
        entry.valueBegin = begin + static_cast<std::size_t>(value.data() - text.data());
        entry.valueEnd = entry.valueBegin + value.size();
    }
    Section& section = sections_.back();
    section.entries.push_back(std::move(entry));
    section.tailEnd = next;
    section.tailTerminated = terminated;
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
    const auto found = firstSection_.find(Folded(Trim(name)));
    return found == firstSection_.end() ? nullptr : &sections_[found->second];
}

const IniDocument::Entry* IniDocument::FindEntry(const Section& section, std::string_view name) {
    name = Trim(name);
    for (const Entry& entry : section.entries) {
        if (platform::EqualsIgnoringCase(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string IniDocument::Read(std::string_view section, std::string_view key, std::string_view defaultText,
                              std::size_t capacity) const {
    const Section* found = FindSection(section);
    const Entry* entry = found == nullptr ? nullptr : FindEntry(*found, key);
    if (entry == nullptr || !entry->hasValue) {
        return CopyEntry(WithoutTrailingBlanks(defaultText), capacity);
    }
    return CopyEntry(std::string_view(bytes_).substr(entry->valueBegin, entry->valueEnd - entry->valueBegin), capacity);
}

void IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
    value = TrimLeft(value);
    const std::string keyLine = std::string(TrimLeft(key)) + "=" + std::string(value) + std::string(kLineEnd);
    const Section* found = FindSection(section);
    if (found == nullptr) {
        const bool open = bytes_.size() > ContentStart(bytes_) && bytes_.back() != '\r' && bytes_.back() != '\n';
        Insert(bytes_.size(), open, "[" + std::string(TrimLeft(section)) + "]" + std::string(kLineEnd) + keyLine);
        return;
    }
    const Entry* entry = FindEntry(*found, key);
    if (entry == nullptr) {
        Insert(found->tailEnd, !found->tailTerminated, keyLine);
        return;
    }
    if (!entry->hasValue) {
        bytes_.replace(entry->nameEnd, entry->lineEnd - entry->nameEnd, "=" + std::string(value));
    } else if (bytes_.compare(entry->valueBegin, entry->valueEnd - entry->valueBegin, value) != 0) {
        bytes_.replace(entry->valueBegin, entry->lineEnd - entry->valueBegin, value);
    } else {
        return;  // the same value: the file stays as it is
    }
    Parse();
}

void IniDocument::Insert(std::size_t at, bool needsLineEnd, const std::string& lines) {
    bytes_.insert(at, needsLineEnd ? std::string(kLineEnd) + lines : lines);
    Parse();
}

}  // namespace kestrova::presets
