/*
 * Decodes the bytes of an INI file into one UTF-16 text and splits it into sections and keys,
 * which hold offsets into that text instead of copies. The constructors decode and then call
 * Parse, which feeds AddLine and AddSection line by line. A read finds the section through an
 * index of folded names, searches its keys in order and trims the result to the caller's capacity.
 * A write appends new text at the end and points the entry there, so earlier offsets stay good.
 * Bytes rebuilds the file from the entries in the encoding found on loading.
 */
#include "platform/ini_document.h"

#include <algorithm>

#include "platform/unicode.h"

namespace kestrova::platform {

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char16_t kReplacement = u'\xFFFD';

char16_t FromAnsi(char c) { return Cp1252Character(static_cast<unsigned char>(c)); }

// Each unit is converted alone, so the text keeps its length and a surrogate pair gives two bytes.
char ToAnsi(char16_t unit) { return Cp1252Byte(unit).value_or('?'); }

std::u16string FromAnsi(std::string_view text) {
    std::u16string units(text.size(), u'\0');
    std::transform(text.begin(), text.end(), units.begin(), [](char c) { return FromAnsi(c); });
    return units;
}

std::string ToAnsi(std::u16string_view units) {
    std::string text(units.size(), '\0');
    std::transform(units.begin(), units.end(), text.begin(), [](char16_t unit) { return ToAnsi(unit); });
    return text;
}

// A bad sequence gives one replacement character per byte.
std::u16string FromUtf8(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const auto code = NextUtf8(bytes, pos);
        if (!code) {
            units.push_back(kReplacement);
            // Wherever the failed decoding left `pos`, the next attempt starts one byte after the
            // bad start, so a valid character behind it is not lost.
            pos = start + 1;
        } else if (*code >= 0x10000) {
            // Beyond U+FFFF a character takes two units: U+1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((*code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((*code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(*code));
        }
    }
    return units;
}

std::string ToUtf8(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(units.size());
    for (std::size_t pos = 0; pos < units.size(); ++pos) {
        const char16_t unit = units[pos];
        // A high surrogate counts only with a low one right after it; the bounds test comes before
        // the look at the next unit.
        const bool pair = unit >= 0xD800 && unit < 0xDC00 && pos + 1 < units.size() && units[pos + 1] >= 0xDC00 &&
                          units[pos + 1] < 0xE000;
        if (pair) {
            const auto high = static_cast<char32_t>(unit - 0xD800u);
            const auto low = static_cast<char32_t>(units[++pos] - 0xDC00u);
            AppendUtf8(bytes, 0x10000u + (high << 10) + low);
        } else {
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character is written instead.
            AppendUtf8(bytes, unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit);
        }
    }
    return bytes;
}

// A last odd byte counts as a character of its own, as Wine reads it.
std::u16string FromUtf16(std::string_view bytes, bool bigEndian) {
    // Going through unsigned char keeps a byte such as 0xFF from being sign-extended to 0xFFFF
    // where char is signed.
    const auto byte = [bytes](std::size_t k) { return static_cast<char16_t>(static_cast<unsigned char>(bytes[k])); };
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        const char16_t first = byte(k);
        const char16_t second = byte(k + 1);
        // The bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian order.
        units.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    if (bytes.size() % 2 != 0) {
        units.push_back(byte(bytes.size() - 1));
    }
    return units;
}

std::string ToUtf16(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The blanks that Windows trims around names and values: the C white space
// characters and the old end-of-file mark Ctrl+Z.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\x1a'; }

std::u16string_view TrimLeft(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::u16string_view TrimRight(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::u16string_view Trim(std::u16string_view text) { return TrimRight(TrimLeft(text)); }

// Names and values end at their first NUL character.
std::u16string_view CutAtNul(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

// Folds ASCII letters only, so "É" and "é" stay different names.
char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The form in which section names are indexed and looked up; both sides must use the same folding
// or a stored section is not found.
std::u16string Folded(std::u16string_view name) {
    std::u16string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char16_t c) { return Folded(c); });
    return folded;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Folded(x) == Folded(y); });
}

