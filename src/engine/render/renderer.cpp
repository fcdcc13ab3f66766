/*
 * Collects a scene's draws into lists and turns them into instanced GL calls. BeginScene resets
 * the lists, light and view; the Add and Set methods cull, classify and store draws against that
 * view; Draw then clears, draws opaque meshes, shadows, blended meshes and billboards, and puts
 * the UI on top in one vertex batch. With a scene scale below 1 the 3D part goes into a smaller
 * texture first and is stretched over the screen. GL state is shared between the passes, so each
 * sets the blending, depth and culling it depends on.
 */
#include "engine/render/renderer.h"

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/graphics/light.h"
#include "engine/graphics/vignette.h"
#include "engine/render/font_atlas.h"
#include "engine/render/private/gl_api.h"
#include "engine/render/private/mesh_data.h"
#include "engine/render/private/render_texture.h"
#include "engine/render/private/shaders.h"
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine {
namespace {

// BeginScene restores these two, so a scene that submits no light is still lit.
const Color DefaultLightColor{1, 0.96f, 0.9f, 1};
const Color DefaultAmbient{0.35f, 0.37f, 0.42f, 1};

// GL takes a vertex attribute's offset into the bound buffer as a pointer.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr)
}

// The primitive a mesh slot draws.
PrimitiveMesh PrimitiveOf(int slot) {
    // Slots 7 and 8 are the coarser copies of two shapes; other slots are the enum's own values.
    // Questions about a slot's shape must go through here, as casting 7 or 8 directly would give
    // no valid shape.
    switch (slot) {
    case 7:
        return PrimitiveMesh::Capsule;
    case 8:
        return PrimitiveMesh::Sphere;
    default:
        return static_cast<PrimitiveMesh>(slot);
    }
}

// Decides back-face culling in DrawMeshes: a flat mesh is a single sheet of triangles, so it is
// drawn without culling and shows from both sides.
bool IsFlat(int slot) {
    const PrimitiveMesh mesh = PrimitiveOf(slot);
    return mesh == PrimitiveMesh::Plane || mesh == PrimitiveMesh::Quad;
}

// Meshes whose faces each have one normal, so lighting them once per face is exact.
bool HasFlatFaces(int slot) {
    return IsFlat(slot) || PrimitiveOf(slot) == PrimitiveMesh::Box;
}

// A sphere or a capsule whose round profile is narrower than this on screen (in pixels across) is
// drawn with the mesh of less detail: its outline then strays from the full mesh's by half a pixel
// at most, while the software renderer sets up half as many triangles for it.
constexpr float LowDetailPixels = 20;

// Opaque meshes go front to back so hidden pixels fail the depth test before they are shaded: the
// fighters' round parts first, the boxes (the floor and walls among them) after them, and the flat
// meshes last as before, so a decal still wins over the box it lies on.
constexpr std::array<int, 9> OpaqueOrder{
    static_cast<int>(PrimitiveMesh::Capsule),  7,
    static_cast<int>(PrimitiveMesh::Sphere),   8,
    static_cast<int>(PrimitiveMesh::Cylinder), static_cast<int>(PrimitiveMesh::Cone),
    static_cast<int>(PrimitiveMesh::Box),      static_cast<int>(PrimitiveMesh::Plane),
    static_cast<int>(PrimitiveMesh::Quad)};

// The UI programs built on first use: one outline each, with or without the radial fill, or cutting
// a picture.
struct OutlineProgram {
    UiShader shader;
    UiShape shape;
    bool radial;
    bool textured = false;
};
// UseUiProgram searches this by shader, so the order of rows is free, and a row's shape and flags
// become the defines it compiles with. Plain, Vignette and Full have no row because Init builds
// them.
constexpr std::array<OutlineProgram, 16> Outlines{
    {{UiShader::Circle, UiShape::Circle, false},
     {UiShader::Ring, UiShape::Ring, false},
     {UiShader::Rounded, UiShape::Rounded, false},
     {UiShader::Arrow, UiShape::Arrow, false},
     {UiShader::Triangle, UiShape::Triangle, false},
     {UiShader::RectRadial, UiShape::Rect, true},
     {UiShader::CircleRadial, UiShape::Circle, true},
     {UiShader::RingRadial, UiShape::Ring, true},
     {UiShader::RoundedRadial, UiShape::Rounded, true},
     {UiShader::ArrowRadial, UiShape::Arrow, true},
     {UiShader::TriangleRadial, UiShape::Triangle, true},
     {UiShader::TexturedRect, UiShape::Rect, false, true},
     {UiShader::TexturedCircle, UiShape::Circle, false, true},
     {UiShader::TexturedRounded, UiShape::Rounded, false, true},
     {UiShader::TexturedArrow, UiShape::Arrow, false, true},
     {UiShader::TexturedTriangle, UiShape::Triangle, false, true}}};

} // namespace

Renderer::Renderer() : _gl(std::make_unique<gl::Api>()) {}

