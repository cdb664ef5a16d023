/*
 * Compiles and links a vertex and fragment shader pair, then looks up the uniform locations by
 * name. Failures travel up as text: Compile returns 0 with the driver's log, and Build puts the
 * program's name in front and returns false, leaving no shader or program behind. A GL context
 * must be current throughout.
 */
#include "engine/backends/GlProgram.h"

#include <vector>

namespace Engine {

namespace {

// The reported length counts the closing zero. At least one zeroed char is allocated, so an absent
// log gives an empty string.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

// Indexed by GlUniform, so the order must match the enum exactly: swapping two names would send
// values to the wrong uniforms without any error. A name missing at the end would leave a null
// pointer in the table.
constexpr std::array<const char*, static_cast<std::size_t>(GlUniform::Count)> kUniformNames{
    "uMvp",
    "uModel",
    "uNormalMatrix",
    "uProjMatrix",
    "uColor",
    "uUseVertexColor",
    "uOpacity",
    "uMainTex",
    "uReflectionTex",
    "uReflectionStrength",
    "uLightDirection",
    "uLightColor",
    "uAmbient",
    "uEye",
    "uHasNormals",
    "uPerPixel",
    "uInverseViewProjection",
    "uTop",
    "uHorizon",
    "uBottom",
    "uViewport",
    "uLensPos",
    "uLensAlpha",
    "uScreenSize"};

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_ != 0) glDeleteProgram(program_);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) {
        error = std::string(name) + ", " + error;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        glDeleteShader(vs);
        error = std::string(name) + ", " + error;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // GL keeps an attached shader until its program is deleted, so both can be given up now
    // whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(name) + ", link: " + log.data();
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    // A name the linked program does not use gives -1, including one declared in the source but
    // optimised away. For an array, the location is that of its first element.
    for (std::size_t i = 0; i < kUniformNames.size(); ++i)
        locations_[i] = glGetUniformLocation(program_, kUniformNames[i]);
    return true;
}

}  // namespace Engine
