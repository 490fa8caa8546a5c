#pragma once
// GLSL sources of the scene pass: the lit shader (sun with its shadow map, a
// few point and spot lights, ambient, fog; vertex colours; bone skinning),
// the depth-only shader of the sun's shadow map, and the sky gradient.

namespace eng::shaders {

inline constexpr int kMaxBones = 255;       // plus one slot: the renderer's own matrix
inline constexpr int kMaxPixelLights = 8;

// The lit and depth shaders come in variants, chosen per draw: SKINNED (bone
// palette; RIGID when every vertex follows one bone), SHADOWS (the sun's
// shadow map is read), INSTANCED (many copies of one mesh in one call) and
// SAMPLE_NORMALS (the lit shader reads the normal from a picture of a height
// grid's samples, so that the light does not change with the grid's detail);
// a software renderer runs every branch of a shader, so what a draw does not
// need is left out.
inline constexpr const char* kVersion = "#version 330 core\n";

// Where a vertex lands: the model matrix, or the weighted bones of a skinned
// mesh. Bone slot uBoneCount holds the renderer's own matrix, which an index
// outside the bones (or a vertex without weights) falls back on.
inline constexpr const char* kVertexCommon = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#if SKINNED
layout(location = 4) in ivec4 aBones;
layout(location = 5) in vec4 aWeights;
uniform int uBoneCount;
layout(std140) uniform Bones { mat4 uBones[256]; };
mat4 bone(int i) { return uBones[(i < 0 || i >= uBoneCount) ? uBoneCount : i]; }
#if RIGID
// Every vertex on its first bone at full weight: the blend below gives that bone's matrix.
mat4 skin() { return bone(aBones.x); }
#else
mat4 skin() {
  float sum = aWeights.x + aWeights.y + aWeights.z + aWeights.w;
  return sum > 0.0 ? (bone(aBones.x) * aWeights.x + bone(aBones.y) * aWeights.y + bone(aBones.z) * aWeights.z +
                      bone(aBones.w) * aWeights.w) / sum
                   : uBones[uBoneCount];
}
#endif
void place(out vec4 world, out vec3 normal) {
  mat4 m = skin();
  world = m * vec4(aPosition, 1.0);
  normal = mat3(m) * aNormal;
}
vec4 placePosition() { return skin() * vec4(aPosition, 1.0); }
#elif INSTANCED
// Each copy's model and normal matrices: attributes that step once a copy.
layout(location = 6) in mat4 aModel;
layout(location = 10) in mat3 aNormalMatrix;
void place(out vec4 world, out vec3 normal) {
  world = aModel * vec4(aPosition, 1.0);
  normal = aNormalMatrix * aNormal;
}
vec4 placePosition() { return aModel * vec4(aPosition, 1.0); }
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
void place(out vec4 world, out vec3 normal) {
  world = uModel * vec4(aPosition, 1.0);
  normal = uNormalMatrix * aNormal;
}
vec4 placePosition() { return uModel * vec4(aPosition, 1.0); }
#endif
)";

inline constexpr const char* kLitVertexMain = R"(
uniform mat4 uViewProjection;
uniform vec4 uTextureST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world;
  vec3 normal;
  place(world, normal);
  vWorld = world.xyz;
  vNormal = normal;
  vUv = aUv * uTextureST.xy + uTextureST.zw;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
#if SAMPLE_NORMALS
uniform sampler2D uNormalTex;   // at the main texture's coordinates
#endif
uniform vec4 uColor;
uniform int uLit;
uniform int uBackFacesFlip;     // 0: both faces are lit as the front (grass blades)
uniform float uCutoff;          // < 0: no alpha test
uniform vec3 uSunDirection;     // the way the light travels
uniform vec3 uSunColor;
uniform int uTrilight;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform int uFogMode;           // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;        // start, end, density
uniform int uLightCount;
uniform vec4 uLightPosition[8]; // xyz, range
uniform vec4 uLightColor[8];    // rgb times intensity
uniform vec4 uLightSpot[8];     // direction the light shines, cosine of half the cone (-2: a point light)
out vec4 fragColor;

#if SHADOWS
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform float uShadowStrength;
uniform vec2 uShadowFade;       // distance where shadows start to fade, and where they are gone
// Looked up a little off the surface (along n), so a surface does not shadow itself;
// four filtered lookups on a rotated grid 1.5 texels out soften the edge over
// about four texels, so shadow borders are no pixel steps.
float sunShadow(vec3 n) {
  float fade = clamp((length(vWorld - uCameraPosition) - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 1e-3), 0.0, 1.0);
  if (fade >= 1.0) return 1.0;
  vec3 p = (uShadowMatrix * vec4(vWorld + n * uShadowNormalOffset, 1.0)).xyz;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  vec2 texel = 1.5 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.25) * texel, p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(0.25, -0.75) * texel, p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.25) * texel, p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-0.25, 0.75) * texel, p.z)));
  return mix(1.0, mix(1.0, lit, uShadowStrength), 1.0 - fade);
}
#else
float sunShadow(vec3 n) { return 1.0; }
#endif

void main() {
  vec4 base = texture(uMainTex, vUv) * uColor * vColor;
  if (uCutoff >= 0.0 && base.a < uCutoff) discard;
  vec3 rgb = base.rgb;
  if (uLit == 1) {
#if SAMPLE_NORMALS
    vec3 n = normalize(texture(uNormalTex, vUv).xyz);
#else
    vec3 n = normalize(vNormal);
#endif
    if (!gl_FrontFacing && uBackFacesFlip == 1) n = -n;
    vec3 ambient = uAmbientSky;
    if (uTrilight == 1)
      ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    vec3 light = ambient + uSunColor * max(dot(n, -uSunDirection), 0.0) * sunShadow(n);
    for (int i = 0; i < uLightCount; ++i) {
      vec3 toLight = uLightPosition[i].xyz - vWorld;
      float d = length(toLight);
      vec3 l = toLight / max(d, 1e-4);
      float reach = clamp(1.0 - d / max(uLightPosition[i].w, 1e-3), 0.0, 1.0);
      float cone = uLightSpot[i].w < -1.0 ? 1.0 : smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.2), dot(-l, uLightSpot[i].xyz));
      light += uLightColor[i].rgb * reach * reach * cone * max(dot(n, l), 0.0);
    }
    rgb *= light;
  }
  if (uFogMode > 0) {
    float d = length(vWorld - uCameraPosition);
    float f = 1.0;
    if (uFogMode == 1) f = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4);
    else if (uFogMode == 2) f = exp(-uFogParams.z * d);
    else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    rgb = mix(uFogColor, rgb, clamp(f, 0.0, 1.0));
  }
  fragColor = vec4(rgb, base.a);
}
)";

// The sun's shadow map: depth only.
inline constexpr const char* kDepthVertexMain = R"(
uniform mat4 uViewProjection;
void main() {
  gl_Position = uViewProjection * placePosition();
}
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// A full-screen triangle; the colour runs from the ground through the horizon to the top.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vDirection = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);  // depth 1, the cleared value
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  float y = normalize(vDirection).y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y)) : mix(uHorizon, uBottom, sqrt(-y));
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace eng::shaders
