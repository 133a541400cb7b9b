#pragma once
// GLSL ES 3.00 programs: compiled and linked once, uniforms looked up once.
#include <string>

#include "platform/render/gl.h"

namespace deuce {

class Shader_Program {
public:
    Shader_Program() = default;
    ~Shader_Program();
    Shader_Program(const Shader_Program&) = delete;
    Shader_Program& operator=(const Shader_Program&) = delete;

    // False and the compiler's message, naming the program.
    bool build(const char* name, const char* vertex_source, const char* fragment_source, std::string& error);
    // For sources without a #version line: `header` (the version and #defines) goes first.
    bool build(const char* name, const std::string& header, const char* vertex_source, const char* fragment_source,
               std::string& error);
    GLuint id() const { return id_; }
    // -1 when the program has no such uniform (optimised away); GL ignores -1.
    GLint uniform(const char* name) const;
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

// The sources, in shader_sources.cpp.
extern const char* const lit_vertex_source;
extern const char* const lit_fragment_source;
extern const char* const depth_vertex_source;
extern const char* const depth_fragment_source;
extern const char* const sky_vertex_source;
extern const char* const sky_fragment_source;
extern const char* const ui_vertex_source;
extern const char* const ui_fragment_source;
extern const char* const effect_vertex_source;
extern const char* const effect_fragment_source;
extern const char* const upscale_vertex_source;
extern const char* const upscale_fragment_source;

}  // namespace deuce
