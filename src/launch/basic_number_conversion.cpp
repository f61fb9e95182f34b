#include "launch/basic_number_conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace kestrova::launch {

namespace {

// A number as the text spells it: digits and a power of ten, or the value of
// "&H"/"&O" digits.
struct Spelled {
    bool negative = false;
    bool radix = false;  // "&H" or "&O"
    std::uint64_t radixValue = 0;
    std::string digits;  // decimal digits without leading zeros, "0" for zero
    long exponent = 0;   // the value is digits * 10^exponent
};

// Blanks include the no-break space of the ANSI code page.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || static_cast<unsigned char>(c) == 0xA0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<Spelled> Parse() {
        Leading();
        const bool found = Radix() ? RadixDigits() : DecimalDigits();
        if (!found || !Trailing() || pos_ != text_.size()) {
            return std::nullopt;
        }
        number_.negative = minus_ || parens_;
        return number_;
    }

private:
    char Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

    void Leading() {
        for (;; ++pos_) {
            const char c = Peek();
            if (IsBlank(c)) {
                continue;
            }
            if (c == '+' && !plus_) {
                plus_ = true;
            } else if (c == '-' && !minus_) {
                minus_ = true;
            } else if (c == '$' && !currency_) {
                currency_ = true;
            } else if (c == '(' && !parens_) {
                parens_ = true;
            } else {
                return;
            }
        }
    }

    bool Radix() {
        if (Peek() != '&') {
            return false;
        }
        const char kind = Peek(1);
        if (kind == 'H' || kind == 'h') {
            shift_ = 4;
        } else if (kind == 'O' || kind == 'o') {
            shift_ = 3;
        } else {
            return false;
        }
        pos_ += 2;
        number_.radix = true;
        return true;
    }

    bool RadixDigits() {
        bool any = false;
        for (int digit = HexDigit(Peek()); digit >= 0 && digit < (1 << shift_); digit = HexDigit(Peek())) {
            if (number_.radixValue > (std::numeric_limits<std::uint64_t>::max() >> shift_)) {
                return false;  // more than 64 bits
            }
            number_.radixValue = (number_.radixValue << shift_) | static_cast<std::uint64_t>(digit);
            any = true;
            ++pos_;
        }
        return any;
    }

    bool DecimalDigits() {
        bool started = false;  // by a digit or the decimal point: thousands separators may follow
        bool zero = false;     // a leading zero counts as a digit when no other comes
        bool decimal = false;
        for (;; ++pos_) {
            const char c = Peek();
            if (IsDigit(c)) {
                started = true;
                if (c == '0' && number_.digits.empty()) {
                    zero = true;
                } else {
                    number_.digits += c;
                }
                if (decimal) {
                    --number_.exponent;
                }
            } else if (c == ',' && started) {
                continue;
            } else if (c == '.' && !decimal) {
                started = decimal = true;
            } else if ((c == 'e' || c == 'E') && started) {
                ++pos_;
                if (!Exponent()) {
                    return false;
                }
                break;
            } else {
                break;
            }
        }
        if (number_.digits.empty() && zero) {
            number_.digits = "0";
            number_.exponent = 0;
        }
        return !number_.digits.empty();
    }

    // After "e": signs, then at least one digit; thousands separators may stand
    // among them. A sign after the digits belongs to the number.
    bool Exponent() {
        bool negative = false;
        bool any = false;
        long exponent = 0;
        for (;; ++pos_) {
            const char c = Peek();
            if (IsDigit(c)) {
                exponent = std::min(exponent * 10 + (c - '0'), 100000L);
                any = true;
            } else if ((c == '+' || c == '-') && !any) {
                negative = negative || c == '-';
            } else if (c != ',') {
                break;
            }
        }
        number_.exponent += negative ? -exponent : exponent;
        return any;
    }

    bool Trailing() {
        bool trailingPlus = false;
        bool trailingMinus = false;
        for (;; ++pos_) {
            const char c = Peek();
            if (IsBlank(c)) {
                continue;
            }
            if (c == '+' && !plus_ && !trailingPlus) {
                trailingPlus = true;
            } else if (c == '-' && !minus_ && !trailingMinus) {
                trailingMinus = true;
            } else if (c == ')' && parens_ && !closed_) {
                closed_ = true;
            } else if (c == '$') {
                continue;
            } else {
                minus_ = minus_ || trailingMinus;
                return !parens_ || closed_;
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Spelled number_;
    int shift_ = 0;
    bool plus_ = false;
    bool minus_ = false;
    bool currency_ = false;
    bool parens_ = false;
    bool closed_ = false;
};

// "&H" and "&O" numbers give 32 bits, read as a signed number; a sign before
// them is ignored.
std::int32_t RadixBits(std::uint64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

std::optional<double> ValueOf(const Spelled& number) {
    if (number.radix) {
        // Beyond 2^31 they fit no double either, as Windows measures it.
        if (number.radixValue > 0x80000000u) {
            return std::nullopt;
        }
        return static_cast<double>(RadixBits(number.radixValue));
    }
    const std::string scientific = number.digits + "e" + std::to_string(number.exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(scientific.data(), scientific.data() + scientific.size(), value);
    const bool tiny = number.exponent + static_cast<long>(number.digits.size()) < 0;
    if (error == std::errc::result_out_of_range && tiny) {
        return 0.0;  // too small for a double: it underflows to zero
    }
    if (error != std::errc{} || end != scientific.data() + scientific.size() || std::isinf(value)) {
        return std::nullopt;
    }
    return number.negative ? -value : value;
}

}  // namespace

std::optional<double> BasicNumberConversion::ToDouble(const std::string& text) {
    const auto number = Parser(text).Parse();
    return number ? ValueOf(*number) : std::nullopt;
}

std::optional<std::int32_t> BasicNumberConversion::ToInt32(const std::string& text) {
    const auto number = Parser(text).Parse();
    if (!number) {
        return std::nullopt;
    }
    if (number->radix) {
        if (number->radixValue > 0xFFFFFFFFu) {
            return std::nullopt;
        }
        return RadixBits(number->radixValue);
    }
    const auto value = ValueOf(*number);
    // Round half to even (the default rounding mode); the range is that of the
    // rounded number.
    constexpr double kLowest = -2147483648.5;
    constexpr double kBeyond = 2147483647.5;
    if (!value || *value < kLowest || *value >= kBeyond) {
        return std::nullopt;
    }
    const double rounded = std::nearbyint(*value);
    if (rounded < -2147483648.0 || rounded > 2147483647.0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace kestrova::launch
