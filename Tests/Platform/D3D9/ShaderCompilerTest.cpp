// The HLSL compiler behind D3DXCompileShader and the blobs it writes.
//
// Sections:
//   ShaderCompiler       interface, samplers, constant registers, errors
//   ShaderConstantTable  setters writing the device's registers
//   ShaderBlob           serialisation
//   GLContextTest        the GLSL of the blobs compiled, linked and drawn

#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/GL.h"
#include "Platform/D3D9/ShaderBlob.h"
#include "Tests/Platform/D3D9/BuiltinShaderTexts.h"
#include "Tests/Support/D3D9TestDevice.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Owns one reference to a COM-style object and gives it up at the end of the scope. It is filled
// by passing &x.p as an out parameter, which overwrites p without releasing what it held, so fill
// it once. Hand it around by reference: a copy would hold the same pointer and release it a second
// time.
template <typename T>
struct Released
{
    T* p = nullptr;
    ~Released()
    {
        // The pointer stays null when the compiler has nothing to hand out, for example the code
        // and table of a failed compile, or the messages of a compile with no warnings.
        if (p)
            p->Release();
    }
};

// Everything one compile returns, kept together so that the buffers and the table live as long as
// the test reads them. Tests declare it first and pass it by reference to Compile, since it holds
// owning pointers. hr starts as E_FAIL, so an object no compile has filled does not look like a
// success.
struct Compiled
{
    HRESULT hr = E_FAIL;
    Released<ID3DXBuffer> code;
    Released<ID3DXBuffer> messages;
    Released<ID3DXConstantTable> table;

    // Gives an empty string when there is no message buffer, so it can be streamed into any
    // assertion. Otherwise it reads the buffer as a C string and relies on its terminating zero.
    std::string Messages() const
    {
        return messages.p ? static_cast<const char*>(messages.p->GetBufferPointer()) : "";
    }
    // Parses the compiled code back into a blob. The && keeps a null code pointer from being
    // dereferenced. A failure is recorded with EXPECT and the function still returns a blob,
    // because ASSERT cannot be used in a function that returns a value.
    d3d9::ShaderBlob Blob() const
    {
        d3d9::ShaderBlob blob;
        EXPECT_TRUE(code.p && d3d9::DeserializeShaderBlob(code.p->GetBufferPointer(), code.p->GetBufferSize(), blob));
        return blob;
    }
    // Looks a constant up by name and returns its description. The table must exist, so check hr
    // before calling. An unknown name marks the test as failed but does not stop it.
    D3DXCONSTANT_DESC Desc(const char* name) const
    {
        D3DXCONSTANT_DESC desc{};
        // In and out value: the room in desc on the way in, the number of descriptions written on
        // the way out.
        UINT count = 1;
        D3DXHANDLE handle = table.p->GetConstantByName(nullptr, name);
        EXPECT_NE(handle, nullptr) << name;
        EXPECT_EQ(table.p->GetConstantDesc(handle, &desc, &count), D3D_OK) << name;
        EXPECT_EQ(count, 1u);
        return desc;
    }
};

// Compiles without macros or an include handler and stores every result in out. Pass a fresh
// Compiled, because its pointers are overwritten and not released. The length comes from strlen,
// so the terminating zero is not part of the source.
void Compile(Compiled& out, const char* text, const char* entry, const char* profile)
{
    out.hr = D3DXCompileShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, entry, profile,
                               D3DXSHADER_DEBUG, &out.code.p, &out.messages.p, &out.table.p);
}

// The entry point and profile are fixed here, so a text given to this helper must name its
// function vertex_shader, and one given to CompilePixel must name it pixel_shader. Other names or
// profiles go through Compile directly.
void CompileVertex(Compiled& out, const char* text) { Compile(out, text, "vertex_shader", "vs_1_1"); }
void CompilePixel(Compiled& out, const char* text) { Compile(out, text, "pixel_shader", "ps_2_0"); }

// Both programs of a pair, each of which must compile.
void CompilePair(Compiled& vs, Compiled& ps, const char* vertexText, const char* pixelText)
{
    // Both stages are compiled before either is checked. A failing ASSERT below returns from this
    // helper only, not from the test, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    CompileVertex(vs, vertexText);
    CompilePixel(ps, pixelText);
    ASSERT_EQ(vs.hr, D3D_OK) << vs.Messages();
    ASSERT_EQ(ps.hr, D3D_OK) << ps.Messages();
}

// Where the constant table places a constant, and as what.
struct Place
{
    const char* name;
    // The first register and the number of four-float registers taken from there. A float takes a
    // whole register, and a float4x3 stored by columns takes three.
    UINT index, count;
    D3DXPARAMETER_CLASS cls;
};

struct BuiltinPair
{
    const char* name;
    const char* vertexText;
    const char* pixelText;
    // Whether the pixel program must expose a TextureSampler constant; when false, the lookup of
    // that name must return null.
    bool textured;
};

// Both the reflection test and the GL 3.3 link test walk this table, so a pair added here must
// compile without messages, place Proj at c0 and link as GLSL.
const BuiltinPair kBuiltinPairs[] = {
    {"geometry", test::kVertexShaderGeomText, test::kPixelShaderGeomText, false},
    {"textured-multiply", test::kVertexShaderTexturedMultText, test::kPixelShaderTexturedMultText, true},
    {"textured-tint", test::kVertexShaderTexturedTintText, test::kPixelShaderTexturedTintText, true},
};