Renderer::~Renderer() {
    // Render textures hold a reference to the GL table, so they go while it still exists, and
    // before the early return below.
    _textures.clear();
    _sceneTarget.reset();
    // Init blanks the table when the entry points fail to load; there is then nothing to delete
    // and nothing to call.
    if (_gl->DeleteProgram == nullptr) {
        return;
    }
    for (Program* p : {&_lit, &_litFlat, &_billboard, &_shadow, &_upscale}) {
        _gl->DeleteProgram(p->id);
    }
    for (UiProgram& p : _ui) {
        _gl->DeleteProgram(p.program.id);
    }
    _gl->DeleteVertexArrays(MeshCount, _meshVao.data());
    _gl->DeleteBuffers(MeshCount, _meshVbo.data());
    _gl->DeleteBuffers(MeshCount, _meshIbo.data());
    for (DynamicBuffer& b : _instanceBuffers) {
        _gl->DeleteBuffers(1, &b.id);
    }
    _gl->DeleteVertexArrays(1, &_billboardVao);
    _gl->DeleteBuffers(1, &_billboardCorners);
    _gl->DeleteBuffers(1, &_billboardBuffer.id);
    _gl->DeleteVertexArrays(1, &_uiVao);
    _gl->DeleteBuffers(1, &_uiBuffer.id);
    _gl->DeleteTextures(1, &_fontTexture);
}

Result<std::unique_ptr<Renderer>> Renderer::Create(GlProcLoader loader, bool gles,
                                                   const std::string& fontDirectory) {
    // NOLINTNEXTLINE(modernize-make-unique): the constructor is private to Create
    auto renderer = std::unique_ptr<Renderer>(new Renderer());
    // On failure the half-built renderer is destroyed on return, and its destructor releases what
    // Init had already made.
    KA_TRY(renderer->Init(loader, gles, fontDirectory));
    return renderer;
}

// Compiles both stages with the given defines, links them and looks up the uniforms. On a link
// failure program.id stays set, so whoever owns the program still has to delete it; on a compile
// failure the id is untouched.
Result<void> Renderer::BuildProgram(Program& program, const char* vertex, const char* fragment,
                                    const char* defines) {
    std::string error;
    const char* header = _gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const auto compile = [&](GLenum type, const char* body) -> unsigned {
        const unsigned shader = _gl->CreateShader(type);
        // GLSL demands that the version line come first, and the defines must precede the body
        // they switch. Null lengths below mean that each string is zero-terminated.
        const char* sources[3] = {header, defines, body};
        _gl->ShaderSource(shader, 3, sources, nullptr);
        _gl->CompileShader(shader);
        GLint ok = 0;
        _gl->GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            _gl->GetShaderInfoLog(shader, sizeof log, nullptr, log);
            error = std::string("shader does not compile: ") + log;
            _gl->DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex);
    // The fragment stage is skipped once the vertex stage has failed, which keeps the first
    // error's text.
    const unsigned fs = vs != 0 ? compile(GL_FRAGMENT_SHADER, fragment) : 0;
    if (fs == 0) {
        // The vertex shader may be 0 here, which GL ignores.
        _gl->DeleteShader(vs);
        return Error::Of(ErrorCode::Unavailable, error);
    }
    program.id = _gl->CreateProgram();
    _gl->AttachShader(program.id, vs);
    _gl->AttachShader(program.id, fs);
    _gl->LinkProgram(program.id);
    // An attached shader is merely marked for deletion, so the program keeps working and frees
    // both when it is deleted itself.
    _gl->DeleteShader(vs);
    _gl->DeleteShader(fs);
    GLint ok = 0;
    _gl->GetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        _gl->GetProgramInfoLog(program.id, sizeof log, nullptr, log);
        return Error::Of(ErrorCode::Unavailable, std::string("shader program does not link: ") + log);
    }
    // A uniform that a program lacks, or that its defines compile away, gets location -1, and GL
    // ignores writes to it. One Program struct can therefore serve every shader pair.
    const auto uniform = [&](const char* name) { return _gl->GetUniformLocation(program.id, name); };
    program.viewProj = uniform("uViewProj");
    program.lightDir = uniform("uLightDir");
    program.lightColor = uniform("uLightColor");
    program.ambient = uniform("uAmbient");
    program.axisX = uniform("uAxisX");
    program.axisY = uniform("uAxisY");
    program.screen = uniform("uScreen");
    program.font = uniform("uFont");
    program.image = uniform("uImage");
    return {};
}

Result<void> Renderer::Init(GlProcLoader loader, bool gles, const std::string& fontDirectory) {
    _gles = gles;
    // A partly loaded table is reset so that the destructor can tell that GL is not usable.
    if (Result<void> loaded = _gl->Load(loader); !loaded) {
        *_gl = gl::Api{};
        return loaded;
    }
    KA_TRY(BuildProgram(_lit, shaders::LitVertex, shaders::LitFragment));
    KA_TRY(BuildProgram(_litFlat, shaders::LitVertex, shaders::LitFlatFragment, shaders::FlatFacesDefine));
    KA_TRY(BuildProgram(_billboard, shaders::BillboardVertex, shaders::BillboardFragment));
    KA_TRY(BuildProgram(_shadow, shaders::BillboardVertex, shaders::BillboardFragment,
                        shaders::ShadowOnlyDefine));
    KA_TRY(BuildProgram(_upscale, shaders::UpscaleVertex, shaders::UpscaleFragment));
    KA_TRY(BuildProgram(_ui[static_cast<int>(UiShader::Plain)].program, shaders::UiVertex,
                        shaders::UiFragment, shaders::PlainQuadsDefine));
    KA_TRY(BuildProgram(_ui[static_cast<int>(UiShader::Vignette)].program, shaders::UiVertex,
                        shaders::UiFragment, shaders::VignetteOnlyDefine));
    KA_TRY(
        BuildProgram(_ui[static_cast<int>(UiShader::Full)].program, shaders::UiVertex, shaders::UiFragment));
    CreateMeshBuffers();
    CreateBillboardBuffers();
    CreateUiBuffers();
    // A missing font does not fail the set-up: a blank texture takes its place and the error is
    // logged.
    CreateFontTexture(fontDirectory);
    ReserveDrawLists();

    // GL keeps an error flag until it is read, so this one check covers the buffer and texture
    // creation above, which reports nothing by itself.
    if (const GLenum glError = _gl->GetError(); glError != GL_NO_ERROR) {
        return Error::Of(ErrorCode::Unavailable,
                         "GL error " + std::to_string(glError) + " while setting up the renderer");
    }
    return {};
}

