/*
 * Turns GLSL text into a linked program held in id_. The shorter build() forwards to the longer
 * one, which compiles both stages and links them; a failing step passes GL's log back as the error
 * and deletes the objects made on the way. uniform() and use() work on id_, so they belong after a
 * successful build().
 */
#include "platform/render/shader.h"

#include <vector>

namespace deuce {

namespace {

GLuint compile(GLenum kind, const char* header, const char* source, std::string& log) {
    GLuint s = glCreateShader(kind);
    // GL joins the two strings in order, so a #version line in the header still comes first; an
    // empty header adds nothing.
    const char* parts[2] = {header, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the closing zero; at least one byte is kept so that a missing
        // log reads as an empty string.
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log = text.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Shader_Program::~Shader_Program() {
    if (id_) glDeleteProgram(id_);
}

bool Shader_Program::build(const char* name, const char* vertex_source, const char* fragment_source,
                           std::string& error) {
    return build(name, std::string(), vertex_source, fragment_source, error);
}

bool Shader_Program::build(const char* name, const std::string& header, const char* vertex_source,
                           const char* fragment_source, std::string& error) {
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, header.c_str(), vertex_source, log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, header.c_str(), fragment_source, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked for deletion here and goes when the program does, so no
    // shader names need keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(id_, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string(name) + " program: " + text.data();
        glDeleteProgram(id_);
        // Keeps the destructor from deleting the same name again.
        id_ = 0;
        return false;
    }
    return true;
}

GLint Shader_Program::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace deuce
