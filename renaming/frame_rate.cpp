/*
 * Turns typed text into an exact frame rate, or into a refusal worded for the user. ReadFrameRate
 * splits the text at its first separator, requires digits on both sides of it, and then treats
 * ratios and decimals on separate branches. Both branches strip zeros that carry no value and
 * check lengths before converting digits to integers. They leave a whole part and a fraction,
 * which a shared last step reduces to lowest terms.
 */
#include "renaming/frame_rate.h"

#include "renaming/wording.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace {

// Decimal places, or digits in a ratio's number. Rates games are captured at
// need three or four; twelve keep every product within 64 bits.
constexpr size_t kLongestPart = 12;

// False for an empty view, which is how an empty field, "29.", ".5" and "30/" come to be refused.
// A second separator fails here too, as it is not a digit.
bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A run of zeros alone gives an empty view, which the caller reads as zero. The min is needed
// because substr throws when given npos.
std::string_view WithoutLeadingZeros(std::string_view digits)
{
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

std::string_view WithoutTrailingZeros(std::string_view digits)
{
    const size_t last = digits.find_last_not_of('0');
    return digits.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// At most 19 digits, so the value fits.
uint64_t ValueOf(std::string_view digits)
{
    uint64_t value = 0;
    for (char c : digits)
        value = value * 10 + uint64_t(c - '0');
    return value;
}

FrameRateReading Refused(const std::string& why, const std::string& text)
{
    return {std::nullopt, Filled(why, {text})};
}

}  // namespace

FrameRateReading ReadFrameRate(const std::string& text)
{
    // A trailing or leading point ("29.", ".5") is refused rather than
    // guessed at: "29." is as likely 29.97 cut short as 29.
    const std::string_view typed(text);
    const size_t mark = typed.find_first_of("./,");
    const std::string_view before = typed.substr(0, mark);
    const std::string_view after = mark == std::string_view::npos ? std::string_view() : typed.substr(mark + 1);
    if (!AllDigits(before) || (mark != std::string_view::npos && !AllDigits(after)))
        return Refused(Tr("Frame rate",
                          "В поле Framerate не частота кадров: «%1». Частота пишется так: 25, 29.97, 29,97 или "
                          "30000/1001."),
                       text);

    FrameRate rate;
    if (mark != std::string_view::npos && typed[mark] == '/') {
        const std::string_view numerator = WithoutLeadingZeros(before), denominator = WithoutLeadingZeros(after);
        if (denominator.empty())
            return Refused(Tr("Frame rate", "В поле Framerate деление на ноль: «%1»."), text);
        if (numerator.empty())
            return Refused(Tr("Frame rate", "В поле Framerate частота равна нулю: «%1»."), text);
        if (numerator.size() > kLongestPart || denominator.size() > kLongestPart)
            return Refused(Tr("Frame rate", "В поле Framerate в отношении число длиннее 12 цифр: «%1»."), text);
        // The length test above keeps ValueOf within its digit limit. 30000/1001 gives whole 29
        // and leaves 971/1001.
        const uint64_t n = ValueOf(numerator), d = ValueOf(denominator);
        // A quotient of exactly INT32_MAX with a remainder is already above the limit.
        if (n / d > INT32_MAX || (n / d == INT32_MAX && n % d != 0))
            return Refused(Tr("Frame rate", "В поле Framerate больше 2147483647 кадров в секунду: «%1»."), text);
        rate.whole = int32_t(n / d);
        rate.fraction = n % d;
        rate.denominator = d;
    } else {
        // Trailing zeros go first, so 25.000 has no places left and ends as whole 25 over
        // denominator 1.
        const std::string_view whole = WithoutLeadingZeros(before), places = WithoutTrailingZeros(after);
        if (whole.empty() && places.empty())
            return Refused(Tr("Frame rate", "В поле Framerate частота равна нулю: «%1»."), text);
        // The size test has to come first: it keeps ValueOf from being given more than ten digits.
        if (whole.size() > 10 || ValueOf(whole) > INT32_MAX || (ValueOf(whole) == INT32_MAX && !places.empty()))
            return Refused(Tr("Frame rate", "В поле Framerate больше 2147483647 кадров в секунду: «%1»."), text);
        if (places.size() > kLongestPart)
            return Refused(Tr("Frame rate", "В поле Framerate больше 12 знаков после запятой: «%1»."), text);
        rate.whole = int32_t(ValueOf(whole));
        rate.fraction = ValueOf(places);
        rate.denominator = 1;
        for (size_t i = 0; i < places.size(); ++i)
            rate.denominator *= 10;
    }
    // gcd(0, d) is d, so 50/2 ends as 25 + 0/1, while the 5/10 of 29.50 becomes 1/2.
    const uint64_t common = std::gcd(rate.fraction, rate.denominator);
    rate.fraction /= common;
    rate.denominator /= common;
    rate.forFfmpeg = text;
    std::replace(rate.forFfmpeg.begin(), rate.forFfmpeg.end(), ',', '.');
    return {rate, {}};
}
