/*
 * Source text becomes statements one line at a time: the line is cut into words, and the words are
 * sorted into a keyword, positional words and attributes. Values stay plain text until a caller
 * asks for one in a given form, so a malformed number is found at that read and not while
 * splitting. Errors leave as a thrown SourceError that carries the statement's position. Asking
 * for an attribute also records its key, so the check for unknown attributes works only after the
 * caller has asked for everything it supports.
 */
#include "Source.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace layoutgen
{
void Statement::SetAttribute(const std::string& key, const std::string& value)
{
    // emplace leaves an existing entry alone and returns false, so a repeated key stops the tool
    // instead of silently replacing the first value.
    if (!mAttributes.emplace(key, value).second)
        Fail("attribute '" + key + "' given twice");
}

void Statement::Fail(const std::string& message) const
{
    throw SourceError(Where() + ": " + message);
}

const std::string& Statement::Word(size_t index, const char* what) const
{
    if (index >= words.size())
        Fail("'" + keyword + "' needs " + what);
    // The index counts from the first word after the keyword. The reference points into this
    // statement, so it must not outlive it.
    return words[index];
}

void Statement::ExpectWords(size_t count) const
{
    // Only the upper limit is checked here; a missing word is reported by Word(). With count 1 and
    // three words, words[1] is the first one too many.
    if (words.size() > count)
        Fail("'" + keyword + "' has an extra word '" + words[count] + "'");
}

bool Statement::Has(const std::string& key) const
{
    // The key is recorded even when it is absent: asking is what makes it known to CheckAllRead().
    mRead.insert(key);
    return mAttributes.count(key) != 0;
}

std::string Statement::Text(const std::string& key, const std::string& fallback) const
{
    mRead.insert(key);
    auto it = mAttributes.find(key);
    return it == mAttributes.end() ? fallback : it->second;
}

double Statement::Number(const std::string& key, double fallback) const
{
    // The fallback is returned as it is, without the range check that a written value goes
    // through.
    return Has(key) ? ParseNumber(Text(key, "")) : fallback;
}

int Statement::Integer(const std::string& key, int fallback) const
{
    return Has(key) ? ParseInteger(Text(key, "")) : fallback;
}

bool Statement::Flag(const std::string& key, bool fallback) const
{
    if (!Has(key))
        return fallback;
    const std::string value = Text(key, "");
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    // Fail() never returns, so no return statement is needed after it.
    Fail("'" + key + "' is yes or no, not '" + value + "'");
}

Box Statement::BoxOf(const std::string& key, const Box& fallback) const
{
    return Has(key) ? ParseBox(Text(key, "")) : fallback;
}

void Statement::CheckAllRead() const
{
    // Must run after the last read, or an attribute not yet asked for is reported as unknown. The
    // map is sorted, so the first unknown key in alphabetical order is named.
    for (const auto& [key, value] : mAttributes)
        if (!mRead.count(key))
            Fail("'" + keyword + "' has no attribute '" + key + "'");
}

double Statement::ParseNumber(const std::string& text) const
{
    char* end = nullptr;
    // strtod reports overflow through errno but never clears it, so an old error would reject a
    // good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The test on end refuses trailing text such as "12px", and isfinite refuses "inf" and "nan",
    // which strtod accepts. The limit of 100000 also keeps the cast in ParseInteger() within int.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || std::fabs(value) > 100000)
        Fail("'" + text + "' is not a number");
    return value;
}

int Statement::ParseInteger(const std::string& text) const
{
    const double value = ParseNumber(text);
    // The value decides, not the spelling: "3.0" and "1e3" pass as 3 and 1000, while "2.5" fails.
    if (value != std::floor(value))
        Fail("'" + text + "' is not a whole number");
    return static_cast<int>(value);
}

Box Statement::ParseBox(const std::string& text) const
{
    std::vector<double> parts;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ','))
        parts.push_back(ParseNumber(item));
    // The count is tested first, so parts[2] and parts[3] exist when they are read. x and y may be
    // negative.
    if (parts.size() != 4 || parts[2] <= 0 || parts[3] <= 0)
        Fail("'" + text + "' is not a box x,y,w,h with a positive size");
    return {parts[0], parts[1], parts[2], parts[3]};
}

void Statement::ParseSize(const std::string& text, int& width, int& height) const
{
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        Fail("'" + text + "' is not a size WxH");
    // "64x32" splits into 64 and 32. A second cross, as in "64x32x2", leaves "32x2", which fails
    // as a number.
    width = ParseInteger(text.substr(0, cross));
    height = ParseInteger(text.substr(cross + 1));
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        Fail("'" + text + "' is not a size between 1x1 and 4096x4096");
}

namespace
{
struct Word
{
    std::string text;
    bool literal = false; // begins with a quote: never an attribute
};

// One line into words; a quoted part (also after "key=") is one word without its quotes.
std::vector<Word> SplitLine(const std::string& line, const Statement& at)
{
    std::vector<Word> words;
    Word word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        // "#" opens a comment at the start of a line or before a space; "#rrggbb" is a colour.
        const bool comment = c == '#' && !inWord &&
                             (words.empty() || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t');
        if (quoted)
        {
            if (c == '"')
                quoted = false;
            else
                word.text += c;
        }
        else if (c == '"')
        {
            // Must come before inWord is set: only a quote that begins the word makes it literal.
            // "a=b" in quotes stays a positional word, while key="a b" is still an attribute.
            word.literal = word.literal || !inWord;
            // Setting inWord here lets an empty pair of quotes count as a word.
            quoted = inWord = true;
        }
        else if (comment)
            break;
        else if (c == ' ' || c == '\t' || c == '\r')
        {
            // Words are stored only when one is open, so a run of spaces adds no empty ones.
            // Treating '\r' as a space keeps Windows line endings out of the last word.
            if (inWord)
                words.push_back(word);
            word = Word();
            inWord = false;
        }
        else
        {
            word.text += c;
            inWord = true;
        }
    }
    if (quoted)
        at.Fail("a quote is not closed");
    if (inWord)
        words.push_back(word);
    return words;
}
}

std::vector<Statement> ParseSource(const std::string& file, const std::string& text)
{
    std::vector<Statement> statements;
    std::stringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        Statement statement;
        statement.file = file;
        statement.line = number;
        // The file and line must be set before this call, since SplitLine() reports an open quote
        // through the statement.
        const std::vector<Word> words = SplitLine(line, statement);
        if (words.empty())
            continue;
        statement.keyword = words.front().text;
        for (size_t i = 1; i < words.size(); ++i)
        {
            const std::string& text = words[i].text;
            const size_t equals = text.find('=');
            // A word with nothing before its "=" stays positional. The split is at the first "=",
            // so a=b=c gives key a with value b=c.
            if (words[i].literal || equals == std::string::npos || equals == 0)
                statement.words.push_back(text);
            else
                statement.SetAttribute(text.substr(0, equals), text.substr(equals + 1));
        }
        statements.push_back(std::move(statement));
    }
    return statements;
}
}
