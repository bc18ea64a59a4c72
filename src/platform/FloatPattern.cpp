// FormatFloat and the decimal separator. (Not named after the header: the build
// sends files named *Form*.cpp to the GUI library.)
#include "platform/FormatFloat.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/DecimalDigits.h"

namespace {
// Relaxed access is enough, as no other data depends on this character.
std::atomic<char> decimalSeparator{','};

// The Russian locale groups thousands with a no-break space.
constexpr std::string_view kThousandSeparator = "\u00A0";

// One section of a pattern, broken into what is printed in order.
struct Token {
    // The point and the thousands comma get no token: the first is implied by the step from
    // integer to fraction places, the second is a flag of the section.
    enum Kind { Literal, IntegerDigit, FractionDigit, Exponent } kind;
    std::string text;       // Literal: the text; Exponent: "E" or "e"
    bool signAlways = false; // Exponent: "E+" rather than "E-"
    int minDigits = 0;      // Exponent: digits at least
};

struct Section {
    std::vector<Token> tokens;
    int integerPlaces = 0;    // '0' and '#' before the point
    int minIntegerDigits = 0; // from the first '0' before the point
    int fractionPlaces = 0;   // '0' and '#' after the point
    int minFractionDigits = 0; // up to the last '0' after the point
    bool grouped = false;     // ',' before the point
    bool scientific = false;
};

// Splits at ';' outside quotes; at most three sections count.
std::vector<std::string_view> SplitSections(std::string_view pattern)
{
    // The views point into the caller's pattern. There is always at least one section, and any may
    // be empty: ";" gives two empty ones. An unclosed quote hides the semicolons after it.
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    if (sections.size() > 3)
        sections.resize(3);
    return sections;
}

void AddLiteral(Section& section, std::string_view text)
{
    // Characters outside quotes arrive one at a time, so neighbours are joined into one token.
    if (!section.tokens.empty() && section.tokens.back().kind == Token::Literal)
        section.tokens.back().text.append(text);
    else
        section.tokens.push_back({Token::Literal, std::string(text)});
}

Section ParseSection(std::string_view text)
{
    // Example: "#,##0.00" gives four integer places, at least one integer digit, grouping, and two
    // fraction places that are both required.
    Section section;
    bool afterPoint = false;
    int firstIntegerZero = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\'' || c == '"') {
            size_t end = text.find(c, i + 1);
            if (end == std::string_view::npos)
                end = text.size();
            AddLiteral(section, text.substr(i + 1, end - i - 1));
            // The loop's own step then passes the closing quote.
            i = end;
        } else if ((c == '0' || c == '#') && !section.scientific) {
            if (afterPoint) {
                ++section.fractionPlaces;
                // Each '0' moves the minimum up to its own place, so "0.0#" requires one digit and
                // "0.0#0" three.
                if (c == '0')
                    section.minFractionDigits = section.fractionPlaces;
                section.tokens.push_back({Token::FractionDigit, {}});
            } else {
                if (c == '0' && firstIntegerZero < 0)
                    firstIntegerZero = section.integerPlaces;
                ++section.integerPlaces;
                section.tokens.push_back({Token::IntegerDigit, {}});
            }
        } else if (c == '.' && !section.scientific) {
            afterPoint = true; // a second point is ignored, as a second separator would be
        } else if (c == ',' && !section.scientific) {
            if (!afterPoint)
                section.grouped = true;
        } else if ((c == 'E' || c == 'e') && !section.scientific && i + 1 < text.size()
                   && (text[i + 1] == '+' || text[i + 1] == '-')) {
            Token exponent{Token::Exponent, std::string(1, c), text[i + 1] == '+'};
            i += 2;
            // At most four zeros set the exponent's width; further ones are printed as text, like
            // every digit sign, point or comma after the exponent.
            while (i < text.size() && text[i] == '0' && exponent.minDigits < 4) {
                ++exponent.minDigits;
                ++i;
            }
            // Undoes the last step, because the loop advances once more.
            --i;
            section.tokens.push_back(exponent);
            section.scientific = true;
        } else {
            AddLiteral(section, text.substr(i, 1));
        }
    }
    // Every place from the first '0' on is required, even a '#': "0##" needs three digits, "#00"
    // two.
    if (firstIntegerZero >= 0)
        section.minIntegerDigits = section.integerPlaces - firstIntegerZero;
    return section;
}