// Gives each mesh slot its own vertex array with static geometry and a separate instance buffer.
// DrawMeshes then needs to bind just the vertex array and refill the instances.
void Renderer::CreateMeshBuffers() {
    _gl->GenVertexArrays(MeshCount, _meshVao.data());
    _gl->GenBuffers(MeshCount, _meshVbo.data());
    _gl->GenBuffers(MeshCount, _meshIbo.data());
    for (int m = 0; m < MeshCount; ++m) {
        const MeshData data = BuildPrimitive(PrimitiveOf(m), m == LowDetailCapsule || m == LowDetailSphere);
        _meshIndexCount[m] = static_cast<int>(data.indices.size());
        _gl->GenBuffers(1, &_instanceBuffers[m].id);
        _gl->BindVertexArray(_meshVao[m]);
        // VertexAttribPointer records whichever array buffer is bound at the time, so the geometry
        // buffer must be bound before attributes 0 and 1 and the instance buffer before the rest.
        _gl->BindBuffer(GL_ARRAY_BUFFER, _meshVbo[m]);
        _gl->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                        data.vertices.data(), GL_STATIC_DRAW);
        _gl->EnableVertexAttribArray(0);
        // Four floats: the position and, as its w, the capsule side.
        _gl->VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(0));
        _gl->EnableVertexAttribArray(1);
        _gl->VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                 Offset(offsetof(MeshVertex, nx)));
        // The index buffer binding belongs to the vertex array, so it is made while that array is
        // bound.
        _gl->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _meshIbo[m]);
        _gl->BufferData(GL_ELEMENT_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)), data.indices.data(),
                        GL_STATIC_DRAW);
        _gl->BindBuffer(GL_ARRAY_BUFFER, _instanceBuffers[m].id);
        // Six columns of four floats at locations 2 to 7: the matrix takes 2 to 5, the colour 6
        // and the emission 7. The depth stored behind them is for sorting on the CPU and is
        // skipped by the stride.
        for (int column = 0; column < 6; ++column) {
            const unsigned location = 2 + static_cast<unsigned>(column);
            _gl->EnableVertexAttribArray(location);
            _gl->VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                     Offset(sizeof(Vec4) * static_cast<size_t>(column)));
            // Advances once per instance instead of once per vertex.
            _gl->VertexAttribDivisor(location, 1);
        }
    }
}

// One quad of corners, drawn once per particle from the instance buffer.
void Renderer::CreateBillboardBuffers() {
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    _gl->GenVertexArrays(1, &_billboardVao);
    _gl->GenBuffers(1, &_billboardCorners);
    _gl->GenBuffers(1, &_billboardBuffer.id);
    _gl->BindVertexArray(_billboardVao);
    _gl->BindBuffer(GL_ARRAY_BUFFER, _billboardCorners);
    _gl->BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    _gl->EnableVertexAttribArray(0);
    _gl->VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
    _gl->BindBuffer(GL_ARRAY_BUFFER, _billboardBuffer.id);
    // Locations 1 to 3 carry centre with size, colour, and the shape number in x, in the order
    // AddBillboard fills them.
    for (int column = 0; column < 3; ++column) {
        const unsigned location = 1 + static_cast<unsigned>(column);
        _gl->EnableVertexAttribArray(location);
        _gl->VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                                 Offset(sizeof(Vec4) * static_cast<size_t>(column)));
        _gl->VertexAttribDivisor(location, 1);
    }
}

void Renderer::CreateUiBuffers() {
    _gl->GenVertexArrays(1, &_uiVao);
    _gl->GenBuffers(1, &_uiBuffer.id);
    _gl->BindVertexArray(_uiVao);
    // The attributes refer to the buffer object, not its storage, so Upload may reallocate the
    // storage later without setting them again.
    _gl->BindBuffer(GL_ARRAY_BUFFER, _uiBuffer.id);
    _gl->EnableVertexAttribArray(0);
    _gl->VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                             Offset(offsetof(UiVertex, position)));
    _gl->EnableVertexAttribArray(1);
    _gl->VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
    _gl->EnableVertexAttribArray(2);
    _gl->VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, color)));
    _gl->EnableVertexAttribArray(3);
    _gl->VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, params)));
    _gl->EnableVertexAttribArray(4);
    _gl->VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                             Offset(offsetof(UiVertex, texcoord)));
    _gl->BindVertexArray(0);
}