TEST(ShaderCompiler, BuiltinProgramsCompileAndReflectProjAndTextureSampler)
{
    for (const BuiltinPair& pair : kBuiltinPairs)
    {
        SCOPED_TRACE(pair.name);
        Compiled vs, ps;
        ASSERT_NO_FATAL_FAILURE(CompilePair(vs, ps, pair.vertexText, pair.pixelText));
        // Nothing for the renderer to log at every start.
        EXPECT_EQ(vs.messages.p, nullptr) << vs.Messages();
        EXPECT_EQ(ps.messages.p, nullptr) << ps.Messages();

        // Four columns of four rows, one register per column, fill c0 to c3. The class matters as
        // much as the position, since it tells a setter whether to write columns or rows.
        const D3DXCONSTANT_DESC proj = vs.Desc("Proj");
        EXPECT_STREQ(proj.Name, "Proj");
        EXPECT_EQ(proj.RegisterSet, D3DXRS_FLOAT4);
        EXPECT_EQ(proj.RegisterIndex, 0u);
        EXPECT_EQ(proj.RegisterCount, 4u);
        EXPECT_EQ(proj.Class, D3DXPC_MATRIX_COLUMNS);
        EXPECT_EQ(proj.Rows, 4u);
        EXPECT_EQ(proj.Columns, 4u);

        if (pair.textured)
        {
            const D3DXCONSTANT_DESC sampler = ps.Desc("TextureSampler");
            EXPECT_EQ(sampler.RegisterSet, D3DXRS_SAMPLER);
            EXPECT_EQ(sampler.RegisterIndex, 0u);
            // The texture object named in the sampler_state block is not a constant of its own;
            // callers can reach the sampler and not the texture.
            EXPECT_EQ(ps.table.p->GetConstantByName(nullptr, "g_MeshTexture"), nullptr);
        }
        else
        {
            // A textured shader over this program fails its variable set-up.
            EXPECT_EQ(ps.table.p->GetConstantByName(nullptr, "TextureSampler"), nullptr);
        }
        EXPECT_EQ(vs.table.p->GetConstantByName(nullptr, "Missing"), nullptr);
    }
}

TEST(ShaderCompiler, InterfaceIsNamedBySemantic)
{
    Compiled vs, ps;
    ASSERT_NO_FATAL_FAILURE(CompilePair(vs, ps, test::kVertexShaderTexturedTintText, test::kPixelShaderTexturedTintText));
    const d3d9::ShaderBlob v = vs.Blob();
    const d3d9::ShaderBlob p = ps.Blob();

    using d3d9::ShaderSemantic;
    struct Expected
    {
        ShaderSemantic semantic;
        uint32_t index;
        const char* name;
        int32_t location;
    };
    // Listed in the order the blob must hold them, since the loop compares entry by entry. The
    // locations belong to the semantic, not to the position in the list: COLOR0 is the second
    // entry but sits at location 5.
    const Expected inputs[] = {
        {ShaderSemantic::Position, 0, "lw_in_POSITION0", 0},
        {ShaderSemantic::Color, 0, "lw_in_COLOR0", 5},
        {ShaderSemantic::Color, 1, "lw_in_COLOR1", 6},
        {ShaderSemantic::TexCoord, 0, "lw_in_TEXCOORD0", 8},
    };
    // Fatal on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(v.inputs.size(), std::size(inputs));
    for (size_t i = 0; i < v.inputs.size(); ++i)
    {
        EXPECT_EQ(v.inputs[i].semantic, inputs[i].semantic);
        EXPECT_EQ(v.inputs[i].index, inputs[i].index);
        EXPECT_EQ(v.inputs[i].glslName, inputs[i].name);
        EXPECT_EQ(v.inputs[i].location, inputs[i].location);
    }

    // POSITION became the clip position; the rest pair up by name.
    std::vector<std::string> vsOut, psIn;
    for (const d3d9::ShaderVarying& o : v.outputs)
        vsOut.push_back(o.glslName);
    for (const d3d9::ShaderVarying& i : p.inputs)
        psIn.push_back(i.glslName);
    // One list serves both stages: the vertex outputs and the pixel inputs must agree in names and
    // also in order.
    const std::vector<std::string> varyings = {"lw_COLOR0", "lw_TEXCOORD0", "lw_TEXCOORD1"};
    EXPECT_EQ(vsOut, varyings);
    EXPECT_EQ(psIn, varyings);
    EXPECT_NE(v.glsl.find("gl_Position ="), std::string::npos) << v.glsl;
    ASSERT_EQ(p.outputs.size(), 1u);
    EXPECT_EQ(p.outputs[0].glslName, "lw_out_COLOR0");
    EXPECT_EQ(p.outputs[0].location, 0);

    EXPECT_EQ(v.constantArray, "lw_vs_c");
    // Four registers are what a 4x4 matrix needs. The pixel program of this pair has no float
    // constants, so its array name must be empty.
    EXPECT_EQ(v.constantRegisterCount, 4u);
    EXPECT_TRUE(p.constantArray.empty());
    ASSERT_EQ(p.samplers.size(), 1u);
    EXPECT_EQ(p.samplers[0].name, "TextureSampler");
    EXPECT_EQ(p.samplers[0].stage, 0u);
}

// A sampler bound with register(sN) keeps its stage and the others fill the free stages in
// declaration order. Second claims s0, so First moves to stage 1 although it is declared earlier,
// and Third gets stage 2.
TEST(ShaderCompiler, SamplerStagesFollowRegistersThenDeclarationOrder)
{
    const char* text = R"(
texture TexA;
texture TexB;
sampler First = sampler_state { Texture = <TexA>; MinFilter = POINT; };
sampler Second : register(s0) = sampler_state { Texture = <TexB>; };
sampler2D Third;
float4 pixel_shader(float2 uv : TEXCOORD0) : COLOR0
{
    return tex2D(First, uv) + tex2D(Second, uv) + tex2D(Third, uv);
}
)";
    Compiled ps;
    CompilePixel(ps, text);
    ASSERT_EQ(ps.hr, D3D_OK) << ps.Messages();
    EXPECT_EQ(ps.Desc("First").RegisterIndex, 1u);
    EXPECT_EQ(ps.Desc("Second").RegisterIndex, 0u);
    EXPECT_EQ(ps.Desc("Third").RegisterIndex, 2u);
}