// Integer and fraction digits to print, and the exponent in scientific form.
struct Digits {
    std::string integer;
    std::string fraction;
    int exponent = 0;
};

Digits SplitDigits(const Section& section, const DecimalDigits& number)
{
    Digits out;
    int point = number.pointPosition;
    if (section.scientific && !number.IsZero()) {
        // The exponent is whatever leaves integerPlaces digits before the point. 1230 in
        // "0.00E+00" has its point at 4, so the exponent is 3, with "1" before the point and "23"
        // after it.
        out.exponent = number.pointPosition - section.integerPlaces;
        point = section.integerPlaces;
    }
    const std::string& d = number.digits;
    if (point > 0) {
        out.integer = d.substr(0, static_cast<size_t>(point));
        // Restores the zeros that the digit string drops: 1200 is "12" with its point at 4.
        out.integer.resize(static_cast<size_t>(point), '0');
        if (static_cast<size_t>(point) < d.size())
            out.fraction = d.substr(static_cast<size_t>(point));
    } else if (!number.IsZero()) {
        // A number below 1 has no integer digits here: 0.005 is "5" at point -2 and gives the
        // fraction "005". A zero before the point comes from the minimum below.
        out.fraction = std::string(static_cast<size_t>(-point), '0') + d;
    }
    if (static_cast<int>(out.integer.size()) < section.minIntegerDigits)
        out.integer.insert(0, static_cast<size_t>(section.minIntegerDigits) - out.integer.size(), '0');
    if (static_cast<int>(out.fraction.size()) < section.minFractionDigits)
        out.fraction.resize(static_cast<size_t>(section.minFractionDigits), '0');
    return out;
}

// Walks the tokens and spends the digits on them from left to right. The counters only move
// forward, so one Writer serves one number, and the section and digits it refers to must outlive
// it.
class Writer {
public:
    Writer(const Section& section, const Digits& digits) : section_(section), digits_(digits) {}

    std::string Write()
    {
        for (const Token& token : section_.tokens) {
            switch (token.kind) {
            case Token::Literal: out_ += token.text; break;
            case Token::IntegerDigit: WriteIntegerPlace(); break;
            case Token::FractionDigit: WriteFractionPlace(); break;
            case Token::Exponent: WriteRemainingInteger(); WriteExponent(token); break;
            }
        }
        return out_; // a section of literals alone shows no number
    }

private:
    void WriteIntegerPlace()
    {
        // The first place takes the digits the pattern has no room for.
        int excess = static_cast<int>(digits_.integer.size()) - section_.integerPlaces;
        // The last digit index this place may print. 1234 in "00" has an excess of 2, so the first
        // place prints "123" and the second "4". 5 in "###" has an excess of -2, so the first two
        // places print nothing.
        int last = integerPlace_ + excess;
        ++integerPlace_;
        while (nextInteger_ <= last)
            WriteIntegerDigit(nextInteger_++);
    }

    // A pattern with no integer places still shows the integer part.
    void WriteRemainingInteger()
    {
        while (nextInteger_ < static_cast<int>(digits_.integer.size()))
            WriteIntegerDigit(nextInteger_++);
    }

    void WriteIntegerDigit(int index)
    {
        int count = static_cast<int>(digits_.integer.size());
        out_ += digits_.integer[static_cast<size_t>(index)];
        // Groups are counted from the units digit: 1234567 gets a separator after the 1 and after
        // the 4. The first test keeps one from following the units digit itself, where the
        // remainder is also 0.
        if (section_.grouped && index < count - 1 && (count - 1 - index) % 3 == 0)
            out_ += kThousandSeparator;
    }

    void WriteFractionPlace()
    {
        // The integer part must be out before the separator: 12.5 in ".00" gives "12,50".
        WriteRemainingInteger();
        if (fractionPlace_ < static_cast<int>(digits_.fraction.size())) {
            // The separator goes out together with the first fraction digit, so 5 in "0.##" is "5"
            // with nothing after it.
            if (fractionPlace_ == 0)
                out_ += DecimalSeparator();
            out_ += digits_.fraction[static_cast<size_t>(fractionPlace_)];
        }
        ++fractionPlace_;
    }

