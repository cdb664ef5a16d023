#pragma once

namespace Engine::GlShaderSources {

// The GLSL 330 programs the window backend draws with. Meshes and particles share one vertex layout:
// location 0 position, 1 normal, 2 colour (normalised bytes), 3 texture coordinate.

// Vertex colour x "_Color" x "_MainTex", alpha x "_Opacity" (the unlit, transparent, additive and error
// shaders, and 3D meshes drawn with the UI shader).
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;

// The same lit by one directional light and the ambient colour, per pixel or (with no pixel lights) per
// vertex; meshes without normals are lit by their faces' own normals. With a reflection texture it mixes in
// "_ReflectionTex" sampled where "_ProjMatrix" puts each point of the surface.
extern const char* const kLitVertex;
extern const char* const kLitFragment;

// A full-screen triangle on the far plane, where nothing is drawn yet: the gradient sky by the view
// direction's height.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

// "_MainTex" brightened around up to four viewport points by their alphas, added onto the scene.
extern const char* const kLensDirtFragment;

// The UI: screen pixels (with the unlit fragment shader, at full opacity).
extern const char* const kUiVertex;

}  // namespace Engine::GlShaderSources