// HLSL buffer packing would put b and c into a's register; Direct3D 9 gives
// each constant its own. Constants bound with register(cN) keep their
// registers; the others take the lowest free registers that hold them, in
// declaration order.
TEST(ShaderCompiler, ConstantsTakeRegistersOfTheirOwnOrTheOnesTheyAreBoundTo)
{
    // In the bound case a, R and h hold c2, c8 to c11 and c12 to c13 before the rest are placed. b
    // takes c0. d needs two neighbours, c1 has none free, so it goes to c3 and c4. e then returns
    // to c1 and g takes c5. W needs three in a row, c6 and c7 are too few, so it lands on c14 to
    // c16.
    const struct
    {
        const char* what;
        const char* text;
        std::vector<Place> places;
        // One more than the highest register in use, not the sum of the sizes: the bound case
        // gives 17 although c6 and c7 stay empty.
        uint32_t registerCount;
    } cases[] = {
        {"declaration order", R"(
float a;
float2 b;
float c;
row_major float4x4 R;
float4 d[2];
float4x3 W;
float4 vertex_shader(float4 p : POSITION) : POSITION
{
    return p * a + float4(b, c, 0) + mul(p, R) + d[1] + mul(p, W).xyzz;
}
)",
         {{"a", 0, 1, D3DXPC_SCALAR}, {"b", 1, 1, D3DXPC_VECTOR}, {"c", 2, 1, D3DXPC_SCALAR},
          {"R", 3, 4, D3DXPC_MATRIX_ROWS}, {"d", 7, 2, D3DXPC_VECTOR}, {"W", 9, 3, D3DXPC_MATRIX_COLUMNS}},
         12},
        {"bound", R"(
float4 a : register(c2);
float b;
float4 d[2];
float e;
row_major float4x4 R : register(c8);
float4 g;
float4 h[2] : register(c12);
float4x3 W;
float4 vertex_shader(float4 p : POSITION) : POSITION
{
    return p * a + b + d[1] + e + mul(p, R) + g + h[1] + mul(p, W).xyzz;
}
)",
         {{"a", 2, 1, D3DXPC_VECTOR}, {"b", 0, 1, D3DXPC_SCALAR}, {"d", 3, 2, D3DXPC_VECTOR},
          {"e", 1, 1, D3DXPC_SCALAR}, {"R", 8, 4, D3DXPC_MATRIX_ROWS}, {"g", 5, 1, D3DXPC_VECTOR},
          {"h", 12, 2, D3DXPC_VECTOR}, {"W", 14, 3, D3DXPC_MATRIX_COLUMNS}},
         17},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Compiled vs;
        CompileVertex(vs, c.text);
        ASSERT_EQ(vs.hr, D3D_OK) << vs.Messages();
        for (const Place& p : c.places)
        {
            SCOPED_TRACE(p.name);
            const D3DXCONSTANT_DESC desc = vs.Desc(p.name);
            EXPECT_EQ(desc.RegisterIndex, p.index);
            EXPECT_EQ(desc.RegisterCount, p.count);
            EXPECT_EQ(desc.Class, p.cls);
        }
        // Both texts declare d as float4[2] and W as float4x3, so these checks hold for either
        // case; a new case must declare them too. W has four rows and three columns, and being
        // stored by columns it needs three registers.
        EXPECT_EQ(vs.Desc("d").Elements, 2u);
        EXPECT_EQ(vs.Desc("W").Rows, 4u);
        EXPECT_EQ(vs.Desc("W").Columns, 3u);
        EXPECT_EQ(vs.Blob().constantRegisterCount, c.registerCount);
    }
}

// A binding that cannot be kept fails the compile.
TEST(ShaderCompiler, BindingsThatCannotBeKeptFail)
{
    // In the first text y covers c0 to c3, so x at c1 falls inside it. In the second the register
    // number lies beyond what vs_1_1 offers. The message is matched as a part of the compiler's
    // text, not as the whole of it.
    const struct
    {
        const char* what;
        const char* text;
        const char* message;
    } refused[] = {
        {"overlap", "float4 x : register(c1); float4x4 y : register(c0);\n"
                    "float4 vertex_shader(float4 p : POSITION) : POSITION { return mul(p, y) + x; }",
         "both bound to register c1"},
        {"past the file", "float4 x : register(c400);\n"
                          "float4 vertex_shader(float4 p : POSITION) : POSITION { return p + x; }",
         "registers, the profile has"},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.what);
        Compiled bad;
        CompileVertex(bad, r.text);
        EXPECT_NE(bad.hr, D3D_OK);
        EXPECT_NE(bad.Messages().find(r.message), std::string::npos) << bad.Messages();
    }
}