// The font atlas as a one-channel texture; a 1x1 blank one when the font cannot be read.
void Renderer::CreateFontTexture(const std::string& fontDirectory) {
    Result<std::unique_ptr<FontAtlas>> font = FontAtlas::Load(fontDirectory);
    if (!font) {
        // The game stays playable without texts; say so once instead of failing the window.
        Log::Error("renderer: " + font.GetError().ToString() + "; texts will not be drawn");
    }
    // Stays null after a failed load, and Draw passes that null on to the UI batch.
    _font = std::move(font).ValueOr(nullptr);
    const uint8_t blank = 0;
    _gl->GenTextures(1, &_fontTexture);
    _gl->BindTexture(GL_TEXTURE_2D, _fontTexture);
    // Atlas rows are packed bytes, whereas GL by default expects each row to start on a multiple
    // of four.
    _gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _gl->TexImage2D(GL_TEXTURE_2D, 0, GL_R8, _font ? FontAtlas::AtlasWidth : 1,
                    _font ? FontAtlas::AtlasHeight : 1, 0, GL_RED, GL_UNSIGNED_BYTE,
                    _font ? _font->Pixels().data() : &blank);
    _gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    _gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    _gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Capacity for a busy frame up front, so steady play never grows a draw list.
void Renderer::ReserveDrawLists() {
    for (int m = 0; m < MeshCount; ++m) {
        _opaque[m].reserve(256);
        _transparent[m].reserve(32);
    }
    _shadows.reserve(64);
    _alphaBillboards.reserve(256);
    _additiveBillboards.reserve(1024);
}

void Renderer::AddMesh(const MeshDraw& draw) {
    const Vec3 center(draw.matrix[3]);
    // Half the diagonal of the transformed unit cube, which bounds a primitive that fits in that
    // cube. For axes of lengths 2, 1 and 2 it is 0.5 * sqrt(4 + 1 + 4) = 1.5.
    const float radius = 0.5f * std::sqrt(glm::dot(Vec3(draw.matrix[0]), Vec3(draw.matrix[0])) +
                                          glm::dot(Vec3(draw.matrix[1]), Vec3(draw.matrix[1])) +
                                          glm::dot(Vec3(draw.matrix[2]), Vec3(draw.matrix[2])));
    for (const Plane& plane : _frustum) {
        // Dropped when the whole bounding sphere lies behind one plane: with a radius of 1.5, a
        // centre at -1.4 is kept and one at -1.6 is culled. Without a camera the planes are not
        // current, hence the test of _cull.
        if (_cull && plane.SignedDistance(center) < -radius) {
            ++_stats.culledMeshes;
            return;
        }
    }
    // An additive mesh is kept at zero alpha, as its blend mode exempts it from this cut-off.
    if (draw.color.a <= 0.001f && draw.blend != BlendMode::Additive) {
        return;
    }
    // Keeps an out-of-range enum value from indexing past the lists; the low-detail slots are
    // chosen further down, not by the caller.
    int mesh = std::clamp(static_cast<int>(draw.mesh), 0, static_cast<int>(PrimitiveMesh::Cone));
    Color emission = draw.emission;
    // The emission's alpha is not a colour here: it carries the unlit flag to the shader.
    emission.a = draw.unlit ? 1.0f : 0.0f;
    const float depth = glm::dot(center - _viewOrigin, _viewForward);
    // An Opaque draw that has faded, say to an alpha of 0.5, goes to the blended list instead, so
    // callers can fade a mesh without changing its blend mode.
    const bool opaque = draw.blend == BlendMode::Opaque && draw.color.a >= 0.999f;
    // Blended meshes keep full detail, so they stay in one list each in the order they came.
    if (opaque && depth > 0 && (draw.mesh == PrimitiveMesh::Capsule || draw.mesh == PrimitiveMesh::Sphere)) {
        const float xWidth = glm::length(Vec3(draw.matrix[0])), zWidth = glm::length(Vec3(draw.matrix[2]));
        float across = std::min(xWidth, zWidth);
        // A capsule's y is its length and says nothing about how round it looks, but a sphere can
        // be flattened along y as well.
        if (draw.mesh == PrimitiveMesh::Sphere) {
            across = std::min(across, glm::length(Vec3(draw.matrix[1])));
        }
        // The width on screen is across * _pixelsPerUnit / depth, rearranged to avoid the
        // division. At 540 pixels per unit a ball 1 unit wide goes coarse at depth 30 (540 < 600)
        // but not at depth 20 (540 > 400).
        if (across * _pixelsPerUnit < LowDetailPixels * depth) {
            mesh = draw.mesh == PrimitiveMesh::Capsule ? LowDetailCapsule : LowDetailSphere;
        }
    }
    auto& list = opaque ? _opaque[mesh] : _transparent[mesh];
    // The sort key is the far side of the bounds, which moves large meshes back: a box 5 away with
    // radius 1 gets 6 and precedes a floor centred 3 away with radius 10, which gets 13.
    list.push_back(Instance{draw.matrix, draw.color, emission, depth + radius});
    ++_stats.meshInstances;
}

void Renderer::AddBillboard(const BillboardDraw& draw) {
    if (draw.size <= 0 || draw.color.a <= 0.001f) {
        return;
    }
    // Two lists, since the blend mode is fixed for a whole instanced call.
    auto& list = draw.blend == BlendMode::Additive ? _additiveBillboards : _alphaBillboards;
    list.push_back(
        Billboard{Vec4(draw.center, draw.size), draw.color, Vec4(static_cast<float>(draw.shape), 0, 0, 0)});
    ++_stats.billboards;
}

void Renderer::AddRibbon(const RibbonDraw& draw) {
    if (draw.points == nullptr || draw.count < 2) {
        return;
    }
    // The full length is needed first, because width and colour are blended by distance along the
    // ribbon and not by point number.
    float total = 0;
    for (size_t i = 1; i < draw.count; ++i) {
        total += glm::length(draw.points[i] - draw.points[i - 1]);
    }
    if (total <= 1e-6f) {
        return;
    }
    float travelled = 0;
    for (size_t i = 1; i < draw.count; ++i) {
        const Vec3 from = draw.points[i - 1];
        const Vec3 run = draw.points[i] - from;
        const float length = glm::length(run);
        // Repeated points have no direction to normalize. Skipping them loses nothing, as they add
        // no length either.
        if (length <= 1e-6f) {
            continue;
        }
        // The position of the segment's middle from 0 to 1. For points at 0, 1 and 3 the two
        // segments get 0.5 / 3 = 0.17 and 2 / 3 = 0.67, so a width going from 0.3 to 0 is 0.1 on
        // the second.
        const float middle = (travelled + length * 0.5f) / total;
        travelled += length;
        const Vec3 center = from + run * 0.5f;
        const Vec3 along = run / length;
        // Perpendicular to both the segment and the line to the eye, which turns the quad's broad
        // face to the camera. It uses the view origin, so BeginScene must already have been given
        // the camera.
        Vec3 side = glm::cross(along, _viewOrigin - center);
        if (glm::dot(side, side) < 1e-10f) {
            side = glm::cross(along, Vec3(0, 1, 0)); // seen end-on: any side will do
        }
        // Reached when the segment is also vertical, where the cross product with the up axis
        // vanishes too.
        if (glm::dot(side, side) < 1e-10f) {
            side = Vec3(1, 0, 0);
        }
        side = glm::normalize(side);
        const float width = draw.startWidth + (draw.endWidth - draw.startWidth) * middle;
        // The quad spans x and z of its unit square and faces +y.
        Mat4 matrix(1.0f);
        // The columns are the across, facing and along axes. The last one is the unnormalized run,
        // so the unit quad reaches exactly from one point to the next.
        matrix[0] = Vec4(side * width, 0);
        matrix[1] = Vec4(glm::cross(side, along), 0);
        matrix[2] = Vec4(run, 0);
        matrix[3] = Vec4(center, 1);
        // Each segment is an ordinary unlit quad, so culling, the alpha cut-off and the choice of
        // list in AddMesh apply to it separately.
        AddMesh(MeshDraw{PrimitiveMesh::Quad, matrix, Color::Lerp(draw.startColor, draw.endColor, middle),
                         Color{0, 0, 0, 1}, draw.blend, true});
    }
}

void Renderer::AddShadow(const Vec3& center, float radius, float opacity) {
    // Shape 3: the soft shadow falloff of the billboard shader.
    _shadows.push_back(
        Billboard{Vec4(center, radius * 2), Color{0, 0, 0, Clamp01(opacity)}, Vec4(3, 0, 0, 0)});
}

void Renderer::SetLight(const Light& light) {
    if (_haveLight) {
        return; // the first light wins
    }
    _haveLight = true;
    _lightDirection = light.Direction();
    // Intensity is folded into the colour once here; the ambient part is passed on without it.
    const float i = light.Intensity();
    _lightColor = Color{light.GetColor().r * i, light.GetColor().g * i, light.GetColor().b * i, 1};
    _ambient = light.Ambient();
}

void Renderer::SetVignette(const Vignette& vignette) {
    // The strongest vignette wins, and the first of two equal ones. Just the pointer is kept, so
    // the vignette has to live until Draw has used it.
    if (_vignette == nullptr || vignette.Intensity() > _vignette->Intensity()) {
        _vignette = &vignette;
    }
}

void Renderer::Upload(DynamicBuffer& buffer, const void* data, size_t bytes) {
    _gl->BindBuffer(GL_ARRAY_BUFFER, buffer.id);
    // Grows to at least double, so a slowly rising count does not need a new size each time: from
    // 1000 bytes, a need for 1100 gives 2000. It does not shrink.
    if (bytes > buffer.capacity) {
        buffer.capacity = std::max(bytes, buffer.capacity * 2);
    }
    // Orphaning the old storage lets the driver keep drawing from it while we fill the new one.
    _gl->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.capacity), nullptr, GL_STREAM_DRAW);
    // Fills the front part of the storage; whatever lies beyond these bytes is undefined and is
    // not drawn, because the draw calls pass the list's own count.
    _gl->BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void Renderer::DrawMeshes(std::array<std::vector<Instance>, MeshCount>& lists, bool transparent) {
    if (transparent) {
        _gl->Enable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up correctly in the target:
        // half-covering an empty pixel stores 0.5, where the colour factors would store 0.25. This
        // counts when the picture keeps its alpha.
        _gl->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended meshes are still tested against the depth buffer but do not write to it, so one
        // cannot hide another drawn after it.
        _gl->DepthMask(GL_FALSE);
    } else {
        _gl->Disable(GL_BLEND);
        _gl->DepthMask(GL_TRUE);
    }
    // A new mesh slot must also get a place in OpaqueOrder, or its opaque instances would not be
    // drawn.
    static_assert(OpaqueOrder.size() == MeshCount);
    for (int i = 0; i < MeshCount; ++i) {
        // Blended meshes keep their submission order, which is what they have always been drawn in.
        const int m = transparent ? i : OpaqueOrder[i];
        auto& list = lists[m];
        if (list.empty()) {
            continue;
        }
        if (!transparent) {
            // Sorting reaches within one slot; between slots the fixed order decides.
            std::sort(list.begin(), list.end(),
                      [](const Instance& a, const Instance& b) { return a.depth < b.depth; });
        }
        // Both lit programs read the same attributes and have their uniforms set in DrawScene
        // before this runs.
        _gl->UseProgram(HasFlatFaces(m) ? _litFlat.id : _lit.id);
        if (IsFlat(m)) {
            _gl->Disable(GL_CULL_FACE);
        } else {
            _gl->Enable(GL_CULL_FACE);
        }
        _gl->BindVertexArray(_meshVao[m]);
        Upload(_instanceBuffers[m], list.data(), list.size() * sizeof(Instance));
        _gl->DrawElementsInstanced(GL_TRIANGLES, _meshIndexCount[m], GL_UNSIGNED_SHORT, nullptr,
                                   static_cast<GLsizei>(list.size()));
        ++_stats.drawCalls;
    }
    // Later passes draw quads whose winding is not arranged for culling, so it is left off.
    _gl->Disable(GL_CULL_FACE);
}

