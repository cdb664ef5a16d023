/*
 * Holds the GLSL text of the window's programs as plain strings, which do nothing until they are
 * compiled and linked in pairs. The vertex stages for meshes and for the UI both output `vColor`
 * and `vUv`, so the unlit fragment stage can follow either, and the lens dirt stage takes the same
 * two inputs. The lit and sky pairs pass extra values of their own. Names and types must agree
 * between the stages of a pair, and the attribute locations must agree with the vertex arrays set
 * up in C++.
 */
#include "engine/backends/GlShaderSources.h"

namespace Engine::GlShaderSources {

// `uUseVertexColor` is a blend weight: at 0 the vertex colour counts as white and `uColor` alone
// remains, at 1 it multiplies in fully.
const char* const kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uMvp;
uniform vec4 uColor;
uniform float uUseVertexColor;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vColor = mix(vec4(1.0), aColor, uUseVertexColor) * uColor;
    vUv = aUv;
}
)";

// Opacity scales alpha alone and leaves the colour unmultiplied, so the blend function has to
// apply alpha.
const char* const kUnlitFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uMainTex;
uniform float uOpacity;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uMainTex, vUv);
    fragColor = vec4(c.rgb, c.a * uOpacity);
}
)";

// A zero normal cannot be normalised, so it is replaced by straight up. The light direction is the
// way the light travels, hence the minus: light going (0,-1,0) on a normal of (0,1,0) gives a dot
// product of 1, full light. `vReflection` stays undivided because a perspective divide is only
// right per pixel.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uProjMatrix;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uHasNormals;
uniform float uPerPixel;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vVertexLight;
out vec4 vReflection;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vColor = aColor * uColor;
    vUv = aUv;
    vWorld = world.xyz;
    vec3 n = uNormalMatrix * aNormal;
    vNormal = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    vVertexLight = uAmbient + uLightColor * max(dot(vNormal, -uLightDirection), 0.0);
    vReflection = uProjMatrix * vec4(aPosition, 1.0);
}
)";

// Vertex light is used only with normals present and `uPerPixel` off. Interpolation shortens
// normals, so they are normalised again here. The reflection replaces part of the lit colour
// without being lit itself, and points with w at or below zero are skipped because dividing there
// would give a false position.
const char* const kLitFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vVertexLight;
in vec4 vReflection;
uniform sampler2D uMainTex;
uniform sampler2D uReflectionTex;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform float uHasNormals;
uniform float uPerPixel;
uniform float uReflectionStrength;
out vec4 fragColor;
void main() {
    vec4 albedo = vColor * texture(uMainTex, vUv);
    vec3 light;
    if (uHasNormals > 0.5 && uPerPixel < 0.5) {
        light = vVertexLight;
    } else {
        vec3 n;
        if (uHasNormals > 0.5) {
            n = normalize(vNormal);
        } else {
            // A mesh without normals is lit by its faces, turned towards the eye.
            n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
            if (dot(n, uEye - vWorld) < 0.0) n = -n;
        }
        light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
    }
    vec3 lit = albedo.rgb * light;
    if (uReflectionStrength > 0.0 && vReflection.w > 0.0) {
        vec3 mirrored = texture(uReflectionTex, vReflection.xy / vReflection.w).rgb;
        lit = mix(lit, mirrored, uReflectionStrength);
    }
    fragColor = vec4(lit, albedo.a);
}
)";

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), which cover the viewport
// without any attributes. With z equal to w the depth is exactly 1, so against a depth buffer
// cleared to 1 a less-than test would reject it; less-or-equal lets it through.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    // One triangle over the whole viewport, at the far plane. The view ray from the near to the far plane is
    // affine across the screen, so it is made per corner and only normalised per pixel.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// A ray's height of 0 gives the horizon colour, 1 the top, and -0.5 an even mix of horizon and
// bottom.
const char* const kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    float up = normalize(vRay).y;
    vec4 c = mix(uHorizon, up >= 0.0 ? uTop : uBottom, min(abs(up), 1.0));
    fragColor = vec4(c.rgb, 1.0);
}
)";

// Positions are fractions of the viewport, and x is scaled by the aspect so that distances are in
// viewport heights: at 1600x800, 0.1 across and 0.2 up are both 160 pixels and count the same. The
// glows of the four points add up, and the clamp keeps their sum from raising alpha above the
// texture's own.
const char* const kLensDirtFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uMainTex;
uniform vec4 uViewport;
uniform vec4 uLensPos[4];
uniform float uLensAlpha[4];
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uMainTex, vUv);
    vec2 at = (gl_FragCoord.xy - uViewport.xy) / max(uViewport.zw, vec2(1.0));
    float aspect = uViewport.z / max(uViewport.w, 1.0);
    float glow = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 d = (at - uLensPos[i].xy) * vec2(aspect, 1.0);
        glow += uLensAlpha[i] * smoothstep(0.6, 0.0, length(d));
    }
    fragColor = vec4(c.rgb, c.a * clamp(glow, 0.0, 1.0));
}
)";

// Maps pixels to clip space with y going up: at a width of 800, x = 200 becomes -0.5. Its
// attribute locations differ from the mesh layout and match those `GlUiRenderer` sets.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
    vColor = aColor;
    vUv = aUv;
}
)";

}  // namespace Engine::GlShaderSources
