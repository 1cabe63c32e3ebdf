#pragma once

// Direct3D 9 effect-style declarations that the HLSL front end does not
// accept, turned into plain ones before compiling:
//
//   texture g_Tex;                               -> removed
//   sampler S = sampler_state { Texture = ... };  -> sampler S : register(sN);
//
// Samplers without an explicit register get the lowest free stages in
// declaration order. Removed text becomes blanks (line breaks are kept), so
// the compiler's line numbers still point into the original text.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace d3d9
{
std::string RewriteLegacyHlsl(std::string_view source);

// Global constants bound to a float register ("float4 Tint : register(c4);"):
// name -> register. The bindings are blanked out of the text (line breaks
// kept), so the front end lays the constants out freely and the compiler
// places them where they were bound.
std::map<std::string, uint32_t> TakeConstantRegisters(std::string& text);

// The first name declared twice as a global variable ("float4 A; int A;"),
// or declared and also written where a type goes ("float A; A x"), or a
// built-in type declared as a variable ("float int;"), or empty. HLSL
// refuses a redefinition; the front end crashes on one whose type differs,
// so such a text never reaches it.
std::string FindRedeclaredGlobal(std::string_view text);

// The first one-component vector type ("float1", "vector<float, 1>") of a
// text that also calls mul(), or empty. The front end crashes on mul() of
// such a vector and a matrix, and the text cannot tell the types of mul's
// arguments, so a text with both never reaches it.
std::string FindOneComponentVectorInMul(std::string_view text);

// Whether every (, [ and { outside comments, strings and preprocessor lines
// is closed by its own kind in order. The front end's recovery from unclosed
// ones crashes on some texts, so an unbalanced text never reaches it.
bool HasBalancedBrackets(std::string_view text);

// Whether every register binding reads "register([profile,] rN[, spaceN])",
// a register being one letter and its number ("c4", "s0"). The front end
// crashes on some others ("register(p S)" after a sampler S), so a text with
// one never reaches it.
bool RegisterBindingsAreWellFormed(std::string_view text);

// The first "in", "out" or "inout" at global scope, or empty. HLSL has them
// on parameters only; the front end crashes on some global ones ("in float;"),
// so a text with one never reaches it.
std::string FindGlobalParameterQualifier(std::string_view text);

// Whether every parameter of the entry point has a name ("out float4 c", not
// "out float4"). The front end crashes when it maps an unnamed one to the
// stage's inputs and outputs.
bool EntryParametersAreNamed(std::string_view text, std::string_view entry);
}