TEST(ShaderCompiler, CompileErrorsFailWithTheCompilersMessage)
{
    // The error sits on line 12, below a sampler_state block that is
    // rewritten before compiling: the line number must still be right.
    const char* syntaxError = R"(texture g_MeshTexture;
sampler TextureSampler =
sampler_state
{
    Texture = <g_MeshTexture>;
    MipFilter = LINEAR;
};
float4 pixel_shader(float2 uv : TEXCOORD0) : COLOR0
{
    float4 t = tex2D(TextureSampler, uv);

    return t * undeclaredValue;
}
)";
    struct Case
    {
        const char* name;
        const char* text;
        const char* entry;
        const char* profile;
        const char* expectedInMessage;
    };
    // Each case names a piece of text that the message must contain, usually the offending
    // identifier, so that a compile failing for an unrelated reason does not pass. The constant
    // array of 40 registers exceeds the 32 float registers of ps_2_0, and reading c[39] makes the
    // program use its far end.
    const Case cases[] = {
        {"undeclared identifier", syntaxError, "pixel_shader", "ps_2_0", "12:"},
        {"missing entry point", test::kPixelShaderGeomText, "main_ps", "ps_2_0", "main_ps"},
        {"empty text", "", "vertex_shader", "vs_1_1", "vertex_shader"},
        {"no clip position", "float4 vertex_shader(float4 p : POSITION) : COLOR0 { return p; }", "vertex_shader",
         "vs_1_1", "POSITION"},
        {"unsupported profile", test::kPixelShaderGeomText, "pixel_shader", "ps_4_0", "ps_4_0"},
        {"too many constants", "float4 c[40]; float4 pixel_shader() : COLOR0 { return c[39]; }", "pixel_shader",
         "ps_2_0", "registers"},
        // Found by fuzzing: a global declared again with another type crashed the front end.
        {"global declared twice", "float4 Color;float Color", "vertex_shader", "vs_1_1", "'Color'"},
        {"sampler declared twice",
         "sampler S; float4 b, S : register(c4);\nfloat4 pixel_shader() : COLOR0 { return b; }", "pixel_shader",
         "ps_2_0", "'S'"},
        {"global declared again before a word", "float4 V;float V n", "main", "vs_1_1", "'V'"},
        {"global of a struct declared again", "struct{}V;float V", "vertex_shader", "vs_1_1", "'V'"},
        {"global declared before a word and again", "float O _;float4 O", "vertex_shader", "vs_1_1", "'O'"},
        {"global named as a type", "float\nint;float4", "vertex_shader", "vs_1_1", "'int'"},
        {"global named as a struct", "struct VS{};float VS", "main", "vs_1_1", "'VS'"},
        {"damaged declaration list", "float4x4 Proj; float4 vertex_shader mul(float1), Proj;", "vertex_shader",
         "vs_1_1", "'Proj'"},
        // Found by fuzzing: the front end crashed on an array size left open in a parameter.
        {"bracket left open", "float4 main(float3 u[v : TEXCOORD0) : COLOR0 { return 1; }", "main", "ps_2_0",
         "unbalanced"},
        {"bracket closed twice", "float4 main() : COLOR0 { return 1; }}", "main", "ps_2_0", "unbalanced"},
        // Found by fuzzing: the front end crashed on a register binding of two names.
        {"register binding of two names", "sampler S;float T:register(p S)", "main", "vs_1_1", "register"},
        {"register binding of a word", "float4 T : register(tint);\nfloat4 main() : COLOR0 { return T; }", "main",
         "ps_2_0", "register"},
        // Found by fuzzing: the front end crashed on a parameter qualifier at global scope.
        {"global in", "in float;", "vertex_shader", "vs_1_1", "'in'"},
        {"global out after the entry point", "float4 main() : COLOR0 { return 0; } out", "main", "ps_2_0", "'out'"},
        // Found by fuzzing: the front end crashed on entry point parameters without a name.
        {"unnamed out parameter", "void main(float4 c : COLOR0, out float4) { }", "main", "ps_2_0", "no name"},
        {"unnamed parameter with a semantic", "float4 main(float2 : TEXCOORD0) : COLOR0 { return 1; }", "main",
         "ps_2_0", "no name"},
        // Found by fuzzing: the front end crashed on mul() of a one-component vector and a matrix.
        {"mul of a float1 and a matrix", "float4x4 M; float4 main(float1 a : TEXCOORD0) : COLOR0 { return mul(a, M); }",
         "main", "ps_2_0", "'float1'"},
        {"mul of a matrix and a cast to int1",
         "float4x4 M; float4 main(float4 b : TEXCOORD0) : COLOR0 { return mul(M, (int1)b.x); }", "main", "ps_2_0",
         "'int1'"},
        {"mul of a vector<float, 1>",
         "float4x4 M; float4 main(float4 b : TEXCOORD0) : COLOR0 { return mul(vector<float, 1>(b.x), M); }", "main",
         "ps_2_0", "'vector'"},
        // Found by fuzzing: the front end crashes in its error recovery on
        // texts like these; a crash in it fails the compile alone.
        {"struct name after a type, vertex_shader", "struct VS_OUTPUT{};float VS_OUTPUT o", "vertex_shader", "vs_1_1",
         "the shader front end failed"},
        {"struct name after a type, main", "struct VS_OUTPUT{};float VS_OUTPUT o", "main", "vs_1_1",
         "the shader front end failed"},
        {"mul of a float1 behind a macro",
         "#define F float1\nfloat4x4 M; float4 main(float4 b : TEXCOORD0) : COLOR0 { F a = b.x; return mul(a, M); }",
         "main", "ps_2_0", "'float1'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Compiled out;
        // Entry point and profile differ between cases, so the fixed helpers for vertex and pixel
        // programs do not fit.
        Compile(out, c.text, c.entry, c.profile);
        // The exact code is required here, along with null code and table pointers, so a caller
        // can never pick up half a result from a failed compile.
        EXPECT_EQ(out.hr, D3DXERR_INVALIDDATA);
        EXPECT_EQ(out.code.p, nullptr);
        EXPECT_EQ(out.table.p, nullptr);
        const std::string message = out.Messages();
        // Leaves out the first letter so that both "Error" and "error" match.
        EXPECT_NE(message.find("rror"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expectedInMessage), std::string::npos) << message;
    }
}