// Draws one list as instanced quads spanned by two world-space axes: the camera's right and up
// make them face the viewer, while world x and z lay them flat.
void Renderer::DrawBillboards(const Program& program, const std::vector<Billboard>& list, const Vec3& axisX,
                              const Vec3& axisY, BlendMode blend) {
    if (list.empty()) {
        return;
    }
    _gl->UseProgram(program.id);
    _gl->Uniform3f(program.axisX, axisX.x, axisX.y, axisX.z);
    _gl->Uniform3f(program.axisY, axisY.x, axisY.y, axisY.z);
    _gl->Enable(GL_BLEND);
    if (blend == BlendMode::Additive) {
        // Adds light to the colour and leaves the stored alpha as it was.
        _gl->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        _gl->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    _gl->DepthMask(GL_FALSE);
    _gl->BindVertexArray(_billboardVao);
    // Several lists per scene go through this one buffer; Upload gives each new storage, so an
    // earlier call's data is not overwritten.
    Upload(_billboardBuffer, list.data(), list.size() * sizeof(Billboard));
    _gl->DrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.size()));
    ++_stats.drawCalls;
}

// Uploads the whole UI once and draws it in ranges. Order is what decides overlap, since there is
// no depth test, so runs may be merged but not rearranged.
void Renderer::DrawUi(int width, int height) {
    const auto& vertices = _uiBatch.Vertices();
    _stats.uiVertices = static_cast<int>(vertices.size());
    if (vertices.empty()) {
        return;
    }
    _gl->Viewport(0, 0, width, height);
    _gl->Disable(GL_DEPTH_TEST);
    _gl->Enable(GL_BLEND);
    _gl->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _gl->ActiveTexture(GL_TEXTURE0);
    // Texture unit 0 holds the font and unit 1 the picture of the current range, matching the
    // sampler numbers set in UseUiProgram.
    _gl->BindTexture(GL_TEXTURE_2D, _fontTexture);
    _gl->BindVertexArray(_uiVao);
    Upload(_uiBuffer, vertices.data(), vertices.size() * sizeof(UiVertex));
    // Runs of quads in draw order, each within one picture's range and with the cheapest program that
    // draws it exactly.
    constexpr int QuadVertices = 6;
    for (const UiDrawRange& range : _uiBatch.Ranges()) {
        // Zero means the range uses no picture, so what unit 1 holds does not matter.
        if (range.texture != 0) {
            _gl->ActiveTexture(GL_TEXTURE1);
            _gl->BindTexture(GL_TEXTURE_2D, range.texture);
        }
        const int last = range.first + range.count;
        for (int start = range.first; start < last;) {
            // The first vertex of a quad speaks for all six. Quads of kinds Plain, Plain, Circle
            // make two calls: vertices 0 to 11, then 12 to 17.
            const UiShader shader = UiShaderFor(vertices[static_cast<size_t>(start)]);
            int end = start + QuadVertices;
            while (end < last && UiShaderFor(vertices[static_cast<size_t>(end)]) == shader) {
                end += QuadVertices;
            }
            // Keeps the last call inside its range should the count not be a multiple of six.
            end = std::min(end, last);
            UseUiProgram(shader, static_cast<float>(width), static_cast<float>(height));
            _gl->DrawArrays(GL_TRIANGLES, start, end - start);
            ++_stats.drawCalls;
            start = end;
        }
    }
    _gl->ActiveTexture(GL_TEXTURE0);
}

