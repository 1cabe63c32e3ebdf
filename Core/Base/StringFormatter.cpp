// The printf-style formatting of the log and of message texts.
//
// Sections: digits and numbers (AppendDigits to PutGeneral); directive
// parsing; FormatSpec, which writes one padded value; StringFormatter, which
// walks the format text.

#include "Core/Base/StringFormatter.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace base
{
namespace
{
// Widths and precisions beyond this come only from broken format texts; a
// saturated value keeps them from asking for gigabytes of padding.
constexpr unsigned kMaxFieldValue = 1024;
// A number's text never needs more: 32 binary digits, or a float's 39 integer
// digits with 7 decimals and a sign.
constexpr size_t kNumberBufferSize = 256;

// Writes the digits of `value` in `radix`, most significant first; returns
// how many were written.
template <class Char>
size_t AppendDigits(Char* buffer, size_t capacity, uint64_t value, unsigned radix, bool upper)
{
    // The do loop runs once even for 0, which gives "0" instead of no text. The 64 places hold the
    // longest case, a 64-bit value in base 2.
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    Char reversed[64];
    size_t count = 0;
    do
    {
        reversed[count++] = static_cast<Char>(digitSet[value % radix]);
        value /= radix;
    } while (value != 0);
    size_t written = 0;
    while (count > 0 && written < capacity)
        buffer[written++] = reversed[--count];
    return written;
}

template <class Char>
struct NumberBuffer
{
    Char text[kNumberBufferSize];
    size_t count = 0;

    void Put(char c)
    {
        // Characters beyond the capacity are dropped silently, so the count never passes the end
        // of the array.
        if (count < kNumberBufferSize)
            text[count++] = static_cast<Char>(c);
    }
    void PutDigits(uint64_t value, size_t minimumCount)
    {
        char digits[32];
        size_t n = AppendDigits(digits, sizeof(digits), value, 10, false);
        // Leading zeros matter for fractions: 5 with a minimum of 3 becomes "005", as 1.005 needs
        // after its point.
        for (size_t i = n; i < minimumCount; ++i)
            Put('0');
        for (size_t i = 0; i < n; ++i)
            Put(digits[i]);
    }
    // The integer digits of a whole number too large for 64 bits.
    void PutLargeWhole(double whole)
    {
        char reversed[kNumberBufferSize];
        size_t n = 0;
        // The lowest digit comes off first, so the digits are gathered backwards and then put out
        // in reverse. A value below 1 would give no digit at all.
        while (whole >= 1.0 && n < kNumberBufferSize)
        {
            reversed[n++] = static_cast<char>('0' + static_cast<int>(std::fmod(whole, 10.0)));
            whole = std::floor(whole / 10.0);
        }
        while (n > 0)
            Put(reversed[--n]);
    }
};

// Exponents up to 19 fit in 64 bits; PutFloat limits the precision to 7 before it gets here.
uint64_t PowerOfTen(unsigned exponent)
{
    uint64_t value = 1;
    while (exponent-- > 0)
        value *= 10;
    return value;
}

// The decimal exponent of m > 0, so that m / 10^n lies in [1, 10).
int DecimalExponent(double m)
{
    int n = static_cast<int>(std::floor(std::log10(m)));
    // The logarithm can be rounded across a power of ten: a value just under 1000 may give 3.
    // Dividing again shows the error, as the quotient is then below 1, and n is moved by one.
    double scaled = m / std::pow(10.0, n);
    if (scaled >= 10.0)
        ++n;
    else if (scaled < 1.0)
        --n;
    return n;
}

// m rounded to `precision` decimals, as "integer.fraction".
template <class Char>
void PutFixed(NumberBuffer<Char>& out, double m, unsigned precision)
{
    const uint64_t unit = PowerOfTen(precision);
    // Rounding the scaled number as a whole lets a carry reach the integer part: 0.999 with 2
    // decimals gives 99.9, then 100, which is split by unit 100 into "1.00".
    const double scaled = std::floor(m * static_cast<double>(unit) + 0.5);
    // The bound is 2 to the power 64; converting a double that large to uint64_t would be
    // undefined.
    if (scaled < 18446744073709551616.0)
    {
        uint64_t total = static_cast<uint64_t>(scaled);
        out.PutDigits(total / unit, 1);
        out.Put('.');
        out.PutDigits(total % unit, precision);
        return;
    }
    // Beyond 64 bits a float has no fraction left.
    out.PutLargeWhole(std::floor(m));
    out.Put('.');
    for (unsigned i = 0; i < precision; ++i)
        out.Put('0');
}

template <class Char>
void PutExponentPart(NumberBuffer<Char>& out, int exponent, bool upper)
{
    out.Put(upper ? 'E' : 'e');
    out.Put(exponent < 0 ? '-' : '+');
    unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    // The exponent takes three digits whatever its size, so 7 is written as "e+007".
    out.Put(static_cast<char>('0' + magnitude / 100 % 10));
    out.Put(static_cast<char>('0' + magnitude / 10 % 10));
    out.Put(static_cast<char>('0' + magnitude % 10));
}

// Mantissa in [1, 10) with `precision` decimals and the exponent; a mantissa
// that rounds up to 10 is renormalised to 1 and the exponent raised.
template <class Char>
void PutExponent(NumberBuffer<Char>& out, double m, unsigned precision, bool upper)
{
    int n = DecimalExponent(m);
    const uint64_t unit = PowerOfTen(precision);
    uint64_t total = static_cast<uint64_t>(std::floor(m / std::pow(10.0, n) * static_cast<double>(unit) + 0.5));
    // With 3 decimals, 9.9996 scales to 10000 after rounding, which is 10 times the unit; it
    // becomes 1000 with exponent 1, written "1.000e+001".
    if (total >= 10 * unit)
    {
        total /= 10;
        ++n;
    }
    out.PutDigits(total / unit, 1);
    out.Put('.');
    out.PutDigits(total % unit, precision);
    PutExponentPart(out, n, upper);
}

// `precision` significant digits, trailing zeros dropped; fixed notation for
// exponents from -4 up to below the precision, else exponent notation.
template <class Char>
void PutGeneral(NumberBuffer<Char>& out, double m, unsigned precision, bool upper)
{
    int n = DecimalExponent(m);
    const int p = static_cast<int>(precision);
    // Scaling leaves exactly `precision` digits before the point. For 1234.5 with precision 6, n
    // is 3 and the factor 100, which gives 123450.
    uint64_t significant = static_cast<uint64_t>(std::floor(m * std::pow(10.0, p - n - 1) + 0.5));
    // Rounding can add a digit, and this has to be settled before the notation is chosen. At
    // precision 6, 999999.5 becomes 1000000, so n rises from 5 to 6 and the text is "1e+006"
    // rather than fixed notation.
    if (significant >= PowerOfTen(precision))
    {
        significant /= 10;
        ++n;
    }
    char digits[16];
    int count = 0;
    // The array is filled from its last place backwards, since the remainder yields the lowest
    // digit first.
    for (uint64_t rest = significant; count < p; rest /= 10)
        digits[p - 1 - count++] = static_cast<char>('0' + rest % 10);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (n >= -4 && n < p)
    {
        int next = 0;
        if (n < 0)
            out.Put('0');
        else
        {
            // Integer places beyond the kept digits are filled with zeros: 100 keeps only the
            // digit "1", and n = 2 brings back the two zeros that were dropped.
            for (int i = 0; i <= n; ++i)
                out.Put(i < count ? digits[next++] : '0');
        }
        if (next < count)
        {
            out.Put('.');
            // These zeros stand between the point and the first significant digit: 0.00123 has n =
            // -3, so two are written before "123".
            for (int i = 0; i < -n - 1; ++i)
                out.Put('0');
            while (next < count)
                out.Put(digits[next++]);
        }
        return;
    }
    out.Put(digits[0]);
    if (count > 1)
    {
        out.Put('.');
        for (int i = 1; i < count; ++i)
            out.Put(digits[i]);
    }
    PutExponentPart(out, n, upper);
}

// What is gathered while one directive is read. Width, precision and the alternate flag reach the
// spec only when a conversion character completes the directive; the other flags are written to
// the spec directly.
struct ParseState
{
    bool digitsSeen = false;
    unsigned width = 0;
    bool inPrecision = false;
    unsigned precision = 0;
    bool alternate = false;
};

// The values are ordered by the place a part has in a directive. NextDirective compares them as
// numbers and stops when the level falls, so new levels must keep this order.
enum Level { NotAllowed = 0, Flag = 1, WidthOrPrecision = 2, LengthModifier = 4, Conversion = 5 };

void Accumulate(unsigned& value, unsigned digit)
{
    // Limiting the value after each digit keeps this product small, so even a very long run of
    // digits cannot overflow it.
    value = value * 10 + digit;
    if (value > kMaxFieldValue)
        value = kMaxFieldValue;
}

// What one character of a directive means, and its effect on the spec.
template <class Char>
int HandleDirectiveChar(char c, ParseState& state, FormatSpec<Char>& spec)
{
    using Spec = FormatSpec<Char>;
    switch (c)
    {
    case '-': spec.mAlignment = Spec::Left; return Flag;
    case '=': spec.mAlignment = Spec::Centre; return Flag;
    case '+': spec.mPlus = true; return Flag;
    case ' ': spec.mSpace = true; return Flag;
    case '#': state.alternate = true; return Flag;
    case '.':
        if (state.inPrecision)
            state.precision = 0;
        state.inPrecision = true;
        // After the point a '0' is a precision digit, no longer the zero-padding flag.
        state.digitsSeen = true;
        return WidthOrPrecision;
    case 'h': case 'l': case 'L': return LengthModifier;
    // These leave the spec alone, because the type of the operand chooses the output: an int given
    // to "%s" is still written as a number.
    case 'c': case 'd': case 'i': case 's': case 'u': case 'p': case 'n': return Conversion;
    case 'e': spec.mFloatStyle = Spec::Exponent; return Conversion;
    case 'E': spec.mFloatStyle = Spec::Exponent; spec.mUpper = true; return Conversion;
    case 'f': spec.mFloatStyle = Spec::Fixed; return Conversion;
    case 'g': spec.mFloatStyle = Spec::General; return Conversion;
    case 'G': spec.mFloatStyle = Spec::General; spec.mUpper = true; return Conversion;
    case 'x': spec.mBase = Spec::Hexadecimal; return Conversion;
    case 'X': spec.mBase = Spec::Hexadecimal; spec.mUpper = true; return Conversion;
    case 'o': spec.mBase = Spec::Octal; return Conversion;
    case 'b': spec.mBase = Spec::Binary; return Conversion;
    default: break;
    }
    // Only a '0' ahead of the other digits is a flag: "%05d" pads with zeros to width 5, while the
    // 0 in "%10d" belongs to the width.
    if (c == '0' && !state.digitsSeen)
    {
        spec.mZeroPad = true;
        return Flag;
    }
    if (c >= '0' && c <= '9')
    {
        state.digitsSeen = true;
        Accumulate(state.inPrecision ? state.precision : state.width, static_cast<unsigned>(c - '0'));
        return WidthOrPrecision;
    }
    return NotAllowed;
}

template <class Char>
uint32_t CodeOf(Char c)
{
    // Going through the unsigned type keeps a negative char from being sign-extended: the byte
    // 0xE9 gives 233.
    return static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

}

// A null output makes the spec collect its text in its own mOwnText.
template <class Char>
FormatSpec<Char>::FormatSpec(unsigned width, unsigned precision, String* output)
    : mWidth(width), mPrecision(precision), mOutput(output ? output : &mOwnText)
{
}

template <class Char>
void FormatSpec<Char>::Clear()
{
    mWidth = 0;
    mPrecision = 0;
    mZeroPad = false;
    mPlus = false;
    mSpace = false;
    mUpper = false;
    mAlternate = false;
    mFloatStyle = General;
    mAlignment = Right;
    mBase = Decimal;
}

template <class Char>
void FormatSpec<Char>::AppendPadded(const Char* text, size_t count)
{
    // The width is a minimum, so longer text is written whole. When centring, an odd space goes to
    // the right: "abc" in width 6 gets 1 space before and 2 after.
    size_t padding = mWidth > count ? mWidth - count : 0;
    size_t before = 0;
    if (mAlignment == Right)
        before = padding;
    else if (mAlignment == Centre)
        before = padding / 2;
    mOutput->append(before, static_cast<Char>(' '));
    mOutput->append(text, count);
    mOutput->append(padding - before, static_cast<Char>(' '));
}

template <class Char>
void FormatSpec<Char>::AppendNumber(const Char* prefix, size_t prefixCount, const Char* digits, size_t digitCount)
{
    size_t length = prefixCount + digitCount;
    // Zeros go between prefix and digits, so that -5 in width 5 becomes "-0005" and 255 with
    // "%#06x" becomes "0x00ff". This path leaves the alignment out of account.
    if (mZeroPad && length < mWidth)
    {
        mOutput->append(prefix, prefixCount);
        mOutput->append(mWidth - length, static_cast<Char>('0'));
        mOutput->append(digits, digitCount);
        return;
    }
    Char text[kNumberBufferSize];
    size_t count = 0;
    for (size_t i = 0; i < prefixCount; ++i)
        text[count++] = prefix[i];
    for (size_t i = 0; i < digitCount; ++i)
        text[count++] = digits[i];
    AppendPadded(text, count);
}

template <class Char>
void FormatSpec<Char>::PutInteger(unsigned magnitude, bool negative, bool isSigned)
{
    Char prefix[3];
    size_t prefixCount = 0;
    Char digits[kNumberBufferSize];
    size_t digitCount = 0;
    switch (mBase)
    {
    case Hexadecimal:
        if (mAlternate)
        {
            prefix[prefixCount++] = static_cast<Char>('0');
            prefix[prefixCount++] = static_cast<Char>(mUpper ? 'X' : 'x');
        }
        digitCount = AppendDigits(digits, kNumberBufferSize, magnitude, 16, mUpper);
        break;
    case Octal:
        if (mAlternate)
            digits[digitCount++] = static_cast<Char>('0');
        digitCount += AppendDigits(digits + digitCount, kNumberBufferSize - digitCount, magnitude, 8, false);
        break;
    case Binary:
        digitCount = AppendDigits(digits, kNumberBufferSize, magnitude, 2, false);
        break;
    default:
        // A sign is written in decimal only. '+' wins over the space flag when both are given, and
        // unsigned operands get neither.
        if (negative)
            prefix[prefixCount++] = static_cast<Char>('-');
        else if (isSigned && mPlus)
            prefix[prefixCount++] = static_cast<Char>('+');
        else if (isSigned && mSpace)
            prefix[prefixCount++] = static_cast<Char>(' ');
        digitCount = AppendDigits(digits, kNumberBufferSize, magnitude, 10, false);
        break;
    }
    AppendNumber(prefix, prefixCount, digits, digitCount);
}

template <class Char>
void FormatSpec<Char>::PutInt(int value)
{
    // Other bases show the 32-bit pattern; decimal shows sign and magnitude
    // (the most negative value included).
    unsigned pattern = static_cast<unsigned>(value);
    bool decimal = mBase == Decimal;
    bool negative = decimal && value < 0;
    // Negating in unsigned arithmetic is defined for each input: -2147483648 has the pattern
    // 0x80000000, whose negation is 2147483648, while -value would overflow int.
    PutInteger(negative ? 0u - pattern : pattern, negative, true);
}

template <class Char>
void FormatSpec<Char>::PutUInt(unsigned value)
{
    PutInteger(value, false, false);
}

template <class Char>
void FormatSpec<Char>::PutFloat(float value)
{
    const double v = value;
    // A precision of 0 selects 6, and anything above 7 is cut to 7. The Put functions rely on this
    // limit for their powers of ten and for the 16-place digit array.
    const unsigned precision = mPrecision == 0 ? 6 : (mPrecision > 7 ? 7 : mPrecision);
    NumberBuffer<Char> out;
    // NaN, infinity and zero are handled first because the code below takes a logarithm, which has
    // no finite result for them.
    if (std::isnan(v))
    {
        out.Put('N');
        out.Put('a');
        out.Put('N');
    }
    else if (std::isinf(v))
    {
        out.Put(v < 0 ? '-' : '+');
        out.Put('I');
        out.Put('N');
        out.Put('F');
    }
    else if (v == 0.0)
    {
        if (mFloatStyle == General)
            out.Put('0');
        else
        {
            out.Put('0');
            out.Put('.');
            for (unsigned i = 0; i < precision; ++i)
                out.Put('0');
            if (mFloatStyle == Exponent)
                PutExponentPart(out, 0, mUpper);
        }
    }
    else
    {
        if (v < 0)
            out.Put('-');
        else if (mPlus)
            out.Put('+');
        else if (mSpace)
            out.Put(' ');
        // The sign is already in the buffer, and the Put functions expect a positive magnitude.
        const double m = std::fabs(v);
        if (mFloatStyle == Fixed)
            PutFixed(out, m, precision);
        else if (mFloatStyle == Exponent)
            PutExponent(out, m, precision, mUpper);
        else
            PutGeneral(out, m, precision, mUpper);
    }
    AppendPadded(out.text, out.count);
}

template <class Char>
void FormatSpec<Char>::PutText(const Char* text, size_t count)
{
    AppendPadded(text, count);
}

// A null format counts as an empty text, because a string cannot be built from a null pointer.
template <class Char>
StringFormatter<Char>::StringFormatter(const Char* format) : StringFormatter(format ? String(format) : String())
{
}

// The base is built before mResult, so it may only store the address here and must not write
// through it.
template <class Char>
StringFormatter<Char>::StringFormatter(const String& format) : FormatSpec<Char>(0, 0, &mResult), mFormat(format)
{
    // Copies the literal text up to the first directive, so that its spec is ready for the first
    // operand. A format without directives is complete at once.
    mDone = NextDirective();
}

template <class Char>
bool StringFormatter<Char>::NextDirective()
{
    this->Clear();
    const size_t length = mFormat.size();
    while (mPosition < length)
    {
        const Char c = mFormat[mPosition];
        if (c != static_cast<Char>('%'))
        {
            mResult.push_back(c);
            ++mPosition;
            continue;
        }
        ++mPosition;
        ParseState state;
        int highest = NotAllowed;
        while (mPosition < length)
        {
            const uint32_t code = CodeOf(mFormat[mPosition]);
            // The range test comes before the cast to char, which could otherwise turn a wide
            // character into a valid one: 0x164 would become 0x64, the letter 'd'.
            int level = (code == 0 || code > 127) ? NotAllowed : HandleDirectiveChar(static_cast<char>(code), state, *this);
            if (level == Conversion)
            {
                this->mWidth = state.width;
                this->mPrecision = state.precision;
                this->mAlternate = state.alternate;
                ++mPosition;
                // The position is now behind the directive and the spec stays set until Substitute
                // has written the operand.
                return false;
            }
            // Parts may repeat but not go back: in "%5-d" the '-' is a flag after a width, so the
            // directive ends there and the output is "-d".
            if (level == NotAllowed || level < highest)
                break;
            highest = level;
            ++mPosition;
        }
        // The directive stopped: the character it stopped at (or, at the end
        // of the text, its last character) is kept, the rest is dropped.
        if (mPosition < length)
        {
            // "%%" ends up here too and gives a single '%' without setting the error.
            if (mFormat[mPosition] != static_cast<Char>('%'))
                mError = true;
            mResult.push_back(mFormat[mPosition]);
            ++mPosition;
        }
        else
        {
            mResult.push_back(mFormat[length - 1]);
        }
        // Flags of the dropped directive may already be in the spec and must not carry over to the
        // next one.
        this->Clear();
    }
    mDone = true;
    return true;
}

template <class Char>
void StringFormatter<Char>::CopyRest()
{
    // The rest is copied unparsed, '%' signs included. A directive still waiting for its operand
    // has been passed already and leaves no text.
    if (mPosition < mFormat.size())
        mResult.append(mFormat, mPosition, String::npos);
    mPosition = mFormat.size();
    mDone = true;
}

template <class Char>
template <class Put>
StringFormatter<Char>& StringFormatter<Char>::Substitute(Put put)
{
    // Operands beyond the last directive are ignored. The operand has to be written before
    // NextDirective, which clears the spec and appends the literal text that follows. For "x=%d;"
    // the result grows from "x=" to "x=3" and then "x=3;".
    if (!mDone)
    {
        put();
        mDone = NextDirective();
    }
    return *this;
}

template <class Char>
StringFormatter<Char>& StringFormatter<Char>::operator<<(int value)
{
    return Substitute([&] { this->PutInt(value); });
}

template <class Char>
StringFormatter<Char>& StringFormatter<Char>::operator<<(unsigned value)
{
    return Substitute([&] { this->PutUInt(value); });
}

template <class Char>
StringFormatter<Char>& StringFormatter<Char>::operator<<(float value)
{
    return Substitute([&] { this->PutFloat(value); });
}

template <class Char>
StringFormatter<Char>& StringFormatter<Char>::operator<<(const Char* text)
{
    // A null text counts as empty and is still padded to the width.
    return Substitute([&] { this->PutText(text, text ? std::char_traits<Char>::length(text) : 0); });
}

template <class Char>
StringFormatter<Char>& StringFormatter<Char>::operator<<(const String& text)
{
    return Substitute([&] { this->PutText(text.data(), text.size()); });
}

// The member templates are defined in this source file, so other files can link only to the
// character types instantiated here.
template class FormatSpec<char>;
template class FormatSpec<wchar_t>;
template class StringFormatter<char>;
template class StringFormatter<wchar_t>;
}
