#pragma once

#include "Core/Base/NoCopy.h"

#include <cstddef>
#include <string>

namespace base
{
// One parsed printf-style directive and the conversion of one value under it.
// Used on its own, it turns numbers into text with a width and a precision:
//     base::FormatSpec<wchar_t> spec(3, 0); spec.PutInt(7); spec.Text() == L"  7"
template <class Char>
class FormatSpec : public NoCopy
{
public:
    using String = std::basic_string<Char>;

    enum FloatStyle { General = 0, Exponent = 1, Fixed = 2 };
    enum Alignment { Right = 0, Left = 1, Centre = 2 };
    enum NumberBase { Decimal = 0, Hexadecimal = 1, Octal = 2, Binary = 3 };

    // All flags cleared, right-aligned, decimal, general style. Appends to
    // `output`, or to the spec's own text when it is null.
    FormatSpec(unsigned width, unsigned precision, String* output = nullptr);

    void PutInt(int value);
    void PutUInt(unsigned value);
    // Precision 6 when none is given, at most 7 (the value is a float).
    void PutFloat(float value);
    void PutText(const Char* text, size_t count);

    // Every field back to its default; the output stays.
    void Clear();

    const String& Text() const { return mOwnText; }

    unsigned mWidth = 0;
    unsigned mPrecision = 0;
    bool mZeroPad = false;
    bool mPlus = false;
    bool mSpace = false;
    bool mUpper = false;
    bool mAlternate = false;
    int mFloatStyle = General;
    int mAlignment = Right;
    int mBase = Decimal;
    String* mOutput;

private:
    // Pads `text` with blanks to the width by the alignment and appends it.
    void AppendPadded(const Char* text, size_t count);
    // Integers: a sign or "0x" prefix first, then zeros (with zero pad) or
    // blanks up to the width, then the digits.
    void AppendNumber(const Char* prefix, size_t prefixCount, const Char* digits, size_t digitCount);
    void PutInteger(unsigned magnitude, bool negative, bool isSigned);

    String mOwnText;
};

// printf-like formatting with arguments supplied one at a time:
//     base::StringFormatter<wchar_t> f(L"%d of %s");
//     f << 3 << L"five";
//     f.CopyRest();
//     f.Result() == L"3 of five"
// Arguments after the last directive are ignored; a directive that receives no
// argument vanishes. The argument's own type picks the conversion: int signed,
// unsigned unsigned, float in the directive's float style, text padded.
template <class Char>
class StringFormatter : public FormatSpec<Char>
{
public:
    using String = std::basic_string<Char>;

    explicit StringFormatter(const Char* format);
    explicit StringFormatter(const String& format);

    StringFormatter& operator<<(int value);
    StringFormatter& operator<<(unsigned value);
    StringFormatter& operator<<(float value);
    StringFormatter& operator<<(const Char* text);
    StringFormatter& operator<<(const String& text);

    // Copies literal text until a complete directive is parsed into the spec
    // (returns false) or the text ends (returns true and sets the done flag).
    bool NextDirective();
    // Copies the rest of the format unchanged; a pending directive is dropped.
    void CopyRest();

    const String& Result() const { return mResult; }
    bool HasError() const { return mError; }
    bool Done() const { return mDone; }

private:
    // Converts one argument when a directive is pending, then moves on.
    template <class Put>
    StringFormatter& Substitute(Put put);

    String mFormat;
    size_t mPosition = 0;
    bool mError = false;
    bool mDone = false;
    String mResult;
};
}