// Binds the program for a kind of quad, compiling it on first use. A kind that cannot be built is
// marked failed and from then on drawn by Full, which Init has built, so the call below does not
// recurse further.
const Renderer::Program& Renderer::UseUiProgram(UiShader shader, float width, float height) {
    UiProgram* ui = &_ui[static_cast<size_t>(shader)];
    if (ui->program.id == 0 && !ui->failed) {
        const auto outline = std::find_if(Outlines.begin(), Outlines.end(),
                                          [shader](const OutlineProgram& o) { return o.shader == shader; });
        if (outline == Outlines.end()) {
            ui->failed = true; // built at set-up, or not at all
            return UseUiProgram(UiShader::Full, width, height);
        }
        // The shape number is compiled in, and has to match the numbering that the UI shader tests
        // against.
        std::string defines = "#define SHAPE " + std::to_string(static_cast<int>(outline->shape)) + "\n";
        if (outline->radial) {
            defines += shaders::RadialFillDefine;
        }
        if (outline->textured) {
            defines += shaders::TexturedDefine;
        }
        if (Result<void> built =
                BuildProgram(ui->program, shaders::UiVertex, shaders::UiFragment, defines.c_str());
            !built) {
            Log::Error("renderer: " + built.GetError().ToString() + "; the full UI program draws its quads");
            // After a compile failure the id is still 0, which GL ignores; after a link failure
            // this frees the program object.
            _gl->DeleteProgram(ui->program.id);
            ui->program = Program{};
            ui->failed = true;
        }
    }
    if (ui->failed) {
        ui = &_ui[static_cast<size_t>(UiShader::Full)];
    }
    _gl->UseProgram(ui->program.id);
    // Uniforms stay with their program, so they are sent again when the size differs from the one
    // this program last saw. Changing between screen and texture sizes therefore updates each
    // program separately.
    if (ui->screen != Vec2(width, height)) {
        _gl->Uniform2f(ui->program.screen, width, height);
        _gl->Uniform1i(ui->program.font, 0);
        _gl->Uniform1i(ui->program.image, 1);
        ui->screen = Vec2(width, height);
    }
    return ui->program;
}

