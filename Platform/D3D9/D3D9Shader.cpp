/*
 * Turns serialized shader blobs into OpenGL shaders and links one vertex and one pixel shader into
 * a program. CompileShaderBlob checks and compiles a blob; a D3D9Shader then keeps both the blob
 * and the GL shader, and LinkShaderProgram reads them back. Some pairs cannot link from their
 * stored shaders, so their GLSL text is edited and compiled again as a sprite or flat variant.
 * Such variants belong to the D3D9Program and go with DeleteShaderProgram, while the stored
 * shaders stay with their D3D9Shader. The GL calls need the device's context to be current.
 */
#include "Platform/D3D9/D3D9Shader.h"

#include "Platform/D3D9/D3D9Device.h"
#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GL.h"

#include <regex>
#include <string>

namespace d3d9
{
namespace
{
std::string ShaderLog(unsigned shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating zero in the length and reports 0 for a shader without a log. At
    // least one zero byte is kept, so the text can be printed either way.
    std::string log(size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    return log;
}

std::string ProgramLog(unsigned program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    return log;
}

// The pixel stage's text with its first texture coordinate read from the
// point sprite's coordinate (s, t, 0, 1); empty when it reads none.
std::string SpriteFragmentText(const ShaderBlob& pixel)
{
    for (const ShaderVarying& input : pixel.inputs)
    {
        if (input.semantic != ShaderSemantic::TexCoord || input.index != 0)
            continue;
        // Group 1 takes the line break before the declaration, so only a declaration at the start
        // of a line matches; a "flat in" line does not.
        static const std::regex kDeclaration(R"((^|\n)in (float|vec2|vec3|vec4) (\w+);)");
        std::smatch match;
        std::string text = pixel.glsl;
        // The matches point into text, so text may be edited only once the search is over, as it
        // is just before the return.
        for (auto at = text.cbegin(); std::regex_search(at, text.cend(), match, kDeclaration); at = match[0].second)
        {
            if (match[3] != input.glslName)
                continue;
            const std::string type = match[2];
            const char* value = type == "float" ? "gl_PointCoord.x"
                : type == "vec2"                ? "gl_PointCoord"
                : type == "vec3"                ? "vec3(gl_PointCoord, 0.0)"
                                                : "vec4(gl_PointCoord, 0.0, 1.0)";
            // Skips the line break of group 1 so that it survives the edit. With "\nin vec2 uv;"
            // found at offset 40, the 11 characters from 41 on become "#define uv gl_PointCoord",
            // and later uses of the name expand to the sprite coordinate.
            const size_t start = size_t(match[0].first - text.cbegin() + match.length(1));
            text.replace(start, size_t(match.length(0) - match.length(1)), "#define " + input.glslName + " " + value);
            return text;
        }
    }
    return {};
}

// The vertex stage's text with the outputs the pixel stage reads without
// interpolation declared so too, as GLSL requires of the pair (Direct3D
// leaves interpolation to the pixel shader alone); empty when none is.
std::string FlatVertexText(const std::string& vertex, const std::string& fragment)
{
    // A match ends at the semicolon, which leaves the next line's break for the next match, so
    // neighbouring flat inputs are all found.
    static const std::regex kFlatInput(R"((^|\n)flat in (\w+) (\w+);)");
    std::string text;
    for (std::sregex_iterator it(fragment.begin(), fragment.end(), kFlatInput), end; it != end; ++it)
    {
        const std::string output = "\nout " + (*it)[2].str() + " " + (*it)[3].str() + ";";
        // The first search runs on the original text and later ones on the edited copy, so the
        // edits add up.
        const size_t at = (text.empty() ? vertex : text).find(output);
        // Type and name must both agree with an output line; an input without such a line leaves
        // the vertex text as it is.
        if (at == std::string::npos)
            continue;
        if (text.empty())
            text = vertex;
        // The match starts at the line break, so the word goes one character later: "\nout vec4
        // c;" becomes "\nflat out vec4 c;".
        text.insert(at + 1, "flat ");
    }
    return text;
}

// The OpenGL shader of one stage's text, or 0 (logged) when it does not compile.
unsigned CompileGlsl(ShaderStage stage, const std::string& text, const char* what)
{
    const unsigned shader = glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* source = text.c_str();
    // GL copies the source during this call, so the string need not outlive it. Null lengths mean
    // zero-terminated text.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    // The log has to be read before the shader is deleted.
    D3D9Log("D3D9: GLSL %s program does not compile:\n%s\n", what, ShaderLog(shader).c_str());
    glDeleteShader(shader);
    return 0;
}

// The register array's uniform location: its name, or its first element's.
int ConstantArrayLocation(unsigned program, const std::string& name)
{
    // A stage without a register array has an empty name and gets -1, the location glUniform calls
    // ignore.
    if (name.empty())
        return -1;
    const int location = glGetUniformLocation(program, name.c_str());
    return location >= 0 ? location : glGetUniformLocation(program, (name + "[0]").c_str());
}
}

// Takes over the GL shader, which the destructor deletes.
template <class Interface, ShaderStage Stage>
D3D9Shader<Interface, Stage>::D3D9Shader(D3D9Device* device, ShaderBlob blob, unsigned shader)
    : D3D9Object<Interface>(device), mBlob(std::move(blob)), mShader(shader)
{
}

template <class Interface, ShaderStage Stage>
D3D9Shader<Interface, Stage>::~D3D9Shader()
{
    D3D9Device* device = this->Device();
    // GL deletes from whichever context is current, so the device's own must be current first. The
    // shader is deleted last; if a program still has it attached, GL only marks it and frees it on
    // the last detach.
    device->MakeCurrent();
    device->ForgetPrograms(this);
    glDeleteShader(mShader);
}

// The member functions are defined in this source file, so other sources link against these two
// instantiations. Another interface or stage would need its own line here.
template class D3D9Shader<IDirect3DVertexShader9, ShaderStage::Vertex>;
template class D3D9Shader<IDirect3DPixelShader9, ShaderStage::Pixel>;

HRESULT CompileShaderBlob(const DWORD* function, ShaderStage stage, ShaderBlob& blob, unsigned& shader)
{
    const size_t size = function ? ShaderBlobByteSize(function) : 0;
    // A null function counts as size 0 and is refused here. The stage is compared only after the
    // blob was read, and a pixel blob passed as a vertex shader fails.
    if (size == 0 || !DeserializeShaderBlob(function, size, blob) || blob.stage != stage)
        return D3DERR_INVALIDCALL;
    shader = CompileGlsl(stage, blob.glsl, stage == ShaderStage::Vertex ? "vertex" : "pixel");
    return shader ? D3D_OK : D3DERR_INVALIDCALL;
}

bool LinkShaderProgram(
    const D3D9VertexShader& vertex, const D3D9PixelShader& pixel, bool sprites, D3D9Program& program)
{
    const ShaderBlob& vs = vertex.Blob();
    const ShaderBlob& ps = pixel.Blob();
    // Overwrites the old contents without deleting them, so the program must own no GL objects on
    // entry.
    program = D3D9Program();
    unsigned fragment = pixel.GLShader();
    // A sprite pair whose pixel shader yields no edited text links with the ordinary pixel shader.
    const std::string fragmentText = sprites ? SpriteFragmentText(ps) : std::string();
    if (!fragmentText.empty())
    {
        program.spriteFragment = CompileGlsl(ShaderStage::Pixel, fragmentText, "sprite pixel");
        if (!program.spriteFragment)
            return false;
        fragment = program.spriteFragment;
    }
    unsigned vertexShader = vertex.GLShader();
    // Compares against the pixel text that is really linked, which is the sprite text when there
    // is one.
    const std::string flatVertexText = FlatVertexText(vs.glsl, fragmentText.empty() ? ps.glsl : fragmentText);
    if (!flatVertexText.empty())
    {
        program.flatVertex = CompileGlsl(ShaderStage::Vertex, flatVertexText, "vertex");
        if (!program.flatVertex)
        {
            // Frees the sprite shader that may already have been compiled.
            DeleteShaderProgram(program);
            return false;
        }
        vertexShader = program.flatVertex;
    }
    program.program = glCreateProgram();
    glAttachShader(program.program, vertexShader);
    glAttachShader(program.program, fragment);
    glLinkProgram(program.program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        D3D9Log("D3D9: shader pair does not link:\n%s\n", ProgramLog(program.program).c_str());
        DeleteShaderProgram(program);
        return false;
    }
    // A plain text search of the vertex GLSL decides this, not a query of the linked program.
    program.writesPointSize = vs.glsl.find("gl_PointSize") != std::string::npos;
    program.vertexConstants = ConstantArrayLocation(program.program, vs.constantArray);
    program.pixelConstants = ConstantArrayLocation(program.program, ps.constantArray);
    program.vertexConstantCount = vs.constantRegisterCount;
    program.pixelConstantCount = ps.constantRegisterCount;
    program.positionFixup = glGetUniformLocation(program.program, "lw_PositionFixup");
    // glUniform1i writes to the program in use, so it must be bound first. It is still bound when
    // the function returns true.
    glUseProgram(program.program);
    for (const ShaderSampler& sampler : ps.samplers)
    {
        const int location = glGetUniformLocation(program.program, sampler.glslName.c_str());
        // The linker may drop a sampler the program does not use, which leaves location -1.
        // Otherwise a sampler of stage 2 reads texture unit 2, and the program keeps that value.
        if (location >= 0)
            glUniform1i(location, GLint(sampler.stage));
    }
    return true;
}

// Copes with a half-built program, since zero members are skipped. Deleting the program first
// detaches its shaders, so the variants can then really go.
void DeleteShaderProgram(D3D9Program& program)
{
    if (program.program)
        glDeleteProgram(program.program);
    if (program.spriteFragment)
        glDeleteShader(program.spriteFragment);
    if (program.flatVertex)
        glDeleteShader(program.flatVertex);
    // Clearing the names makes a second call harmless.
    program = D3D9Program();
}
}
