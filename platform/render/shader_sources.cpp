// GLSL ES 3.00, so the same shaders run on phones, desktop Mesa and WebGL2.
#include "platform/render/shader.h"

namespace deuce {

// The lit program comes in variants, each a set of these switches defined before the source:
// TEXTURED, LIT (else unlit), SHADOWED, FOGGED. Software rasterisers run both sides of a branch,
// so features a surface does not use are compiled out rather than skipped at run time. For the
// same reason the sun's diffuse term and the fog are worked out per vertex (a directional light
// varies slowly over a surface); only the shadow lookup is per pixel.
const char* const lit_vertex_source = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
#if LIT
uniform mat3 u_normal_matrix;
uniform vec3 u_light_direction;  // toward the light
out vec2 v_diffuse;              // facing the light on the front side, on the back side
#endif
#if TEXTURED
uniform vec4 u_uv_transform;  // scale xy, offset zw
out vec2 v_uv;
#endif
#if SHADOWED
uniform mat4 u_light_matrix;
uniform float u_normal_bias;  // metres along the normal before the shadow lookup
out vec3 v_shadow;
#endif
#if FOGGED
uniform vec3 u_camera_position;
uniform vec2 u_fog;  // start, 1 / (end - start)
out float v_fog;
#endif
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
#if LIT
    vec3 n = normalize(u_normal_matrix * a_normal);
    float facing = dot(n, u_light_direction);
    v_diffuse = vec2(max(facing, 0.0), max(-facing, 0.0));
#endif
#if TEXTURED
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
#endif
#if SHADOWED
    // Pushed off the surface toward the light's side the surface faces, against self-shadowing.
    v_shadow = (u_light_matrix * vec4(world.xyz + n * (sign(facing) * u_normal_bias), 1.0)).xyz;
#endif
#if FOGGED
    v_fog = clamp((distance(world.xyz, u_camera_position) - u_fog.x) * u_fog.y, 0.0, 1.0);
#endif
    gl_Position = u_view_projection * world;
}
)";

const char* const lit_fragment_source = R"(
precision highp float;
precision highp sampler2DShadow;
uniform vec4 u_color;
out vec4 o_color;
#if LIT
in vec2 v_diffuse;
uniform vec3 u_light_color;  // colour times intensity
uniform vec3 u_ambient;
#endif
#if TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
#if SHADOWED
in vec3 v_shadow;
uniform sampler2DShadow u_shadow_map;
uniform vec2 u_shadow;  // strength, unused
float lit_fraction() {
    // One filtered tap: the comparison of 2 x 2 texels, blended, softens the edge by a texel.
    // (Each further tap costs a software rasteriser as much as the rest of the shading.)
    vec3 p = clamp(v_shadow, 0.0, 1.0);
    float s = texture(u_shadow_map, p);
    // Outside the map (beyond the shadow distance) everything is lit.
    float inside = step(abs(v_shadow.x - 0.5), 0.5) * step(abs(v_shadow.y - 0.5), 0.5) * step(v_shadow.z, 1.0);
    return mix(1.0, s, inside);
}
#endif
#if FOGGED
in float v_fog;
uniform vec3 u_fog_color;
#endif
void main() {
    vec4 albedo = u_color;
#if TEXTURED
    albedo *= texture(u_texture, v_uv);
#endif
    vec3 c = albedo.rgb;
#if LIT
    float diffuse = gl_FrontFacing ? v_diffuse.x : v_diffuse.y;
#if SHADOWED
    diffuse *= mix(1.0, lit_fraction(), u_shadow.x);
#endif
    c *= u_ambient + u_light_color * diffuse;
#endif
#if FOGGED
    c = mix(c, u_fog_color, v_fog);
#endif
    o_color = vec4(c, albedo.a);
}
)";

const char* const depth_vertex_source = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform mat4 u_model_light;  // light matrix times model
void main() { gl_Position = u_model_light * vec4(a_position, 1.0); }
)";

const char* const depth_fragment_source = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A sphere round the camera at the far plane, drawn after the opaque surfaces so only uncovered
// pixels pay for it. The gradient is worked out per vertex: the fragments only pass colours on
// (TEXTURED: a panorama, u round the horizon from +z toward +x, v = 0 straight up).
const char* const sky_vertex_source = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_view_projection;  // without the camera's position
uniform vec4 u_zenith;
uniform vec4 u_horizon;
uniform vec4 u_ground;
uniform vec4 u_uv_transform;
out vec3 v_color;
out vec2 v_uv;
void main() {
    vec3 d = normalize(a_position);
#if TEXTURED
    v_color = u_zenith.rgb;
#else
    v_color = d.y >= 0.0 ? mix(u_horizon.rgb, u_zenith.rgb, sqrt(d.y)) : mix(u_horizon.rgb, u_ground.rgb, sqrt(-d.y));
#endif
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    vec4 p = u_view_projection * vec4(a_position, 1.0);
    // Just inside the far plane, so it is not clipped and loses to anything drawn.
    gl_Position = vec4(p.xy, p.w * 0.99999, p.w);
}
)";

const char* const sky_fragment_source = R"(
precision mediump float;
in vec3 v_color;
in vec2 v_uv;
#if TEXTURED
uniform sampler2D u_texture;
#endif
out vec4 o_color;
void main() {
#if TEXTURED
    o_color = vec4(v_color * texture(u_texture, v_uv).rgb, 1.0);
#else
    o_color = vec4(v_color, 1.0);
#endif
}
)";

const char* const ui_vertex_source = R"(#version 300 es
layout(location = 0) in vec2 a_position;  // pixels, origin bottom-left
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const ui_fragment_source = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

const char* const effect_vertex_source = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

const char* const effect_fragment_source = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform float u_round;  // 1: a soft round spot (particles), 0: plain (ribbons)
out vec4 o_color;
void main() {
    float a = v_color.a;
    if (u_round > 0.5) {
        float r = length(v_uv * 2.0 - 1.0);
        a *= 1.0 - smoothstep(0.35, 1.0, r);
    }
    o_color = vec4(v_color.rgb, a);
}
)";

// The smaller 3D view stretched over the target: one triangle covering it, one filtered read a
// pixel. On llvmpipe this costs a fifth less than glBlitFramebuffer's own filtered path, with the
// same sample positions.
const char* const upscale_vertex_source = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const upscale_fragment_source = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_view;
out vec4 o_color;
void main() { o_color = texture(u_view, v_uv); }
)";

}  // namespace deuce