// The texts beside the refused mul() of a one-component vector still compile.
TEST(ShaderCompiler, OneComponentVectorsWithoutMulAndScalarMulCompile)
{
    // Guards against refusing too much. The word float1 appears here without mul, as the start of
    // float1x4 and inside a comment, and a true scalar is multiplied with a matrix; a check that
    // merely searched for the word would reject some of these.
    const struct
    {
        const char* what;
        const char* text;
    } accepted[] = {
        {"float1 without mul", "float4 main(float1 a : TEXCOORD0) : COLOR0 { return a.xxxx; }"},
        {"mul of a scalar and a matrix",
         "float4x4 M; float4 main(float4 b : TEXCOORD0) : COLOR0 { return mul(b.x, M)[0]; }"},
        {"mul of a float1x4 matrix",
         "float1x4 M; float4 main(float4 b : TEXCOORD0) : COLOR0 { return mul(b.x, M)[0]; }"},
        {"float1 only in a comment",
         "// float1\nfloat4x4 M; float4 main(float4 b : TEXCOORD0) : COLOR0 { return mul(b, M); }"},
    };
    for (const auto& a : accepted)
    {
        SCOPED_TRACE(a.what);
        Compiled out;
        Compile(out, a.text, "main", "ps_2_0");
        EXPECT_EQ(out.hr, D3D_OK) << out.Messages();
    }
}