// Starts a new scene and must precede any Add or Set call: it empties the lists, which keep their
// capacity, and takes the view that AddMesh and AddRibbon work with.
void Renderer::BeginScene(const Camera* camera) {
    _stats = Stats{};
    for (int m = 0; m < MeshCount; ++m) {
        _opaque[m].clear();
        _transparent[m].clear();
    }
    _shadows.clear();
    _alphaBillboards.clear();
    _additiveBillboards.clear();
    _uiBatch.Clear();
    _haveLight = false;
    _lightDirection = glm::normalize(Vec3(0.3f, -1, 0.45f));
    _lightColor = DefaultLightColor;
    _ambient = DefaultAmbient;
    // Forgets the previous scene's vignette, whose pointer may no longer be valid.
    _vignette = nullptr;
    _cull = camera != nullptr;
    _pixelsPerUnit = 0;
    if (_cull) {
        _frustum = camera->CalculateFrustumPlanes();
        _viewOrigin = camera->transform().Position();
        _viewForward = camera->transform().Forward();
        // Pixels covered by one unit at depth 1, from the vertical field of view. At 90 degrees
        // and 1080 pixels high, half the view is tan(45) = 1 unit, which gives 1080 / 2 = 540.
        _pixelsPerUnit = camera->PixelHeight() / (2 * std::tan(glm::radians(camera->FieldOfView()) * 0.5f));
    }
}

void Renderer::SetSceneScale(float scale) {
    constexpr float Steps = 20;
    // Rounded to steps of 0.05, so 0.83 becomes 17 / 20 = 0.85. Small changes of the measured
    // scale then keep the same target size instead of making SceneTarget build a new texture.
    _sceneScale = std::clamp(std::round(scale * Steps) / Steps, 0.5f, 1.0f);
}

// Returns the texture for the smaller scene, rebuilding it when the size changes, or null when it
// cannot be made. It owns the texture, and a pointer from an earlier call dangles after a rebuild.
RenderTexture* Renderer::SceneTarget(int width, int height) {
    // One failure is final for this renderer, which avoids trying again and logging on every
    // frame.
    if (_sceneTargetFailed) {
        return nullptr;
    }
    if (_sceneTarget == nullptr || _sceneTarget->Width() != width || _sceneTarget->Height() != height) {
        // Frees the old texture before making the new one, so both need not fit in memory
        // together.
        _sceneTarget.reset();
        Result<std::unique_ptr<RenderTexture>> made = RenderTexture::Create(*_gl, width, height);
        if (!made) {
            Log::Error("renderer: " + made.GetError().ToString() + "; the scene is drawn at full resolution");
            _sceneTargetFailed = true;
            return nullptr;
        }
        _sceneTarget = std::move(*made);
    }
    return _sceneTarget.get();
}

void Renderer::Draw(const Camera* camera, const std::vector<Canvas*>& canvases, int width, int height) {
    // A window without area, such as a minimized one, has nothing to draw into.
    if (width <= 0 || height <= 0) {
        return;
    }
    // Only the screen's scene is drawn smaller: a picture for the UI keeps the size it was asked for.
    RenderTexture* target = nullptr;
    int sceneWidth = width, sceneHeight = height;
    if (camera != nullptr && _sceneScale < 1 && !_clearAlpha) {
        // Rounded, and at least one pixel: 1920x1080 at a scale of 0.75 gives 1440x810.
        sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * _sceneScale)));
        sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * _sceneScale)));
        // May come back null, in which case the scene takes the full-size path below.
        target = SceneTarget(sceneWidth, sceneHeight);
    }
    const Color background = camera != nullptr ? camera->BackgroundColor() : Color{0, 0, 0, 1};
    const auto clear = [&](int w, int h) {
        _gl->Viewport(0, 0, w, h);
        // GL clears depth only where depth writes are enabled, and an earlier pass may have turned
        // them off.
        _gl->DepthMask(GL_TRUE);
        _gl->ClearColor(background.r, background.g, background.b, _clearAlpha ? background.a : 1);
        // A clear ignores the viewport, so the background also fills what a camera's smaller
        // viewport leaves open.
        _gl->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    if (target != nullptr) {
        // Bind hands back the framebuffer that was bound before. It is not necessarily number 0,
        // so it is kept and restored.
        const unsigned screen = target->Bind();
        clear(sceneWidth, sceneHeight);
        DrawScene(*camera, sceneWidth, sceneHeight);
        target->Restore(screen);
        // The stretched picture covers the screen, but a tiled renderer (the software one, a phone's
        // GPU) would otherwise load the old frame into every tile before drawing over it.
        clear(width, height);
        DrawUpscaled(*target, width, height);
    } else {
        clear(width, height);
        if (camera != nullptr) {
            DrawScene(*camera, width, height);
        }
    }

    // Added ahead of the canvases, so the vignette darkens the scene and lies beneath the UI. The
    // UI goes in at full size whatever the scene scale.
    if (_vignette != nullptr) {
        _uiBatch.AddVignette(*_vignette, static_cast<float>(width), static_cast<float>(height));
    }
    for (const Canvas* canvas : canvases) {
        _uiBatch.AddCanvas(*canvas, _font.get(), this);
    }
    DrawUi(width, height);
    // Unbound so that later buffer calls cannot change the last vertex array by accident.
    _gl->BindVertexArray(0);
}

