#pragma once

// The statements of a LayoutGen source file: one line each, a keyword,
// positional words and key=value attributes, with the file and line kept for
// error messages. Value readers stop the tool with "file:line: message".

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace layoutgen
{
// A fault in a source; its message already names the file and line.
class SourceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Box
{
    double x = 0, y = 0, width = 0, height = 0;
};

class Statement
{
public:
    std::string file;
    int line = 0;
    std::string keyword;
    std::vector<std::string> words;

    void SetAttribute(const std::string& key, const std::string& value);

    [[noreturn]] void Fail(const std::string& message) const;
    std::string Where() const { return file + ":" + std::to_string(line); }

    // Positional words; a missing one is an error.
    const std::string& Word(size_t index, const char* what) const;
    void ExpectWords(size_t count) const;

    // Attributes; each read marks the key as known, CheckAllRead() reports any other.
    bool Has(const std::string& key) const;
    std::string Text(const std::string& key, const std::string& fallback) const;
    double Number(const std::string& key, double fallback) const;
    int Integer(const std::string& key, int fallback) const;
    bool Flag(const std::string& key, bool fallback) const;
    Box BoxOf(const std::string& key, const Box& fallback) const;
    void CheckAllRead() const;

    // Value parsers for words and attributes.
    double ParseNumber(const std::string& text) const;
    int ParseInteger(const std::string& text) const;
    Box ParseBox(const std::string& text) const;
    void ParseSize(const std::string& text, int& width, int& height) const;

private:
    std::map<std::string, std::string> mAttributes;
    mutable std::set<std::string> mRead;
};

// Splits a source text into statements; comments and blank lines are dropped.
std::vector<Statement> ParseSource(const std::string& file, const std::string& text);
}