// Only blanks, not other white space, and never the first character.
std::u16string_view WithoutTrailingBlanks(std::u16string_view text) {
    while (text.size() > 1 && text.back() == u' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Copies what the caller's buffer of `capacity` characters receives. A
// quoted value loses its quotes; when the text inside the quotes, closing
// quote included, fits the buffer exactly, Windows (as measured under Wine)
// cuts one more character, and so does this.
std::u16string_view CopyEntry(std::u16string_view value, std::size_t capacity) {
    // Without this test, capacity - 1 would wrap around to a huge length and return the whole
    // value.
    if (capacity == 0) {
        return {};
    }
    const bool quoted =
        value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
    if (!quoted) {
        return value.substr(0, capacity - 1);
    }
    const std::u16string_view inner = value.substr(1);  // still ends with the closing quote
    // For "abc" in double quotes, `inner` is abc plus the quote, 4 characters. Capacity 5 copies
    // all 4 and drops the quote, giving abc; capacity 4 copies abc and still drops one, giving ab;
    // capacity 3 copies ab and drops nothing.
    std::u16string_view copy = inner.substr(0, capacity - 1);
    if (capacity >= inner.size() && !copy.empty()) {
        copy.remove_suffix(1);
    }
    return copy;
}

// The text as the program passes it: a C string ends at its first NUL.
std::u16string ArgumentUnits(std::string_view text) { return FromAnsi(text.substr(0, text.find('\0'))); }
}  // namespace

// Parsing the empty text still creates the nameless section 0, which later lookups and writes rely
// on.
IniDocument::IniDocument() { Parse(); }

IniDocument::IniDocument(std::string_view bytes) {
    // substr shortens itself to what is there, so a file shorter than a mark simply does not match
    // it.
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        encoding_ = Encoding::Utf8;
        text_ = FromUtf8(bytes.substr(kUtf8Mark.size()));
    } else if (bytes.substr(0, kUtf16LeMark.size()) == kUtf16LeMark) {
        encoding_ = Encoding::Utf16Le;
        text_ = FromUtf16(bytes.substr(kUtf16LeMark.size()), false);
    } else if (bytes.substr(0, kUtf16BeMark.size()) == kUtf16BeMark) {
        encoding_ = Encoding::Utf16Be;
        text_ = FromUtf16(bytes.substr(kUtf16BeMark.size()), true);
    } else {
        text_ = FromAnsi(bytes);
    }
    Parse();
}

bool IniDocument::IsPlainUtf16Le(std::string_view bytes) {
    // An odd last byte is read by Wine with whatever memory follows it.
    if (bytes.substr(0, kUtf16LeMark.size()) != kUtf16LeMark || bytes.size() % 2 != 0) {
        return false;
    }
    // Steps by whole characters, so the zero high byte of an ordinary letter (41 00) is not taken
    // for a NUL.
    for (std::size_t k = kUtf16LeMark.size(); k < bytes.size(); k += 2) {
        if (bytes[k] == '\0' && bytes[k + 1] == '\0') {
            return false;
        }
    }
    return true;
}

