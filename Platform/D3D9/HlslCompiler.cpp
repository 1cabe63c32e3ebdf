// Sections:
//   Semantics       HLSL semantic names to the blob's interface
//   GlslTranslator  SPIR-V to the blob's GLSL, inputs, outputs, constants, samplers
//   Front end       glslang in a child process, its output as bytes
//   CompileHlsl     screening, front end, translation

#include "Platform/D3D9/HlslCompiler.h"

#include "Platform/D3D9/HlslLegacySyntax.h"
#include "Platform/Win32/ChildProcess.h"

// Declares the HLSL-only members of glslang::TShader; they are inline and
// change no layout.
#ifndef ENABLE_HLSL
#define ENABLE_HLSL 1
#endif
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_glsl.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace d3d9
{
namespace
{
// Appended to the vertex program's text once gl_Position is written. The xy offset is multiplied
// by w so that it is still the same offset after the divide by w. It is added before the flip, so
// a z of 1 turns the offset over too: 1 - 2 * 1 = -1, while a z of 0 leaves y alone. The last line
// maps Direct3D's depth range 0..w to OpenGL's -w..w: z = 0 becomes -w and z = w stays w.
const char* const kPositionFixup =
    "    gl_Position.xy += lw_PositionFixup.xy * gl_Position.w;\n"
    "    gl_Position.y *= 1.0 - 2.0 * lw_PositionFixup.z;\n"
    "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n";

// ---------------------------------------------------------------------------
// Semantics

struct Semantic
{
    ShaderSemantic semantic;
    uint32_t index;
};

// "COLOR1" -> (Color, 1), "TEXCOORD" -> (TexCoord, 0), "SV_Target0" -> (Color, 0).
std::optional<Semantic> ParseSemantic(std::string text)
{
    // Upper case first, so that "color0" and "COLOR0" parse alike.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    size_t digits = text.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1])))
        --digits;
    // At most two digits are taken, which keeps std::stoul below from overflowing: "TEXCOORD15"
    // passes and "TEXCOORD123" is refused.
    if (text.size() - digits > 2)
        return std::nullopt;
    const uint32_t index = digits < text.size() ? static_cast<uint32_t>(std::stoul(text.substr(digits))) : 0;
    std::string name = text.substr(0, digits);
    // The two system-value names fold into their Direct3D 9 counterparts here, so the binding code
    // below handles one spelling of each.
    if (name == "SV_TARGET")
        name = "COLOR";
    else if (name == "SV_DEPTH")
        name = "DEPTH";
    const ShaderSemantic all[] = {
        ShaderSemantic::Position, ShaderSemantic::BlendWeight, ShaderSemantic::BlendIndices,
        ShaderSemantic::Normal,   ShaderSemantic::PointSize,   ShaderSemantic::TexCoord,
        ShaderSemantic::Tangent,  ShaderSemantic::Binormal,    ShaderSemantic::Color,
        ShaderSemantic::Fog,      ShaderSemantic::Depth,
    };
    for (ShaderSemantic s : all)
        if (name == ShaderSemanticName(s))
            return Semantic{s, index};
    return std::nullopt;
}

// The index is written even when the source left it out, so "COLOR" and "COLOR0" both give
// "COLOR0". Claim relies on that to see them as duplicates, and the GLSL names are built from the
// same label.
std::string SemanticLabel(const Semantic& s)
{
    return ShaderSemanticName(s.semantic) + std::to_string(s.index);
}

// ---------------------------------------------------------------------------
// GlslTranslator

// Turns the SPIR-V of one entry point into the blob's GLSL and interface.
class GlslTranslator
{
public:
    // SPIRV-Cross parses the words in mGlsl's constructor and throws on SPIR-V it cannot read, so
    // an instance has to be made inside the caller's try block.
    GlslTranslator(std::vector<uint32_t> spirv, ShaderStage stage, uint32_t maxRegisters,
                   std::map<std::string, uint32_t> bindings)
        : mGlsl(std::move(spirv)), mStage(stage), mMaxRegisters(maxRegisters), mBindings(std::move(bindings))
    {
    }

    // The Bind methods change names and decorations in mGlsl and so must all run before compile(),
    // which prints them. What SPIRV-Cross cannot express, the array length and the position
    // fix-up, is edited into the text afterwards. On failure the blob may be left partly filled,
    // so a caller must go by the return value.
    bool Translate(ShaderBlob& blob, std::string& error)
    {
        blob.stage = mStage;
        // A snapshot with copies of the source's names: r.name in the error messages below is
        // still the author's name after set_name has given the variable another.
        const spirv_cross::ShaderResources resources = mGlsl.get_shader_resources();
        if (!BindInputs(resources, blob, error) || !BindOutputs(resources, blob, error) ||
            !BindConstants(resources, blob, error) || !BindSamplers(resources, blob, error))
            return false;

        spirv_cross::CompilerGLSL::Options options;
        options.version = 330;
        options.es = false;
        // GLSL 3.30 has no layout(binding), and with this off SPIRV-Cross does not reach for the
        // 420pack extension to write one. Sampler stages travel in the blob instead.
        options.enable_420pack_extension = false;
        mGlsl.set_common_options(options);
        // The SPIR-V knows nothing of this uniform, so it is declared by hand for the text of
        // kPositionFixup, which reads it.
        if (mStage == ShaderStage::Vertex)
            mGlsl.add_header_line("uniform vec4 lw_PositionFixup;");
        blob.glsl = mGlsl.compile();
        if (!SizeConstantArray(blob, error))
            return false;

        if (mStage == ShaderStage::Vertex)
        {
            // The entry point is the last function of the text.
            const size_t close = blob.glsl.rfind('}');
            if (close == std::string::npos)
            {
                error = "error: unexpected GLSL output";
                return false;
            }
            blob.glsl.insert(close, kPositionFixup);
        }
        return true;
    }

private:
    // The flattened array is declared as long as its last member reaches;
    // with bound registers another member may reach further.
    static bool SizeConstantArray(ShaderBlob& blob, std::string& error)
    {
        // An empty name means BindConstants found no constant block, so there is no array to size.
        // For an example of the correction, let A be bound to c10 and B, declared last, be placed
        // at c0: the text says length 1 after B, but A needs index 10, so the length becomes 11.
        if (blob.constantArray.empty())
            return true;
        const std::string declaration = "uniform vec4 " + blob.constantArray + "[";
        const size_t at = blob.glsl.find(declaration);
        if (at == std::string::npos)
            return true; // no constant is read
        const size_t close = blob.glsl.find(']', at);
        if (close == std::string::npos)
        {
            error = "error: unexpected GLSL output";
            return false;
        }
        // The offset just past '[', so the replaced span is the number alone and both brackets
        // stay.
        const size_t digits = at + declaration.size();
        blob.glsl.replace(digits, close - digits, std::to_string(blob.constantRegisterCount));
        return true;
    }

    // The semantic text is in the SPIR-V only because RunFrontEnd asks glslang for its HLSL
    // decorations. A variable with no semantic, or one ParseSemantic does not know, sets the error
    // and gives nothing.
    std::optional<Semantic> SemanticOf(const spirv_cross::Resource& r, std::string& error)
    {
        const std::string text = mGlsl.get_decoration_string(r.id, spv::DecorationUserSemantic);
        std::optional<Semantic> s = ParseSemantic(text);
        if (!s)
            error = "error: '" + r.name + "': unsupported semantic '" + text + "'";
        return s;
    }

    // Two variables with one label would get the same GLSL name. Inputs and outputs each keep a
    // list of their own, so a program may still read COLOR0 and write COLOR0.
    bool Claim(std::vector<std::string>& seen, const Semantic& s, std::string& error)
    {
        const std::string label = SemanticLabel(s);
        if (std::find(seen.begin(), seen.end(), label) != seen.end())
        {
            error = "error: semantic " + label + " is used twice";
            return false;
        }
        seen.push_back(label);
        return true;
    }

    // A built-in may not carry a location as well, so that goes first. With the BuiltIn decoration
    // SPIRV-Cross prints the gl_ variable in place of the shader's own.
    void MakeBuiltIn(spirv_cross::ID id, spv::BuiltIn builtIn)
    {
        mGlsl.unset_decoration(id, spv::DecorationLocation);
        mGlsl.set_decoration(id, spv::DecorationBuiltIn, builtIn);
    }

    // A negative location means the variable is matched by name. GLSL 3.30 allows explicit
    // locations on vertex inputs and fragment outputs but not between the stages, so there the
    // vertex output and the pixel input must be spelled alike.
    void MakeVarying(spirv_cross::ID id, const std::string& name, int32_t location)
    {
        mGlsl.set_name(id, name);
        if (location >= 0)
            mGlsl.set_decoration(id, spv::DecorationLocation, static_cast<uint32_t>(location));
        else
            mGlsl.unset_decoration(id, spv::DecorationLocation);
    }

    // A vertex input TEXCOORD1 becomes lw_in_TEXCOORD1 at a fixed location. A pixel input
    // TEXCOORD1 becomes lw_TEXCOORD1 with none, the very name BindOutputs gives the vertex
    // program's output.
    bool BindInputs(const spirv_cross::ShaderResources& resources, ShaderBlob& blob, std::string& error)
    {
        std::vector<std::string> seen;
        for (const spirv_cross::Resource& r : resources.stage_inputs)
        {
            const std::optional<Semantic> s = SemanticOf(r, error);
            if (!s || !Claim(seen, *s, error))
                return false;
            // The position a pixel program reads is gl_FragCoord. It needs no partner in the
            // vertex program, so it is not listed among the blob's inputs.
            if (mStage == ShaderStage::Pixel && s->semantic == ShaderSemantic::Position)
            {
                MakeBuiltIn(r.id, spv::BuiltInFragCoord);
                continue;
            }
            int32_t location = -1;
            std::string name = "lw_" + SemanticLabel(*s);
            if (mStage == ShaderStage::Vertex)
            {
                // The location depends on semantic and index alone, so a given semantic has the
                // same one in every vertex program. A negative result marks a pair that has no
                // slot.
                location = ShaderInputLocation(s->semantic, s->index);
                if (location < 0)
                {
                    error = "error: vertex input semantic " + SemanticLabel(*s) + " is not supported";
                    return false;
                }
                name = "lw_in_" + SemanticLabel(*s);
            }
            MakeVarying(r.id, name, location);
            blob.inputs.push_back({s->semantic, s->index, name, location});
        }
        return true;
    }

    // Built-in outputs are redirected to their gl_ variables and left out of blob.outputs, which
    // lists only varyings and colour targets.
    bool BindOutputs(const spirv_cross::ShaderResources& resources, ShaderBlob& blob, std::string& error)
    {
        std::vector<std::string> seen;
        bool position = false;
        // SV_Position reaches this point as a built-in already and is not among stage_outputs, so
        // it has to be counted here for the check at the end.
        for (const spirv_cross::BuiltInResource& r : resources.builtin_outputs)
            position = position || r.builtin == spv::BuiltInPosition;
        for (const spirv_cross::Resource& r : resources.stage_outputs)
        {
            const std::optional<Semantic> s = SemanticOf(r, error);
            if (!s || !Claim(seen, *s, error))
                return false;
            if (mStage == ShaderStage::Vertex)
            {
                // Only index 0 is the real position. POSITION1 falls through and becomes an
                // ordinary varying, lw_POSITION1.
                if (s->semantic == ShaderSemantic::Position && s->index == 0)
                {
                    MakeBuiltIn(r.id, spv::BuiltInPosition);
                    position = true;
                    continue;
                }
                if (s->semantic == ShaderSemantic::PointSize)
                {
                    MakeBuiltIn(r.id, spv::BuiltInPointSize);
                    continue;
                }
                const std::string name = "lw_" + SemanticLabel(*s);
                MakeVarying(r.id, name, -1);
                blob.outputs.push_back({s->semantic, s->index, name, -1});
                continue;
            }
            // Depth goes to gl_FragDepth, which has no location; the check after this one would
            // otherwise refuse it for not being a colour.
            if (s->semantic == ShaderSemantic::Depth)
            {
                MakeBuiltIn(r.id, spv::BuiltInFragDepth);
                continue;
            }
            // Direct3D 9 has four render targets at most, so COLOR0 to COLOR3 are taken, and the
            // index is the output's location: COLOR2 is written to location 2.
            if (s->semantic != ShaderSemantic::Color || s->index > 3)
            {
                error = "error: pixel output semantic " + SemanticLabel(*s) + " is not supported";
                return false;
            }
            const std::string name = "lw_out_" + SemanticLabel(*s);
            const int32_t location = static_cast<int32_t>(s->index);
            MakeVarying(r.id, name, location);
            blob.outputs.push_back({s->semantic, s->index, name, location});
        }
        // The appended fix-up reads gl_Position, which would be undefined if the program had not
        // written it.
        if (mStage == ShaderStage::Vertex && !position)
        {
            error = "error: the vertex program writes no POSITION output";
            return false;
        }
        return true;
    }

    // The global constants become one vec4 array, each constant starting at
    // a register of its own as Direct3D 9 places them: bound constants at
    // their registers, the others in declaration order at the lowest free
    // registers that hold them.
    bool BindConstants(const spirv_cross::ShaderResources& resources, ShaderBlob& blob, std::string& error)
    {
        // constantArray stays empty on this path, and SizeConstantArray takes that as its sign to
        // do nothing.
        if (resources.uniform_buffers.empty())
            return true;
        // glslang gathers loose global constants into one block. The code below lays out a single
        // block as one array, so a second one is refused.
        if (resources.uniform_buffers.size() > 1 || !resources.storage_buffers.empty())
        {
            error = "error: constant buffers are not supported; declare constants at global scope";
            return false;
        }
        const spirv_cross::Resource& block = resources.uniform_buffers[0];
        const spirv_cross::SPIRType& type = mGlsl.get_type(block.base_type_id);
        // The members are described first and placed later. The index i stays the same in the
        // block type and in blob.constants, and the offsets written at the end rely on that.
        for (uint32_t i = 0; i < type.member_types.size(); ++i)
        {
            ShaderConstant c;
            if (!DescribeConstant(type, block.base_type_id, i, c, error))
                return false;
            blob.constants.push_back(c);
        }

        // One slot for each register, pointing to the constant that holds it. The pointers lead
        // into blob.constants, so nothing may be added to that vector from here on.
        std::vector<const ShaderConstant*> taken(mMaxRegisters, nullptr);
        // A run that would reach past the register file counts as not free, which also keeps the
        // index within the vector.
        auto isFree = [&](uint32_t first, uint32_t count) {
            for (uint32_t r = first; r < first + count; ++r)
                if (r >= mMaxRegisters || taken[r])
                    return false;
            return true;
        };
        auto place = [&](ShaderConstant& c, uint32_t first) {
            c.registerIndex = first;
            for (uint32_t r = first; r < first + c.registerCount; ++r)
                taken[r] = &c;
        };
        // One past the highest register used. It may rise above the limit, and then it serves as
        // the number in the error message.
        uint32_t needed = 0;
        // Bound constants go first, so that an unbound one declared earlier cannot take a register
        // that a later binding names.
        for (ShaderConstant& c : blob.constants)
        {
            auto bound = mBindings.find(c.name);
            if (bound == mBindings.end())
                continue;
            const uint32_t first = bound->second;
            // Looks only at registers that exist; a run that leaves the file is caught through
            // `needed` just below.
            for (uint32_t r = first; r < first + c.registerCount && r < mMaxRegisters; ++r)
                if (taken[r])
                {
                    error = "error: '" + c.name + "' and '" + taken[r]->name + "' are both bound to register c" +
                            std::to_string(r);
                    return false;
                }
            needed = std::max(needed, first + c.registerCount);
            // Leaves before place(), which would write past the end of `taken`. A float4x4 bound
            // to c254 in a file of 256 needs 258 registers, and the check after both passes
            // reports that.
            if (needed > mMaxRegisters)
                break;
            place(c, first);
        }
        // With a float4x4 bound to c0 and a float3 to c5, an unbound float takes the gap at c4. An
        // unbound float4x4 after it finds no run of four until c6, fills c6 to c9 and brings
        // `needed` to 10.
        if (needed <= mMaxRegisters)
            for (ShaderConstant& c : blob.constants)
            {
                if (mBindings.count(c.name))
                    continue;
                uint32_t first = 0;
                while (first < mMaxRegisters && !isFree(first, c.registerCount))
                    ++first;
                // When no run was found `first` equals the limit, so this sum exceeds it and the
                // failure is reported with the others.
                needed = std::max(needed, first + c.registerCount);
                if (first >= mMaxRegisters)
                    break;
                place(c, first);
            }
        if (needed > mMaxRegisters)
        {
            error = "error: the constants need " + std::to_string(needed) + " registers, the profile has " +
                    std::to_string(mMaxRegisters);
            return false;
        }
        // A register is one vec4 of 16 bytes, so c5 lies at byte 80. Flattening turns these
        // offsets into array indices, so they must be set before the text is generated.
        for (uint32_t i = 0; i < blob.constants.size(); ++i)
            mGlsl.set_member_decoration(block.base_type_id, i, spv::DecorationOffset,
                                        blob.constants[i].registerIndex * 16);
        // Each stage has its own array name because uniforms of one name are shared across the
        // stages of a linked OpenGL program, and the two register files are separate.
        blob.constantArray = mStage == ShaderStage::Vertex ? "lw_vs_c" : "lw_ps_c";
        blob.constantRegisterCount = needed;
        // A flattened block is declared under its type's name.
        mGlsl.set_name(block.base_type_id, blob.constantArray);
        // Makes SPIRV-Cross print a plain vec4 array rather than a uniform block. It throws when
        // the members mix basic types, such as int and float, and CompileHlsl turns that into a
        // compile error.
        mGlsl.flatten_buffer_block(block.id);
        return true;
    }

    // Name, class, shape and register count of one global constant.
    bool DescribeConstant(const spirv_cross::SPIRType& type, spirv_cross::TypeID typeId, uint32_t i, ShaderConstant& c,
                          std::string& error)
    {
        const spirv_cross::SPIRType& member = mGlsl.get_type(type.member_types[i]);
        if (member.basetype == spirv_cross::SPIRType::Struct)
        {
            error = "error: structure constants are not supported";
            return false;
        }
        const size_t bytes = mGlsl.get_declared_struct_member_size(type, i);
        c.name = mGlsl.get_member_name(typeId, i);
        // Rounds up to whole registers: a float3 has 12 bytes and takes (12 + 15) / 16 = 1, a
        // row_major float4x4 has 64 and takes 4.
        c.registerCount = static_cast<uint32_t>((bytes + 15) / 16);
        c.elements = member.array.empty() ? 1 : member.array[0];
        // HLSL's floatRxC is a SPIR-V matrix of R columns of C rows, and
        // HLSL column_major is SPIR-V RowMajor.
        if (member.columns > 1)
        {
            // The layout decides the register count as well. A column_major float4x3 is three
            // columns, 48 bytes and 3 registers; a row_major one is four rows, 64 bytes and 4
            // registers. Its rows and columns below are 4 and 3 either way.
            const bool rowMajorSpirv = mGlsl.has_member_decoration(typeId, i, spv::DecorationRowMajor);
            c.constantClass = rowMajorSpirv ? ShaderConstantClass::MatrixColumns : ShaderConstantClass::MatrixRows;
            c.rows = member.columns;
            c.columns = member.vecsize;
        }
        else
        {
            c.constantClass = member.vecsize > 1 ? ShaderConstantClass::Vector : ShaderConstantClass::Scalar;
            c.rows = 1;
            c.columns = member.vecsize;
        }
        return true;
    }

    bool BindSamplers(const spirv_cross::ShaderResources& resources, ShaderBlob& blob, std::string& error)
    {
        // Textures and samplers declared as separate objects are the later Direct3D style. The
        // Direct3D 9 sampler types arrive as combined images, which the loop below handles.
        if (!resources.separate_images.empty() || !resources.separate_samplers.empty() ||
            !resources.storage_images.empty())
        {
            error = "error: only sampler2D samplers read with tex2D are supported";
            return false;
        }
        if (mStage == ShaderStage::Vertex && !resources.sampled_images.empty())
        {
            error = "error: vertex programs cannot read textures";
            return false;
        }
        for (const spirv_cross::Resource& r : resources.sampled_images)
        {
            const spirv_cross::SPIRType& type = mGlsl.get_type(r.type_id);
            // SPIRV-Cross reports every combined image here, cube and volume ones too, so the
            // dimension has to be tested for each.
            if (type.image.dim != spv::Dim2D || !type.array.empty())
            {
                error = "error: '" + r.name + "': only single 2D samplers are supported";
                return false;
            }
            ShaderSampler s;
            s.name = r.name;
            // The binding comes from the register(sN) in the text. RewriteLegacyHlsl gives a
            // number to global samplers that had none, so the stage does not hang on the front
            // end's own numbering.
            s.stage = mGlsl.get_decoration(r.id, spv::DecorationBinding);
            s.glslName = "lw_sampler" + std::to_string(s.stage);
            mGlsl.set_name(r.id, s.glslName);
            // The stage is kept in the blob and in the name, lw_sampler3 for s3; the generated
            // text carries no binding for it.
            mGlsl.unset_decoration(r.id, spv::DecorationBinding);
            blob.samplers.push_back(s);
        }
        return true;
    }

    spirv_cross::CompilerGLSL mGlsl;
    ShaderStage mStage;
    // Both the limit for the placement in BindConstants and the size of its table of taken
    // registers.
    uint32_t mMaxRegisters;
    std::map<std::string, uint32_t> mBindings; // constant name -> its bound register
};

// ---------------------------------------------------------------------------
// Front end

std::string Trimmed(const char* text)
{
    // A null log gives an empty string. Trailing line breaks go, so the text can stand as a
    // message of its own.
    std::string s = text ? text : "";
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

// What the front end hands back: success, its messages and the SPIR-V.
struct FrontEndOutput
{
    bool ok = false;
    std::string messages;
    std::vector<uint32_t> spirv;
};

// A compile takes milliseconds; one that takes this long has hung.
constexpr std::chrono::seconds kFrontEndTimeLimit{5};

// glslang's HLSL front end: parse, link, the entry point check and SPIR-V.
FrontEndOutput RunFrontEnd(const std::string& text, const char* entry, ShaderStage stage)
{
    // CompileHlsl runs this in a child process, and PrepareGlslang runs it once in this one on a
    // text of its own. It reports through the returned value alone, which is all that can be
    // carried back from a child.
    const EShLanguage language = stage == ShaderStage::Vertex ? EShLangVertex : EShLangFragment;
    const EShMessages messages =
        static_cast<EShMessages>(EShMsgSpvRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible);

    FrontEndOutput out;
    glslang::TShader shader(language);
    // The shader keeps these pointers rather than copies, so the arrays and `text` must outlive
    // parse().
    const char* strings[] = {text.c_str()};
    const int lengths[] = {static_cast<int>(text.size())};
    shader.setStringsWithLengths(strings, lengths, 1);
    shader.setEntryPoint(entry);
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    // Keeps the HLSL semantics in the SPIR-V as decorations. Without them GlslTranslator could not
    // tell which variable is TEXCOORD1 and which is COLOR0.
    shader.setEnvTargetHlslFunctionality1();
    if (!shader.parse(GetDefaultResources(), 100, false, messages))
    {
        out.messages = Trimmed(shader.getInfoLog());
        return out;
    }
    // The program holds a pointer to the shader, so it is declared after it and thus destroyed
    // before it.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages))
    {
        out.messages = Trimmed(program.getInfoLog());
        return out;
    }
    // Whatever the log holds after a good parse is warnings, and they go along with the result.
    out.messages = Trimmed(shader.getInfoLog());
    // The front end only warns about a missing entry point.
    if (program.getIntermediate(language)->getNumEntryPoints() == 0)
    {
        out.messages = std::string("error: entry point '") + entry + "' not found";
        return out;
    }
    glslang::GlslangToSpv(*program.getIntermediate(language), out.spirv);
    out.ok = true;
    return out;
}

// glslang's process-wide set-up and its tables of built-in functions, made
// once in this process before any front end child is forked: the children
// share the tables instead of each building them, and never find glslang's
// global lock held by a thread that does not live on in them.
void PrepareGlslang()
{
    // Threads that compile at the same moment wait here until the first has finished, so none
    // forks a child while the tables are half built.
    static std::once_flag once;
    std::call_once(once, [] {
        glslang::InitializeProcess();
        // A text of our own that compiles; only the tables it builds matter.
        (void)RunFrontEnd("float4 main() : COLOR0 { return 0; }", "main", ShaderStage::Pixel);
    });
}

// The output as bytes: the success byte, the messages' length (4 bytes) and
// text, then the SPIR-V words.
std::string Encode(const FrontEndOutput& out)
{
    // The length is stored in the machine's own byte order, which is enough between a process and
    // its child. A success without messages and with five SPIR-V words is 1 + 4 + 0 + 20 = 25
    // bytes.
    const uint32_t length = static_cast<uint32_t>(out.messages.size());
    std::string bytes(1, out.ok ? '\1' : '\0');
    bytes.append(reinterpret_cast<const char*>(&length), sizeof(length));
    bytes += out.messages;
    bytes.append(reinterpret_cast<const char*>(out.spirv.data()), out.spirv.size() * sizeof(uint32_t));
    return bytes;
}

std::optional<FrontEndOutput> Decode(std::string_view bytes)
{
    // A child can die halfway through its output, so each size is checked before the bytes behind
    // it are read. Anything that does not fit the layout gives nothing.
    uint32_t length = 0;
    if (bytes.size() < 1 + sizeof(length))
        return std::nullopt;
    // Copied rather than read through a cast pointer, as the four bytes start at offset 1 and are
    // not aligned.
    std::memcpy(&length, bytes.data() + 1, sizeof(length));
    FrontEndOutput out;
    out.ok = bytes[0] == '\1';
    bytes.remove_prefix(1 + sizeof(length));
    if (length > bytes.size())
        return std::nullopt;
    out.messages = bytes.substr(0, length);
    bytes.remove_prefix(length);
    // What is left must be whole words. A success without a single word is damaged too, since the
    // translator would have nothing to read.
    if (bytes.size() % sizeof(uint32_t) != 0 || (out.ok && bytes.empty()))
        return std::nullopt;
    out.spirv.resize(bytes.size() / sizeof(uint32_t));
    // An empty vector's data() may be null, and memcpy with a null pointer is undefined even for
    // zero bytes.
    if (!bytes.empty())
        std::memcpy(out.spirv.data(), bytes.data(), bytes.size());
    return out;
}
}

// ---------------------------------------------------------------------------
// CompileHlsl

HlslCompileResult CompileHlsl(std::string_view source, const char* entry, ShaderStage stage,
                              uint32_t maxConstantRegisters)
{
    // Has to come before the child is started further down, for the child takes over the tables
    // and lock state as they are at that moment.
    PrepareGlslang();
    HlslCompileResult result;
    // These two steps alter the text, and the checks and the front end see only the altered one.
    // The constant bindings are taken out of it and reach the translator by way of `bindings`.
    std::string text = RewriteLegacyHlsl(source);
    std::map<std::string, uint32_t> bindings = TakeConstantRegisters(text);
    // Comes first among the checks because the later ones go by bracket depth, which means little
    // in a text whose brackets do not match.
    if (!HasBalancedBrackets(text))
    {
        result.messages = "error: unbalanced brackets";
        return result;
    }
    if (const std::string qualifier = FindGlobalParameterQualifier(text); !qualifier.empty())
    {
        result.messages = "error: '" + qualifier + "' outside a parameter list";
        return result;
    }
    if (!RegisterBindingsAreWellFormed(text))
    {
        result.messages = "error: a register binding is not of the form register(c4)";
        return result;
    }
    if (!EntryParametersAreNamed(text, entry))
    {
        result.messages = std::string("error: a parameter of '") + entry + "' has no name";
        return result;
    }
    if (const std::string twice = FindRedeclaredGlobal(text); !twice.empty())
    {
        result.messages = "error: redefinition of '" + twice + "'";
        return result;
    }
    if (const std::string vector = FindOneComponentVectorInMul(text); !vector.empty())
    {
        result.messages = "error: mul() in a text with the one-component vector '" + vector + "' is not supported";
        return result;
    }
    // The front end crashes on some damaged texts, so it runs in a child
    // process whose crash fails only this compile.
    const win32::ChildOutput child =
        win32::RunInChildProcess([&] { return Encode(RunFrontEnd(text, entry, stage)); }, kFrontEndTimeLimit);
    // A child that crashed or ran out of time and one whose bytes do not decode end alike, with no
    // front end result; only the wording of the message differs.
    std::optional<FrontEndOutput> frontEnd = child.ok ? Decode(child.bytes) : std::nullopt;
    if (!frontEnd)
    {
        result.messages = "error: the shader front end failed (" +
                          (child.ok ? std::string("its output is damaged") : child.failure) + ")";
        return result;
    }
    // Set before the test of ok, so a failure returns the front end's errors and a success keeps
    // its warnings.
    result.messages = std::move(frontEnd->messages);
    if (!frontEnd->ok)
        return result;
    // SPIRV-Cross reports what it cannot translate by throwing. Caught here, that becomes a failed
    // compile like any other, and the exception does not reach the caller.
    try
    {
        GlslTranslator translator(std::move(frontEnd->spirv), stage, maxConstantRegisters, std::move(bindings));
        std::string error;
        result.ok = translator.Translate(result.blob, error);
        // Replaces any front end warnings, so a failed result holds the error alone.
        if (!result.ok)
            result.messages = error;
    }
    catch (const std::exception& e)
    {
        result.ok = false;
        result.messages = std::string("error: ") + e.what();
    }
    return result;
}
}
