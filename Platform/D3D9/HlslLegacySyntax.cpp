/*
 * Prepares Direct3D 9 shader text for a stricter HLSL front end and screens it for forms that the
 * compile refuses. Everything works on the flat token list of Tokenize, whose bracket depth tells
 * global scope (0) from what lies inside, without a real parser. Two functions change the text:
 * RewriteLegacyHlsl drops texture declarations and sampler initializers and numbers the samplers,
 * and TakeConstantRegisters moves constant bindings into a map. They overwrite with spaces rather
 * than delete, so offsets and line numbers hold. The others only read, and return the offending
 * word or a yes or no.
 */
#include "Platform/D3D9/HlslLegacySyntax.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace d3d9
{
namespace
{
// A half-open range of offsets into the tokenized text, which must stay alive and keep its length
// while the tokens are used. In "f(a)" the depths are 0, 0, 1, 0: a bracket has the depth of what
// surrounds it, on both sides.
struct Token
{
    size_t begin;
    size_t end;
    int depth;  // nesting of (), {} and [] at the token
    bool identifier;
};

bool IsIdentStart(char c)
{
    // The cast matters here and below: a char above 127 may be negative, and the <cctype>
    // functions are undefined for such values.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Identifiers and single punctuation characters; comments and string
// literals are skipped, and so are preprocessor lines unless directives is
// set (then their words count like any others).
std::vector<Token> Tokenize(std::string_view s, bool directives = false)
{
    // Numbers get no token kind of their own. A digit that does not continue an identifier is a
    // single punctuation token, so "16" is two tokens and "1.5" three.
    std::vector<Token> tokens;
    int depth = 0;
    bool lineStart = true;
    size_t i = 0;
    while (i < s.size())
    {
        const char c = s[i];
        if (c == '\n')
        {
            // A '#' starts a directive only as the first thing on its line. Spaces and comments
            // leave the flag as it is; tokens and strings clear it.
            lineStart = true;
            ++i;
        }
        else if (std::isspace(static_cast<unsigned char>(c)))
        {
            ++i;
        }
        else if (c == '#' && lineStart && !directives)
        {
            // A backslash takes the next character with it, so a line break after one does not end
            // the directive and a multi-line macro is skipped whole.
            while (i < s.size() && s[i] != '\n')
                i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
        }
        else if (s.substr(i, 2) == "//")
        {
            while (i < s.size() && s[i] != '\n')
                ++i;
        }
        else if (s.substr(i, 2) == "/*")
        {
            const size_t close = s.find("*/", i + 2);
            // An unterminated comment swallows the rest of the text.
            i = close == std::string_view::npos ? s.size() : close + 2;
        }
        else if (c == '"')
        {
            ++i;
            // A string also ends at the line break, so a missing quote costs one line and not
            // everything after it.
            while (i < s.size() && s[i] != '"' && s[i] != '\n')
                i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
            // Steps over the closing quote; at the end of the text there is none, hence the limit.
            i = std::min(s.size(), i + 1);
            lineStart = false;
        }
        else if (IsIdentStart(c))
        {
            const size_t begin = i;
            while (i < s.size() && IsIdentChar(s[i]))
                ++i;
            tokens.push_back({begin, i, depth, true});
            lineStart = false;
        }
        else
        {
            // A closing bracket lowers the depth before it is stored and an opening one raises it
            // afterwards, so a pair carries equal depths. A stray closing bracket cannot take the
            // depth below 0.
            if (c == ')' || c == '}' || c == ']')
                depth = std::max(0, depth - 1);
            tokens.push_back({i, i + 1, depth, false});
            if (c == '(' || c == '{' || c == '[')
                ++depth;
            ++i;
            lineStart = false;
        }
    }
    return tokens;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool IsTextureKeyword(std::string_view word)
{
    return IsOneOf(word, {"texture", "Texture", "texture1D", "texture2D", "texture3D", "textureCUBE"});
}

bool IsSamplerKeyword(std::string_view word)
{
    return IsOneOf(word, {"sampler", "sampler1D", "sampler2D", "sampler3D", "samplerCUBE"});
}

// The scalar types, each also a vector ("float4") and a matrix ("float4x4").
const std::initializer_list<std::string_view> kScalarTypes = {
    "bool",       "int",       "uint",      "dword",     "half",      "float",     "double",
    "min16float", "min10float", "min16int", "min12int",  "min16uint", "float16_t", "float32_t",
    "float64_t",  "int16_t",   "int32_t",   "int64_t",   "uint16_t",  "uint32_t",  "uint64_t"};

// A built-in type's name: a scalar type alone or as a vector or matrix, and
// the other built-in type words.
bool IsBuiltInTypeName(std::string_view word)
{
    // Vectors and matrices have 1 to 4 components a side: "float4x4" leaves "4x4" and matches,
    // "float5" leaves "5" and does not. A miss goes on to the next scalar, because "float16_t"
    // begins with "float" but matches only at its own entry.
    auto isCount = [](char c) { return c >= '1' && c <= '4'; };
    for (std::string_view scalar : kScalarTypes)
    {
        if (!word.starts_with(scalar))
            continue;
        const std::string_view rest = word.substr(scalar.size());
        if (rest.empty() || (rest.size() == 1 && isCount(rest[0])) ||
            (rest.size() == 3 && isCount(rest[0]) && rest[1] == 'x' && isCount(rest[2])))
            return true;
    }
    return IsOneOf(word, {"void", "vector", "matrix", "string", "struct"}) || IsTextureKeyword(word) ||
           IsSamplerKeyword(word);
}

// "s3" -> 3 for the register letter 's', anything else -> -1.
int RegisterNumber(std::string_view word, char letter)
{
    // `letter` must be lower case; the word may use either, so "S3" and "s3" both give 3. A letter
    // with no digits is no register.
    if (word.size() < 2 || std::tolower(static_cast<unsigned char>(word[0])) != letter)
        return -1;
    int value = 0;
    for (char c : word.substr(1))
    {
        // The cap is tested before the next digit is added, so the value cannot pass 10009 and the
        // int cannot overflow.
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > 1000)
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// One global sampler or texture declaration: the tokens from its type
// keyword up to (not including) its ';'.
struct Declaration
{
    // This and the other size_t members are indices into the token list, not offsets into the
    // text.
    size_t first;
    size_t semicolon;
    bool texture;
    size_t initializer;  // token index of a top-level '=', or semicolon
    // The N of a register(sN) in the declaration, or -1 when none was read.
    int explicitRegister;
};

std::vector<Declaration> FindDeclarations(std::string_view s, const std::vector<Token>& tokens)
{
    auto text = [&](size_t t) { return s.substr(tokens[t].begin, tokens[t].end - tokens[t].begin); };
    std::vector<Declaration> found;
    for (size_t t = 0; t + 1 < tokens.size(); ++t)
    {
        // The type keyword must be at global scope with a name right after it. That leaves out
        // parameters, which lie deeper.
        if (tokens[t].depth != 0 || !tokens[t].identifier || !tokens[t + 1].identifier)
            continue;
        const bool texture = IsTextureKeyword(text(t));
        if (!texture && !IsSamplerKeyword(text(t)))
            continue;
        Declaration d{t, t + 1, texture, 0, -1};
        // Only a ';' at depth 0 ends the declaration; those inside a sampler_state { ... } block
        // are deeper and are passed over.
        while (d.semicolon < tokens.size() && !(tokens[d.semicolon].depth == 0 && text(d.semicolon) == ";"))
            ++d.semicolon;
        if (d.semicolon == tokens.size())
            break;  // unterminated: left to the compiler to report
        d.initializer = d.semicolon;
        for (size_t k = t + 2; k < d.semicolon; ++k)
        {
            // The first '=' outside brackets wins. Once it is found the register test below is
            // off, so a word inside the initializer is not taken for a binding.
            if (tokens[k].depth == 0 && text(k) == "=" && d.initializer == d.semicolon)
                d.initializer = k;
            // k + 1 is the '(' and k + 2 the word inside it.
            if (d.initializer == d.semicolon && text(k) == "register" && k + 2 < d.semicolon)
                d.explicitRegister = RegisterNumber(text(k + 2), 's');
        }
        found.push_back(d);
        // The search resumes behind the ';', so words within this declaration do not start
        // another.
        t = d.semicolon;
    }
    return found;
}

// Keeps the length and the line breaks, so token offsets stay valid and the compiler's messages
// still name the right lines.
void Blank(std::string& s, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
        if (s[i] != '\n')
            s[i] = ' ';
}
}

std::string RewriteLegacyHlsl(std::string_view source)
{
    const std::vector<Token> tokens = Tokenize(source);
    const std::vector<Declaration> declarations = FindDeclarations(source, tokens);

    // Explicit stages are reserved before any is handed out. For samplers a, b : register(s0) and
    // c, the set starts as {0}, so a gets s1 and c gets s2, although a comes before b.
    std::set<int> usedStages;
    for (const Declaration& d : declarations)
        if (!d.texture && d.explicitRegister >= 0)
            usedStages.insert(d.explicitRegister);

    // Edits are applied back to front so earlier offsets stay valid.
    std::string out(source);
    std::vector<std::pair<size_t, std::string>> inserts;
    int nextStage = 0;
    for (const Declaration& d : declarations)
    {
        if (d.texture)
        {
            // The ';' goes as well, so the whole declaration disappears. Textures take no sampler
            // stage.
            Blank(out, tokens[d.first].begin, tokens[d.semicolon].end);
            continue;
        }
        // From the '=' up to the ';', which stays to end the declaration.
        if (d.initializer != d.semicolon)
            Blank(out, tokens[d.initializer].begin, tokens[d.semicolon].begin);
        if (d.explicitRegister < 0)
        {
            while (usedStages.count(nextStage))
                ++nextStage;
            usedStages.insert(nextStage);
            // In front of the initializer, or of the ';' where there is none. The initializer is
            // spaces by now, so "sampler2D s = sampler_state {...};" reads "sampler2D s  :
            // register(s0)" followed by blanks and the ';'.
            inserts.emplace_back(tokens[d.initializer].begin,
                                 " : register(s" + std::to_string(nextStage) + ")");
        }
    }
    for (auto it = inserts.rbegin(); it != inserts.rend(); ++it)
        out.insert(it->first, it->second);
    return out;
}

std::map<std::string, uint32_t> TakeConstantRegisters(std::string& text)
{
    // The tokens are made once and stay valid through the loop, as blanking does not move
    // anything.
    const std::vector<Token> tokens = Tokenize(text);
    auto word = [&](size_t t) { return std::string_view(text).substr(tokens[t].begin, tokens[t].end - tokens[t].begin); };
    std::map<std::string, uint32_t> bindings;
    // name [ '[' size ']' ] ':' register '(' cN ')', at global scope.
    for (size_t t = 2; t + 3 < tokens.size(); ++t)
    {
        // Starting at 2 leaves room for the name and the ':' in front, and the bound on t for the
        // three tokens behind.
        if (tokens[t].depth != 0 || word(t) != "register" || word(t - 1) != ":" || word(t + 1) != "(" ||
            word(t + 3) != ")")
            continue;
        // Only c registers are taken. Sampler bindings stay in the text, where the front end turns
        // them into the sampler's binding.
        const int number = RegisterNumber(word(t + 2), 'c');
        if (number < 0)
            continue;
        size_t name = t - 2;
        if (word(name) == "]")
        {
            // For "float4 bones[4] : register(c10)" this walks back from ']' to '[' and then one
            // further to the name. With two pairs of brackets it lands on another ']', which is no
            // name, and the binding stays in the text.
            while (name > 0 && !(word(name) == "[" && tokens[name].depth == 0))
                --name;
            if (name == 0)
                continue;
            --name;
        }
        if (!tokens[name].identifier)
            continue;
        // If one name is bound twice, the later binding wins.
        bindings[std::string(word(name))] = static_cast<uint32_t>(number);
        // From the ':' to the ')', so that what is left is a plain declaration.
        Blank(text, tokens[t - 1].begin, tokens[t + 3].end);
    }
    return bindings;
}

std::string FindRedeclaredGlobal(std::string_view text)
{
    const std::vector<Token> tokens = Tokenize(text);
    auto word = [&](size_t t) { return text.substr(tokens[t].begin, tokens[t].end - tokens[t].begin); };
    // A declarator at global scope: a name after a type (a struct's '}', or a
    // ',' of the same declaration) followed by neither a name nor '(' (a
    // function), '{' (a struct) or '<' (a template type). A name after a type
    // and before another name is a qualifier or a type, or, in damaged text,
    // a declarator too: the front end's error recovery declares what it can.
    // So a name is refused when it is declared twice, declared and also met
    // before a name or after "struct", or a built-in type's. Members and
    // parameters lie deeper.
    std::set<std::string_view> declared, beforeNames;
    // In "float4 a; float4 a;" the first a enters `declared`, the second float4 is passed over
    // because a ';' comes before it, and the second a fails to insert and is returned. Starting at
    // 1 is right because a declarator needs a token in front of it.
    for (size_t t = 1; t < tokens.size(); ++t)
    {
        if (tokens[t].depth != 0 || !tokens[t].identifier)
            continue;
        if (!tokens[t - 1].identifier && !IsOneOf(word(t - 1), {",", "}"}))
            continue;
        const std::string_view name = word(t);
        if (word(t - 1) == "struct")
        {
            beforeNames.insert(name); // a type's name
            continue;
        }
        // In "static const float x" both const and float stop here, and only x is counted as
        // declared.
        if (t + 1 < tokens.size() && tokens[t + 1].identifier)
        {
            if (declared.count(name) != 0)
                return std::string(name);
            beforeNames.insert(name);
            continue;
        }
        // Function names are not recorded, so overloads and a prototype followed by its body pass.
        if (t + 1 < tokens.size() && IsOneOf(word(t + 1), {"(", "{", "<"}))
            continue;
        if (beforeNames.count(name) != 0 || !declared.insert(name).second || IsBuiltInTypeName(name))
            return std::string(name);
    }
    return {};
}

std::string FindOneComponentVectorInMul(std::string_view text)
{
    // Macros can carry either word, so preprocessor lines are read too.
    const std::vector<Token> tokens = Tokenize(text, true);
    auto word = [&](size_t t) { return text.substr(tokens[t].begin, tokens[t].end - tokens[t].begin); };
    // Two spellings count: "float1", a scalar type with a single 1 behind it, and the template
    // form. "float4x1" does not, since "float4x" is no scalar type.
    auto isOneComponent = [&](size_t t) {
        if (!tokens[t].identifier)
            return false;
        const std::string_view w = word(t);
        if (w == "vector") // vector<float, 1>
            return t + 5 < tokens.size() && word(t + 1) == "<" && word(t + 3) == "," && word(t + 4) == "1" &&
                   word(t + 5) == ">";
        return w.size() > 1 && w.back() == '1' && IsOneOf(w.substr(0, w.size() - 1), kScalarTypes);
    };
    // The two need not stand together. One mul anywhere and one such vector anywhere, in either
    // order, are enough to refuse the text, because tokens alone do not tell what type an argument
    // has.
    bool mul = false;
    std::string_view found;
    for (size_t t = 0; t < tokens.size(); ++t)
    {
        mul = mul || (tokens[t].identifier && word(t) == "mul");
        if (found.empty() && isOneComponent(t))
            found = word(t);
    }
    return mul ? std::string(found) : std::string();
}

bool HasBalancedBrackets(std::string_view text)
{
    // A stack of the brackets still open. Counting would accept "(]", which the comparison with
    // the last opened bracket refuses. Brackets in comments, strings and directives do not count,
    // as Tokenize drops them.
    std::string open;
    for (const Token& token : Tokenize(text))
    {
        if (token.identifier)
            continue;
        const char c = text[token.begin];
        if (c == '(' || c == '[' || c == '{')
            open.push_back(c);
        else if (c == ')' || c == ']' || c == '}')
        {
            const char expected = c == ')' ? '(' : c == ']' ? '[' : '{';
            if (open.empty() || open.back() != expected)
                return false;
            open.pop_back();
        }
    }
    return open.empty();
}

std::string FindGlobalParameterQualifier(std::string_view text)
{
    for (const Token& token : Tokenize(text))
    {
        const std::string_view w = text.substr(token.begin, token.end - token.begin);
        // Parameters lie at depth 1 or more, so one of these words at depth 0 belongs to no
        // parameter list.
        if (token.depth == 0 && IsOneOf(w, {"in", "out", "inout"}))
            return std::string(w);
    }
    return {};
}

bool RegisterBindingsAreWellFormed(std::string_view text)
{
    const std::vector<Token> tokens = Tokenize(text);
    auto word = [&](size_t t) { return text.substr(tokens[t].begin, tokens[t].end - tokens[t].begin); };
    // Passes the word's own first letter as the wanted one, so a letter of any kind followed by
    // digits is a register: "c4" and "s0" are, "ps_3_0" is not.
    auto isRegister = [](std::string_view w) {
        return !w.empty() && RegisterNumber(w, static_cast<char>(std::tolower(static_cast<unsigned char>(w[0])))) >= 0;
    };
    for (size_t t = 0; t < tokens.size(); ++t)
    {
        // Applies at any depth. Without a '(' behind it the word is no binding and is left alone.
        if (word(t) != "register" || t + 1 >= tokens.size() || word(t + 1) != "(")
            continue;
        // The words between the brackets, each but the last followed by ','.
        std::vector<std::string_view> parts;
        size_t k = t + 2;
        // Steps over a word and its ',' together and stops on the last word. After a trailing
        // comma, as in "register(c4,)", it stops on the ')' instead, and the next check then fails
        // because no second ')' follows.
        for (; k < tokens.size() && tokens[k].identifier; k += 2)
        {
            parts.push_back(word(k));
            if (k + 1 >= tokens.size() || word(k + 1) != ",")
                break;
        }
        // Also refuses "register()" and "register(4)": a digit is no identifier, so nothing was
        // collected.
        if (k + 1 >= tokens.size() || word(k + 1) != ")" || parts.empty() || parts.size() > 3)
            return false;
        // A first word that is no register is taken for a profile, provided more follows: in
        // register(ps_3_0, s1) the register is the second word.
        const bool profiled = parts.size() > 1 && !isRegister(parts[0]);
        const size_t reg = profiled ? 1 : 0;
        if (reg >= parts.size() || !isRegister(parts[reg]))
            return false;
        // After the register there may be one more word, and it must begin with "space", as in
        // register(t0, space1).
        if (parts.size() > reg + 1 && (parts.size() > reg + 2 || !parts[reg + 1].starts_with("space")))
            return false;
    }
    return true;
}

bool EntryParametersAreNamed(std::string_view text, std::string_view entry)
{
    const std::vector<Token> tokens = Tokenize(text);
    auto word = [&](size_t t) { return text.substr(tokens[t].begin, tokens[t].end - tokens[t].begin); };
    auto isQualifier = [](std::string_view w) {
        return IsOneOf(w, {"in", "out", "inout", "uniform", "const", "linear", "centroid", "nointerpolation",
                           "noperspective", "sample", "precise", "row_major", "column_major"});
    };
    for (size_t t = 0; t + 1 < tokens.size(); ++t)
    {
        // Each place where the entry's name is followed by '(' at global scope is checked, so a
        // prototype and the body both have to pass.
        if (tokens[t].depth != 0 || word(t) != entry || word(t + 1) != "(")
            continue;
        // Each parameter up to its ':' or '=': qualifiers, a type (with any
        // <...> arguments) and a name. "void" alone, or nothing, is no
        // parameter. Deeper tokens (default values) are skipped.
        std::vector<std::string_view> names;
        int angles = 0;
        bool declaring = true;
        size_t parameters = 0;
        for (size_t k = t + 2; k < tokens.size(); ++k)
        {
            const std::string_view w = word(k);
            // The closing bracket of the list carries the depth outside it, 0, while the
            // parameters' own tokens have depth 1.
            const bool listEnd = tokens[k].depth == 0;
            if (!listEnd && (tokens[k].depth > 1 || w == "(" || w == ")"))
                continue;
            // A ',' inside <...> separates template arguments, not parameters, so "vector<float,
            // 4> v" stays one parameter with the names vector and v.
            if (listEnd || (angles == 0 && w == ","))
            {
                const bool none = parameters == 0 && listEnd && (names.empty() || (names.size() == 1 && names[0] == "void"));
                // A parameter needs a type and a name: "in float4 pos : POSITION" gives float4 and
                // pos, while "float4 : POSITION" gives one word and fails. So does the empty place
                // after a trailing comma, because by then a parameter has been counted.
                if (names.size() < 2 && !none)
                    return false;
                ++parameters;
                names.clear();
                declaring = true;
                if (listEnd)
                    break;
            }
            else if (w == "<" || w == ">")
                angles += w == "<" ? 1 : -1;
            else if (angles == 0 && (w == ":" || w == "="))
                declaring = false;
            else if (declaring && angles == 0 && tokens[k].identifier && !isQualifier(w))
                names.push_back(w);
        }
    }
    // Also the answer when the entry does not occur at all; RunFrontEnd reports that with a
    // message of its own.
    return true;
}
}