TEST(ShaderCompiler, BadArgumentsAreInvalidCalls)
{
    // Starts as a bogus non-null pointer so the test can see that a refused call sets it to null.
    // It is a raw pointer on purpose: Released would try to release address 1 if the call left it
    // alone.
    ID3DXBuffer* code = reinterpret_cast<ID3DXBuffer*>(1);
    EXPECT_EQ(D3DXCompileShader(nullptr, 0, nullptr, nullptr, "vertex_shader", "vs_1_1", 0, &code, nullptr, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(code, nullptr);
    // A well-formed macro list, ended by a null entry. It is refused all the same, so the text has
    // to be compiled without macros.
    const D3DXMACRO macros[] = {{"A", "1"}, {nullptr, nullptr}};
    const char* text = test::kVertexShaderGeomText;
    EXPECT_EQ(D3DXCompileShader(text, static_cast<UINT>(std::strlen(text)), macros, nullptr, "vertex_shader",
                                "vs_1_1", 0, &code, nullptr, nullptr),
              D3DERR_INVALIDCALL);

    // A table from a successful compile is needed here, so that the failures below come from the
    // null handle or null device alone.
    Compiled vs;
    CompileVertex(vs, text);
    ASSERT_EQ(vs.hr, D3D_OK);
    D3DXCONSTANT_DESC desc;
    UINT count = 1;
    EXPECT_EQ(vs.table.p->GetConstantDesc(nullptr, &desc, &count), D3DERR_INVALIDCALL);
    // The values play no part, because the call is refused for its null device.
    const D3DXMATRIX identity{};
    EXPECT_EQ(vs.table.p->SetMatrix(nullptr, vs.table.p->GetConstantByName(nullptr, "Proj"), &identity),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(vs.table.p->SetFloat(nullptr, nullptr, 1.0f), D3DERR_INVALIDCALL);
}

// Each Set* lands in its constant's registers of its own program's file.
TEST(ShaderConstantTable, SettersWriteTheProgramsRegistersOnTheDevice)
{
    test::D3D9TestDevice device;
    ASSERT_TRUE(device.Create(16, 16));
    Compiled vs, ps;
    // Without bindings the constants follow each other: M in c0 to c3, R in c4 to c7, V in c8 and
    // F in c9. The register numbers checked below depend on this order of declaration.
    CompileVertex(vs, R"(
float4x4 M;
row_major float4x4 R;
float4 V;
float F;
float4 vertex_shader(float4 p : POSITION) : POSITION
{
    return mul(p, M) + mul(p, R) + V + F;
}
)");
    CompilePixel(ps, "float4 Tint; float4 pixel_shader() : COLOR0 { return Tint; }");
    ASSERT_EQ(vs.hr, D3D_OK) << vs.Messages();
    ASSERT_EQ(ps.hr, D3D_OK) << ps.Messages();

    // Holds 1 to 16 row by row, so every element is different and a transposed matrix cannot go
    // unnoticed.
    D3DXMATRIX m;
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = float(i + 1);
    ID3DXConstantTable* table = vs.table.p;
    EXPECT_EQ(table->SetMatrix(device.device, table->GetConstantByName(nullptr, "M"), &m), D3D_OK);
    EXPECT_EQ(table->SetMatrix(device.device, "R", &m), D3D_OK);  // a name serves as a handle
    const D3DXVECTOR4 v{0.5f, 1.5f, 2.5f, 3.5f};
    EXPECT_EQ(table->SetVector(device.device, table->GetConstantByName(nullptr, "V"), &v), D3D_OK);
    EXPECT_EQ(table->SetFloat(device.device, table->GetConstantByName(nullptr, "F"), 7.0f), D3D_OK);
    // Tint sits in c0 of the pixel program, the same number as M's first column in the vertex
    // program. If both tables wrote to one file, the first float would read 0.25 and not 1.
    const D3DXVECTOR4 tint{0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(ps.table.p->SetVector(device.device, ps.table.p->GetConstantByName(nullptr, "Tint"), &tint), D3D_OK);

    // Ten registers cover M, R, V and F exactly. They are read back from the device, so the test
    // sees what the setters stored and not what they were given.
    float vsRegisters[10][4];
    float psRegister[4];
    ASSERT_EQ(device.device->GetVertexShaderConstantF(0, &vsRegisters[0][0], 10), D3D_OK);
    ASSERT_EQ(device.device->GetPixelShaderConstantF(0, psRegister, 1), D3D_OK);
    // The same matrix is stored in two ways. c0 holds M's first column, 1, 5, 9, 13, while c4
    // holds R's first row, 1, 2, 3, 4.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(vsRegisters[r][k], m.m[k][r]) << "M: register " << r << " holds column " << r;
            EXPECT_EQ(vsRegisters[4 + r][k], m.m[r][k]) << "R: register " << 4 + r << " holds row " << r;
        }
    EXPECT_EQ(std::memcmp(vsRegisters[8], &v, sizeof(v)), 0);
    // SetFloat fills the whole register: the value goes to x and the other three components become
    // zero.
    const float f[4] = {7.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(std::memcmp(vsRegisters[9], f, sizeof(f)), 0);
    EXPECT_EQ(std::memcmp(psRegister, &tint, sizeof(tint)), 0);

    // The pixel table's "Tint" went to the pixel file, not over M's column 0.
    EXPECT_EQ(vsRegisters[0][0], 1.0f);
    // A null handle and a name that belongs to the other program's table are both refused, even
    // with a valid device.
    EXPECT_EQ(table->SetVector(device.device, nullptr, &v), D3DERR_INVALIDCALL);
    EXPECT_EQ(table->SetFloat(device.device, "Tint", 1.0f), D3DERR_INVALIDCALL);
}

TEST(ShaderBlob, RoundTripsAndRejectsDamagedBytes)
{
    Compiled ps;
    CompilePixel(ps, test::kPixelShaderTexturedTintText);
    ASSERT_EQ(ps.hr, D3D_OK);
    const d3d9::ShaderBlob blob = ps.Blob();
    const std::vector<uint8_t> bytes = d3d9::SerializeShaderBlob(blob);
    // Direct3D 9 passes shader code around as DWORDs, so the size must be a multiple of four.
    // ShaderBlobByteSize gets no length, only the pointer, so it has to find the size in the bytes
    // themselves.
    EXPECT_EQ(bytes.size() % 4, 0u);
    EXPECT_EQ(d3d9::ShaderBlobByteSize(bytes.data()), bytes.size());

    d3d9::ShaderBlob back;
    ASSERT_TRUE(d3d9::DeserializeShaderBlob(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.glsl, blob.glsl);
    EXPECT_EQ(back.inputs.size(), blob.inputs.size());
    EXPECT_EQ(back.outputs[0].glslName, "lw_out_COLOR0");
    EXPECT_EQ(back.samplers[0].glslName, blob.samplers[0].glslName);

    // Shorter than its header says, a wrong magic, a string running past the end.
    EXPECT_FALSE(d3d9::DeserializeShaderBlob(bytes.data(), bytes.size() - 4, back));
    std::vector<uint8_t> damaged = bytes;
    // Flipping all bits of the first byte changes it whatever its value was. The copy is taken
    // afresh before the next kind of damage, so each check sees one fault.
    damaged[0] ^= 0xFF;
    EXPECT_FALSE(d3d9::DeserializeShaderBlob(damaged.data(), damaged.size(), back));
    damaged = bytes;
    const uint32_t hugeLength = 0x7FFFFFFF;
    // Overwrites the four bytes at offset 16, which must be a string's length for this check to
    // mean anything. Move the offset if the layout in front of that string changes.
    std::memcpy(damaged.data() + 16, &hugeLength, 4);
    EXPECT_FALSE(d3d9::DeserializeShaderBlob(damaged.data(), damaged.size(), back));
    EXPECT_EQ(back.glsl, blob.glsl);  // untouched by the failures
}

// A hidden window with an OpenGL 3.3 core context (Mesa llvmpipe in tests).
class GLContextTest : public ::testing::Test
{
protected:
    // Runs once for the suite, so its tests share one window and one context. A failing ASSERT
    // leaves sContext null, which SetUp then reports for each test.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The version and profile must be set before the window is created, since SDL reads these
        // attributes when it creates the window and the context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        sWindow = SDL_CreateWindow("shader test", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(sWindow, nullptr) << SDL_GetError();
        sContext = SDL_GL_CreateContext(sWindow);
        ASSERT_NE(sContext, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        // Taken down in the reverse order of creation: the context belongs to the window, and the
        // window to the video subsystem.
        SDL_GL_DeleteContext(sContext);
        SDL_DestroyWindow(sWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override
    {
        // Stops a test before it makes any GL call when the suite could not create its context.
        ASSERT_NE(sContext, nullptr);
        SDL_GL_MakeCurrent(sWindow, sContext);
    }

    // Compiles one stage and returns the shader object, also when compiling fails, in which case
    // the driver's log and the full source are printed. The caller deletes the shader.
    static GLuint CompileStage(GLenum type, const std::string& source)
    {
        const GLuint shader = glCreateShader(type);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        // Zeroed so that it prints as an empty string when the driver has nothing to say. A longer
        // log is cut to fit.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        EXPECT_EQ(ok, GL_TRUE) << log << "\n" << source;
        return shader;
    }

    // Links the pair, binding attribute locations as the device does.
    static GLuint Link(const d3d9::ShaderBlob& vs, const d3d9::ShaderBlob& ps)
    {
        const GLuint program = glCreateProgram();
        const GLuint v = CompileStage(GL_VERTEX_SHADER, vs.glsl);
        const GLuint f = CompileStage(GL_FRAGMENT_SHADER, ps.glsl);
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        // The shaders are still attached, so GL only marks them here and frees them together with
        // the program. That leaves the caller with one object to delete.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        EXPECT_EQ(ok, GL_TRUE) << log;
        return program;
    }

    // Draws a quad over a 4x4 float target with the program and returns the
    // colour of one pixel. `attributes` are constant values per input
    // location; position comes from the quad.
    static std::array<float, 4> DrawPixel(GLuint program, const std::vector<std::pair<GLuint, std::array<float, 4>>>& attributes)
    {
        GLuint framebuffer = 0, color = 0, vao = 0, vbo = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        // A float format keeps results as they are. The matrix test expects values such as 31.75,
        // which a normalised format would clamp to 1.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, 4, 4);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, 4, 4);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);

        // Four clip-space vertices with x, y, z and w each, ordered for a triangle strip that
        // covers the whole target. With w at 1 there is no perspective to bend the interpolated
        // values.
        const float quad[] = {-1, -1, 0.5f, 1, 1, -1, 0.5f, 1, -1, 1, 0.5f, 1, 1, 1, 0.5f, 1};
        // A core profile context draws only with a vertex array object bound, so one is made even
        // for this single draw.
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        // Location 0 is where POSITION lives. It is the one array enabled here; a stride of 0
        // means the vertices are tightly packed.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        // An input without an enabled array takes this current value for every vertex, so it
        // reaches the pixel unchanged by interpolation. The values are context state and outlast
        // the call, so list each input the program reads.
        for (const auto& [location, value] : attributes)
            glVertexAttrib4fv(location, value.data());

        // Uniforms must be set by the caller beforehand. One that is not set, such as
        // lw_PositionFixup, keeps the zero that linking gave it.
        glUseProgram(program);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        std::array<float, 4> pixel{};
        // Reads the pixel at (1, 1), well inside the quad, from the framebuffer still bound above.
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
        // GL keeps an error until it is asked for, so this one check also covers earlier calls,
        // including the caller's uniform uploads.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        // Leaves no program in use, so the caller's glDeleteProgram takes effect at once. It also
        // means a caller must call glUseProgram again before it sets uniforms for another draw.
        glUseProgram(0);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &color);
        glDeleteFramebuffers(1, &framebuffer);
        return pixel;
    }

    // Shared by the tests of the suite; created in SetUpTestSuite and destroyed in
    // TearDownTestSuite.
    static SDL_Window* sWindow;
    static SDL_GLContext sContext;
};

SDL_Window* GLContextTest::sWindow = nullptr;
SDL_GLContext GLContextTest::sContext = nullptr;

TEST_F(GLContextTest, BuiltinPairsCompileAndLinkInGL33Core)
{
    for (const BuiltinPair& pair : kBuiltinPairs)
    {
        SCOPED_TRACE(pair.name);
        Compiled vs, ps;
        ASSERT_NO_FATAL_FAILURE(CompilePair(vs, ps, pair.vertexText, pair.pixelText));
        const d3d9::ShaderBlob v = vs.Blob();
        const d3d9::ShaderBlob p = ps.Blob();
        const GLuint program = Link(v, p);
        // Inputs the program does not read are not active (-1).
        for (const d3d9::ShaderVarying& input : v.inputs)
        {
            // A location other than the blob's would feed the input from the wrong vertex element,
            // so the two must be equal unless the linker dropped the input.
            const GLint location = glGetAttribLocation(program, input.glslName.c_str());
            EXPECT_TRUE(location == input.location || location == -1) << input.glslName;
        }
        // The linker drops uniforms that nothing reads, so a location of 0 or more shows that the
        // generated code really uses the constant array, and below it the position fix-up and the
        // samplers.
        EXPECT_GE(glGetUniformLocation(program, (v.constantArray + "[0]").c_str()), 0);
        EXPECT_GE(glGetUniformLocation(program, "lw_PositionFixup"), 0);
        for (const d3d9::ShaderSampler& s : p.samplers)
            EXPECT_GE(glGetUniformLocation(program, s.glslName.c_str()), 0) << s.glslName;
        glDeleteProgram(program);
    }
}

// mul(v, M) with a column_major and a row_major M, the registers written as
// SetMatrix writes them: both give the row vector v times M.
TEST_F(GLContextTest, MatrixConstantsKeepRowVectorMultiplication)
{
    const char* vertexText = R"(
float4 V;
float4x4 M;
row_major float4x4 R;
struct VS_OUTPUT
{
    float4 Pos : POSITION;
    float4 ByColumns : TEXCOORD0;
    float4 ByRows : TEXCOORD1;
};
VS_OUTPUT vertex_shader(float4 pos : POSITION)
{
    VS_OUTPUT Out;
    Out.Pos = pos;
    Out.ByColumns = mul(V, M);
    Out.ByRows = mul(V, R);
    return Out;
}
)";
    // Pick selects which of the two products reaches the output, so one linked pair serves both
    // halves of the test.
    const char* pixelText = R"(
float4 Pick;
float4 pixel_shader(float4 a : TEXCOORD0, float4 b : TEXCOORD1) : COLOR0
{
    return a * Pick.x + b * Pick.y;
}
)";
    Compiled vs, ps;
    ASSERT_NO_FATAL_FAILURE(CompilePair(vs, ps, vertexText, pixelText));
    const d3d9::ShaderBlob v = vs.Blob();
    const d3d9::ShaderBlob p = ps.Blob();
    const GLuint program = Link(v, p);

    // Row by row, as in D3DXMATRIX. Component c of the product runs down column c: the first is
    // 1*1 + 0.5*5 + 0.25*9 + 2*13 = 31.75.
    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const float vec[4] = {1, 0.5f, 0.25f, 2};
    float expected[4];
    for (int c = 0; c < 4; ++c)
        expected[c] = vec[0] * m[c] + vec[1] * m[4 + c] + vec[2] * m[8 + c] + vec[3] * m[12 + c];

    // Four floats per register. V, M and R need 1 + 4 + 4 = 9 registers, so this holds 36 floats,
    // and a constant's data starts at registerIndex * 4.
    std::vector<float> registers(v.constantRegisterCount * 4, 0.0f);
    // Whatever is not V is packed as a matrix, with the constant's own description deciding
    // between columns and rows. A further vector or scalar in the text would need its own branch.
    for (const d3d9::ShaderConstant& c : v.constants)
    {
        if (c.name == "V")
            std::memcpy(&registers[c.registerIndex * 4], vec, sizeof(vec));
        else
            d3d9::PackMatrixRegisters(c, m, &registers[c.registerIndex * 4]);
    }
    // glUniform calls act on the program in use, so it must be selected before the registers are
    // uploaded.
    glUseProgram(program);
    glUniform4fv(glGetUniformLocation(program, v.constantArray.c_str()), v.constantRegisterCount, registers.data());
    const GLint pick = glGetUniformLocation(program, p.constantArray.c_str());
    for (int which = 0; which < 2; ++which)
    {
        SCOPED_TRACE(which == 0 ? "column_major" : "row_major");
        // (1, 0) passes on the column_major product and (0, 1) the row_major one; both must equal
        // the same expected vector.
        const float pickValue[4] = {which == 0 ? 1.0f : 0.0f, which == 1 ? 1.0f : 0.0f, 0, 0};
        // DrawPixel leaves no program in use, so the second round has to select it again before
        // setting Pick.
        glUseProgram(program);
        glUniform4fv(pick, 1, pickValue);
        const std::array<float, 4> pixel = DrawPixel(program, {});
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(pixel[c], expected[c]) << "component " << c;
    }
    glDeleteProgram(program);
}

// A program driven by its declared registers: each register holds its own
// number + 1, and each constant reads the register it was bound to (the
// unbound one the lowest free register), however they are declared.
TEST_F(GLContextTest, ConstantsAreReadFromTheirBoundRegisters)
{
    const char* vertexText = R"(
float4 vertex_shader(float4 pos : POSITION) : POSITION
{
    return pos;
}
)";
    // Late is declared before Early but bound higher, and Free has no binding, so it gets c0. Each
    // output component reads a different constant, which makes a mix-up visible.
    const char* pixelText = R"(
float4 Late : register(c3);
float4 Early : register(c1);
float4 Free;
float4 pixel_shader() : COLOR0
{
    return float4(Early.x, Late.y, Free.z, 0);
}
)";
    Compiled vs, ps;
    ASSERT_NO_FATAL_FAILURE(CompilePair(vs, ps, vertexText, pixelText));
    const d3d9::ShaderBlob p = ps.Blob();
    // c3 is the highest register in use, so the count is 4 although nothing occupies c2. It must
    // hold before the upload below, which writes four registers.
    ASSERT_EQ(p.constantRegisterCount, 4u);
    const GLuint program = Link(vs.Blob(), p);
    std::vector<float> registers;
    // Appends one register per round with the same value in all four components, c0 as 1 up to c3
    // as 4, so the result names the register that was read whichever component is picked.
    for (int r = 0; r < 4; ++r)
        registers.insert(registers.end(), 4, static_cast<float>(r + 1));
    glUseProgram(program);
    glUniform4fv(glGetUniformLocation(program, p.constantArray.c_str()), 4, registers.data());
    const std::array<float, 4> pixel = DrawPixel(program, {});
    EXPECT_FLOAT_EQ(pixel[0], 2.0f); // Early: c1
    EXPECT_FLOAT_EQ(pixel[1], 4.0f); // Late: c3
    EXPECT_FLOAT_EQ(pixel[2], 1.0f); // Free: c0
    glDeleteProgram(program);
}

// Vertex outputs and pixel inputs declared in different orders still meet
// by semantic, and vertex inputs arrive at their semantic's location.
TEST_F(GLContextTest, StagesLinkBySemanticNotByOrder)
{
    // Inputs and outputs are declared out of step with each other and with the pixel program's
    // struct: COLOR1 comes before COLOR0 on the way in and after it on the way out. Matching by
    // position would swap the colours or the coordinates.
    const char* vertexText = R"(
struct VS_INPUT
{
    float4 pos : POSITION;
    float4 spec : COLOR1;
    float2 uv : TEXCOORD0;
    float4 diff : COLOR0;
};
struct VS_OUTPUT
{
    float2 Uv : TEXCOORD0;
    float4 Diffuse : COLOR0;
    float4 Pos : POSITION;
    float4 Specular : COLOR1;
};
VS_OUTPUT vertex_shader(VS_INPUT In)
{
    VS_OUTPUT Out;
    Out.Pos = In.pos;
    Out.Uv = In.uv;
    Out.Diffuse = In.diff;
    Out.Specular = In.spec;
    return Out;
}
)";
    // Takes one component from each colour and two from the coordinates, so a single pixel shows
    // where all three varyings arrived.
    const char* pixelText = R"(
struct PS_INPUT
{
    float4 Specular : COLOR1;
    float4 Pos : POSITION;
    float4 Diffuse : COLOR0;
    float2 Uv : TEXCOORD0;
};
float4 pixel_shader(PS_INPUT In) : COLOR0
{
    return float4(In.Diffuse.x, In.Specular.y, In.Uv.x, In.Uv.y);
}
)";
    Compiled vs, ps;
    ASSERT_NO_FATAL_FAILURE(CompilePair(vs, ps, vertexText, pixelText));
    const GLuint program = Link(vs.Blob(), ps.Blob());
    using d3d9::ShaderInputLocation;
    using d3d9::ShaderSemantic;
    // The 9s fill components that the pixel program must not read; a 9 in the result means a wrong
    // component was taken. The values that count are all different, so swapped inputs show up as
    // well.
    const std::array<float, 4> pixel = DrawPixel(program, {
        {GLuint(ShaderInputLocation(ShaderSemantic::Color, 0)), {0.25f, 9, 9, 9}},
        {GLuint(ShaderInputLocation(ShaderSemantic::Color, 1)), {9, 0.5f, 9, 9}},
        {GLuint(ShaderInputLocation(ShaderSemantic::TexCoord, 0)), {0.75f, 0.125f, 9, 9}},
    });
    EXPECT_FLOAT_EQ(pixel[0], 0.25f);
    EXPECT_FLOAT_EQ(pixel[1], 0.5f);
    EXPECT_FLOAT_EQ(pixel[2], 0.75f);
    EXPECT_FLOAT_EQ(pixel[3], 0.125f);
    glDeleteProgram(program);
}
}