bool IniDocument::IsPlainAnsi(std::string_view bytes) {
    const auto startsWith = [bytes](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    return bytes.find('\0') == std::string_view::npos && !startsWith(kUtf8Mark) && !startsWith(kUtf16LeMark) &&
           !startsWith(kUtf16BeMark);
}

// The view is good only until the next Append, which may move the text's storage.
std::u16string_view IniDocument::View(Span span) const {
    return std::u16string_view(text_).substr(span.begin, span.length);
}

// `part` must be a view into text_, even when empty, because its offset comes from subtracting the
// two data pointers.
IniDocument::Span IniDocument::SpanOf(std::u16string_view part) const {
    return {static_cast<std::size_t>(part.data() - text_.data()), part.size()};
}

// Text is only ever added at the end; a replaced value stays in text_ with no entry pointing to
// it.
IniDocument::Span IniDocument::Append(std::u16string_view text) {
    const Span span{text_.size(), text.size()};
    text_.append(text);
    return span;
}

void IniDocument::Parse() {
    // Comes before any line, since AddLine puts keys into the last section and needs one to exist.
    AddSection({});
    // Every CR, LF or CR LF ends a line.
    const std::u16string_view text(text_);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", pos);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        AddLine(text.substr(pos, end - pos));
        // For "a\r\nb" the first line ends at 1 and the next starts at 3. At the end of the text
        // the comparison finds nothing, and the step of 1 ends the loop.
        pos = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
}

void IniDocument::AddSection(Span name) {
    // emplace leaves an existing entry alone, so of two sections with the same name the first is
    // the one found. The size is taken before the push and is therefore the new section's index.
    firstSection_.emplace(Folded(CutAtNul(View(name))), sections_.size());
    sections_.push_back(Section{name, {}});
}

void IniDocument::AddLine(std::u16string_view line) {
    const std::u16string_view text = Trim(line);
    if (text.empty()) {
        return;  // blank lines carry no meaning
    }
    // A header is "[" up to the last "]" of the line; without one the line is an ordinary key line.
    const std::size_t close = text.rfind(u']');
    // "[a]b] c" opens the section "a]b"; whatever follows the last bracket is dropped.
    if (text.front() == u'[' && close != std::u16string_view::npos && close > 0) {
        AddSection(SpanOf(Trim(text.substr(1, close - 1))));
        return;
    }
    Key key;
    const std::size_t equals = text.find(u'=');
    if (equals == std::u16string_view::npos) {
        // With no "=" the value stays unset and a read gives the default, whereas "key=" stores an
        // empty value and reads as empty.
        key.name = SpanOf(text);
    } else {
        key.name = SpanOf(TrimRight(text.substr(0, equals)));
        key.value = SpanOf(TrimLeft(text.substr(equals + 1)));
    }
    // A run of lines with no name keeps only its first, as Wine loads them.
    std::vector<Key>& keys = sections_.back().keys;
    // Of the consecutive lines "=1" and "=2" only "=1" is kept; a named key between them would
    // keep both.
    if (key.name.length == 0 && !keys.empty() && CutAtNul(View(keys.back().name)).empty()) {
        return;
    }
    keys.push_back(key);
}

// The pointer is good only until a section is added. An empty name finds the keys before the first
// header.
const IniDocument::Section* IniDocument::FindSection(std::u16string_view name) const {
    const auto found = firstSection_.find(Folded(Trim(name)));
    return found == firstSection_.end() ? nullptr : &sections_[found->second];
}

const IniDocument::Key* IniDocument::FindKey(const Section& section, std::u16string_view name) const {
    name = Trim(name);
    // Searches in file order, so the first of several keys with the same name wins.
    const auto found = std::find_if(section.keys.begin(), section.keys.end(),
                                    [&](const Key& key) { return EqualsIgnoringCase(CutAtNul(View(key.name)), name); });
    return found == section.keys.end() ? nullptr : &*found;
}

std::string IniDocument::Read(std::string_view section, std::string_view key, std::string_view defaultText,
                              std::size_t capacity) const {
    // The capacity is applied before the conversion, which is sound because each unit becomes
    // exactly one byte.
    return ToAnsi(ReadUnicode(section, key, defaultText, capacity));
}

std::u16string IniDocument::ReadUnicode(std::string_view section, std::string_view key, std::string_view defaultText,
                                        std::size_t capacity) const {
    const Section* found = FindSection(ArgumentUnits(section));
    const Key* entry = found == nullptr ? nullptr : FindKey(*found, ArgumentUnits(key));
    if (entry == nullptr || !entry->value) {
        // The default passes through the same copy as a stored value, so it loses matching quotes
        // too. Its trailing blanks go first, or a blank after the closing quote would hide the
        // pair.
        return std::u16string(CopyEntry(WithoutTrailingBlanks(ArgumentUnits(defaultText)), capacity));
    }
    return std::u16string(CopyEntry(CutAtNul(View(*entry->value)), capacity));
}

std::string IniDocument::AnsiText(std::u16string_view text) { return ToAnsi(text); }

bool IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::u16string sectionName = ArgumentUnits(section);
    const std::u16string keyName = ArgumentUnits(key);
    const std::u16string newValue(TrimLeft(ArgumentUnits(value)));
    const Section* found = FindSection(sectionName);
    if (found == nullptr) {
        AddSection(Append(TrimLeft(sectionName)));
        // Adding a section may move the vector's storage, so the pointer is taken afresh
        // afterwards.
        found = &sections_.back();
    }
    // The lookups return const pointers; their position in the vector leads back to the entry that
    // may be changed.
    auto& keys = sections_[static_cast<std::size_t>(found - sections_.data())].keys;
    const Key* entry = FindKey(*found, keyName);
    if (entry == nullptr) {
        const Span name = Append(TrimLeft(keyName));
        keys.push_back(Key{name, Append(newValue)});
        return true;
    }
    auto& stored = keys[static_cast<std::size_t>(entry - keys.data())].value;
    // Compares the stored text as it is, quotes included, so writing abc over a quoted "abc"
    // counts as a change. A key without "=" has no value and always gets one here.
    if (stored && View(*stored) == newValue) {
        return false;
    }
    stored = Append(newValue);
    return true;
}

std::string IniDocument::Bytes() const {
    std::u16string text;
    for (const Section& section : sections_) {
        const std::u16string_view name = CutAtNul(View(section.name));
        // The nameless first section gets no header line; its keys simply open the file.
        if (!name.empty()) {
            text.append(u"[").append(name).append(u"]\r\n");
        }
        for (const Key& key : section.keys) {
            text.append(CutAtNul(View(key.name)));
            if (key.value) {
                // "=" is written for an empty value too, which keeps "key=" distinct from a bare
                // "key".
                text.append(u"=").append(CutAtNul(View(*key.value)));
            }
            text.append(u"\r\n");
        }
    }
    switch (encoding_) {
    case Encoding::Utf8:
        return std::string(kUtf8Mark) + ToUtf8(text);
    case Encoding::Utf16Le:
        return std::string(kUtf16LeMark) + ToUtf16(text, false);
    case Encoding::Utf16Be:
        return std::string(kUtf16BeMark) + ToUtf16(text, true);
    case Encoding::Ansi:
        break;
    }
    // ANSI text carries no mark, so a new document without entries gives no bytes at all.
    return ToAnsi(text);
}

}  // namespace kestrova::platform