    void WriteExponent(const Token& token)
    {
        out_ += token.text;
        // An exponent of zero counts as positive: "E+0" prints "E+0" and "E-0" prints "E0".
        if (digits_.exponent < 0)
            out_ += '-';
        else if (token.signAlways)
            out_ += '+';
        std::string value = std::to_string(std::abs(digits_.exponent));
        if (static_cast<int>(value.size()) < token.minDigits)
            value.insert(0, static_cast<size_t>(token.minDigits) - value.size(), '0');
        out_ += value;
    }

    const Section& section_;
    const Digits& digits_;
    std::string out_;
    int integerPlace_ = 0;
    int nextInteger_ = 0;
    int fractionPlace_ = 0;
};

DecimalDigits RoundFor(const Section& section, double value)
{
    DecimalDigits number = ToDecimalDigits(value);
    // A fixed pattern keeps the digits before the point plus its fraction places: 1234.5678 in
    // "0.00" keeps 4 + 2 and becomes 1234.57. For small numbers the count may be zero or negative:
    // 0.006 has its point at -2, keeps 0 digits and rounds up to 0.01, while 0.004 becomes zero.
    int count = section.scientific ? section.integerPlaces + section.fractionPlaces
                                   : number.pointPosition + section.fractionPlaces;
    // Rounding comes before the digits are split, so a carry reaches the exponent too: 9.99 in
    // "0.0E+0" becomes "1" at point 2 and prints "1,0E+1".
    RoundDigits(number, std::min(count, kSignificantDigits));
    return number;
}

std::string TrimOptionalFraction(std::string fraction, int minDigits)
{
    while (static_cast<int>(fraction.size()) > minDigits && fraction.back() == '0')
        fraction.pop_back();
    return fraction;
}
} // namespace

char DecimalSeparator() { return decimalSeparator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) { decimalSeparator.store(separator, std::memory_order_relaxed); }

bool FloatPatternShowsNumber(std::string_view pattern)
{
    const auto sections = SplitSections(pattern);
    // The third section is left out, since FormatFloat uses it just for values that are zero or
    // round to it. An empty section passes, because it means the general form, which shows the
    // number.
    for (std::size_t i = 0; i < sections.size() && i < 2; ++i) {
        if (sections[i].empty())
            continue;
        const std::vector<Token> tokens = ParseSection(sections[i]).tokens;
        if (std::all_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Token::Literal; }))
            return false;
    }
    return true;
}

std::string FormatFloat(std::string_view pattern, double value)
{
    // These leave first, because the digit conversion requires a finite value.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    auto sections = SplitSections(pattern);
    size_t index = 0;
    // An empty section is passed over, so with "0;;" a negative number uses the first section and
    // gets a '-' in front.
    if (value < 0 && sections.size() > 1 && !sections[1].empty())
        index = 1;
    else if (value == 0 && sections.size() > 2 && !sections[2].empty())
        index = 2;
    if (sections[index].empty())
        return FloatToStr(value);

    Section section = ParseSection(sections[index]);
    DecimalDigits number = RoundFor(section, value);
    // The framework gives up on fixed places for 18 or more integer digits and
    // writes such a value in its general form ("3,4028235E38", the no-value mark).
    if (!section.scientific && number.pointPosition >= 18)
        return FloatToStr(value);
    // The section was chosen before rounding. With "0.00;(0.00);none" the value -0.004 starts in
    // the second section, rounds to zero and is then written by the third, instead of appearing as
    // "(0.00)".
    if (number.IsZero() && value != 0 && sections.size() > 2 && !sections[2].empty()) {
        index = 2;
        section = ParseSection(sections[2]);
        number = DecimalDigits{};
    }
    Digits digits = SplitDigits(section, number);
    digits.fraction = TrimOptionalFraction(std::move(digits.fraction), section.minFractionDigits);
    std::string text = Writer(section, digits).Write();
    // The negative section carries its own sign; a value that rounds to zero has none.
    if (index == 0 && number.negative && !number.IsZero())
        text.insert(0, 1, '-');
    return text;
}