// Stretches the scene texture over the whole target with one triangle. Depth test and blending are
// off so that it replaces every pixel.
void Renderer::DrawUpscaled(const RenderTexture& scene, int width, int height) {
    _gl->Viewport(0, 0, width, height);
    _gl->Disable(GL_DEPTH_TEST);
    _gl->Disable(GL_BLEND);
    _gl->UseProgram(_upscale.id);
    // Unit 1 is used so that the font's binding on unit 0 is left alone.
    _gl->Uniform1i(_upscale.image, 1);
    _gl->ActiveTexture(GL_TEXTURE1);
    _gl->BindTexture(GL_TEXTURE_2D, scene.Texture());
    _gl->BindVertexArray(_billboardVao); // any will do: the triangle comes from the vertex numbers
    _gl->DrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.drawCalls;
    _gl->ActiveTexture(GL_TEXTURE0);
}

void Renderer::DrawScene(const Camera& camera, int width, int height) {
    const Vec4& v = camera.ViewportRect();
    // The viewport rectangle is in fractions of the target: x 0.5 and width 0.5 on 1920 pixels
    // give the right half, starting at 960.
    _gl->Viewport(static_cast<GLint>(v.x * static_cast<float>(width)),
                  static_cast<GLint>(v.y * static_cast<float>(height)),
                  static_cast<GLsizei>(v.z * static_cast<float>(width)),
                  static_cast<GLsizei>(v.w * static_cast<float>(height)));
    const Mat4 viewProj = camera.ViewProjectionMatrix();
    // The view flips z (the camera looks along +z with +x to the right), which mirrors the
    // winding on screen: counter-clockwise meshes face the camera as clockwise triangles.
    _gl->FrontFace(GL_CW);
    _gl->CullFace(GL_BACK);
    _gl->Enable(GL_DEPTH_TEST);
    // Lets a surface at equal depth win when drawn later, which the flat meshes at the end of
    // OpaqueOrder rely on.
    _gl->DepthFunc(GL_LEQUAL);
    // Uniforms belong to each program, so shared values have to be sent to every one of them.
    for (Program* p : {&_lit, &_litFlat, &_billboard, &_shadow}) {
        _gl->UseProgram(p->id);
        _gl->UniformMatrix4fv(p->viewProj, 1, GL_FALSE, &viewProj[0][0]);
    }
    for (Program* p : {&_lit, &_litFlat}) {
        _gl->UseProgram(p->id);
        _gl->Uniform3f(p->lightDir, _lightDirection.x, _lightDirection.y, _lightDirection.z);
        _gl->Uniform3f(p->lightColor, _lightColor.r, _lightColor.g, _lightColor.b);
        _gl->Uniform3f(p->ambient, _ambient.r, _ambient.g, _ambient.b);
    }

    // Opaque meshes go first because they fill the depth buffer that hides shadows, blended meshes
    // and billboards behind them.
    DrawMeshes(_opaque, false);
    // World x and z axes lay the shadow quads flat, and drawing them before blended meshes keeps
    // those from being darkened by a shadow beneath.
    DrawBillboards(_shadow, _shadows, Vec3(1, 0, 0), Vec3(0, 0, 1), BlendMode::Transparent);
    DrawMeshes(_transparent, true);
    const Transform& view = camera.transform();
    // Soft billboards go before additive ones, so glows add to the smoke or dust in the list
    // before instead of being covered by it.
    DrawBillboards(_billboard, _alphaBillboards, view.Right(), view.Up(), BlendMode::Transparent);
    DrawBillboards(_billboard, _additiveBillboards, view.Right(), view.Up(), BlendMode::Additive);
    // Undoes the billboards' setting, so the next pass or clear can write depth again.
    _gl->DepthMask(GL_TRUE);
}

void Renderer::Finish() const {
    _gl->Finish();
}

Result<std::vector<uint8_t>> Renderer::ReadPixels(int width, int height) const {
    if (width <= 0 || height <= 0) {
        return Error::Of(ErrorCode::BadInput, "no pixels to read in a frame of " + std::to_string(width) +
                                                  "x" + std::to_string(height));
    }
    std::vector<uint8_t> rgba;
    // Reads whichever framebuffer is bound, so for the window's picture this must run after Draw
    // and before the present.
    ReadBound(width, height, rgba);
    // The window's alpha is meaningless in a picture.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return rgba;
}

void Renderer::ReadBound(int width, int height, std::vector<uint8_t>& rgba) const {
    // Four bytes a pixel with no padding, which the pack alignment of 1 below makes GL follow.
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    _gl->PixelStorei(GL_PACK_ALIGNMENT, 1);
    _gl->Finish();
    _gl->ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows start at the bottom; image files start at the top.
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends towards the middle. With a height of 5, rows 0 and 4 and rows 1
    // and 3 change places and row 2 stays, so one spare row is enough.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

} // namespace engine
