#pragma once

#include "engine/core/error.h"

#include "engine/core/camera.h"
#include "engine/graphics/scene_drawable.h"
#include "engine/render/render_surface.h"
#include "engine/render/ui_batch.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class FontAtlas;
class RenderTexture;
namespace gl {
struct Api;
}

// The forward renderer: lit primitive meshes (instanced per mesh), blob shadows, billboards, the
// vignette and the UI, in that order, into the current GL context's default framebuffer, or a scene
// into a named render texture that UI images then show. Every per-frame list keeps its capacity, so
// steady play allocates nothing.
class Renderer : public SceneSink, public UiTextureLookup {
public:
    struct Stats {
        int meshInstances = 0;
        int culledMeshes = 0;
        int billboards = 0;
        int uiVertices = 0;
        int drawCalls = 0;
    };

    // An Unavailable error when GL functions are missing or the shaders do not build.
    static Result<std::unique_ptr<Renderer>> Create(GlProcLoader loader, bool gles,
                                                    const std::string& fontDirectory);
    ~Renderer() override;

    // A frame in two steps, so the renderer never sees the world: BeginScene empties the draw lists
    // (culling against `camera`, when there is one), the caller fills them through the SceneSink calls,
    // and Draw draws them through `camera` (a cleared screen without one), then the given canvases.
    void BeginScene(const Camera* camera);
    void Draw(const Camera* camera, const std::vector<Canvas*>& canvases, int width, int height);
    // Reads the framebuffer as RGBA rows from the top; BadInput when the size is not positive.
    Result<std::vector<uint8_t>> ReadPixels(int width, int height) const;

    // Draws the lists filled since BeginScene(&camera) through `camera` into the render texture
    // `name`, made (or remade at a new size) `width`×`height`; the camera's background colour, alpha
    // included, fills the rest. An error when the size is unusable or the driver cannot draw into a
    // texture; the texture is then absent. Give the camera the texture's size (Camera::SetTargetSize)
    // before BeginScene, so culling and projection see the picture's shape.
    Result<void> DrawToTexture(const std::string& name, int width, int height, const Camera& camera);
    bool HasTexture(std::string_view name) const { return FindTexture(name) != 0; }
    unsigned FindTexture(std::string_view name) const override;
    // A render texture's pixels as RGBA rows from the top, alpha kept; false when there is none.
    [[nodiscard]] bool ReadTexturePixels(std::string_view name, int& width, int& height,
                                         std::vector<uint8_t>& rgba) const;
    const Stats& LastStats() const { return _stats; }
    // The 3D pass's resolution on screen as a fraction of the screen's (clamped to 0.5..1, in steps of
    // 1/20 so the offscreen picture is not remade every frame); below 1 the scene is drawn offscreen
    // and stretched over the screen, and the UI is drawn over it at the screen's own resolution.
    void SetSceneScale(float scale);
    float SceneScale() const { return _sceneScale; }
    // Waits until the GPU has finished the frame (benchmarks measure whole frames with it).
    void Finish() const;

    void AddMesh(const MeshDraw& draw) override;
    void AddBillboard(const BillboardDraw& draw) override;
    // Each stretch between two points becomes a flat unlit quad turned round its own run to face
    // the view point of the frame, blended with the meshes of its kind.
    void AddRibbon(const RibbonDraw& draw) override;
    void AddShadow(const Vec3& center, float radius, float opacity) override;
    void SetLight(const Light& light) override;
    void SetVignette(const Vignette& vignette) override;

private:
    struct Instance {
        Mat4 matrix;
        Color color;
        Color emission; // alpha 1 = unlit
        float depth;    // of its far side along the view, for drawing opaque meshes front to back
    };
    struct Billboard {
        Vec4 centerSize;
        Color color;
        Vec4 params; // x = shape
    };
    struct Program {
        unsigned id = 0;
        int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, axisX = -1, axisY = -1, screen = -1,
            font = -1, image = -1;
    };
    struct DynamicBuffer {
        unsigned id = 0;
        size_t capacity = 0;
    };
    // A slot for each primitive mesh (by PrimitiveMesh), then the capsule's and the sphere's with less
    // detail, for the ones that cover few pixels.
    static constexpr int MeshCount = 9;
    static constexpr int LowDetailCapsule = 7, LowDetailSphere = 8;

    Renderer();
    // Set-up, in order: GL functions and programs, then the buffers of each kind of draw, the font
    // texture and the draw lists' capacity.
    Result<void> Init(GlProcLoader loader, bool gles, const std::string& fontDirectory);
    Result<void> BuildProgram(Program& program, const char* vertex, const char* fragment,
                              const char* defines = "");
    void CreateMeshBuffers();
    void CreateBillboardBuffers();
    void CreateUiBuffers();
    void CreateFontTexture(const std::string& fontDirectory);
    void ReserveDrawLists();
    void Upload(DynamicBuffer& buffer, const void* data, size_t bytes);
    void DrawMeshes(std::array<std::vector<Instance>, MeshCount>& lists, bool transparent);
    void DrawBillboards(const Program& program, const std::vector<Billboard>& list, const Vec3& axisX,
                        const Vec3& axisY, BlendMode blend);
    void DrawUi(int width, int height);
    // The meshes, shadows and particles through `camera` into the bound framebuffer, `width`×`height`.
    void DrawScene(const Camera& camera, int width, int height);
    // The offscreen picture the scene is drawn into below scale 1, made or remade at this size; null
    // (said once) when the driver cannot draw into a texture, and the scene is drawn on screen.
    RenderTexture* SceneTarget(int width, int height);
    // Stretches the scene's picture over the bound framebuffer, `width`×`height`.
    void DrawUpscaled(const RenderTexture& scene, int width, int height);
    // The program for `shader`, built now when it is an outline's first use, with uScreen set to the
    // screen's size.
    const Program& UseUiProgram(UiShader shader, float width, float height);
    // Reads the bound framebuffer, bottom row first.
    void ReadBound(int width, int height, std::vector<uint8_t>& rgba) const;

    std::unique_ptr<gl::Api> _gl;
    bool _gles = false;
    Program _lit, _litFlat, _billboard, _shadow, _upscale;
    // By UiShader: the plain, vignette and full ones are built at set-up, an outline's own on the first
    // frame that draws it (a failed one leaves its quads to the full program).
    struct UiProgram {
        Program program;
        Vec2 screen{0, 0}; // uScreen as last set
        bool failed = false;
    };
    std::array<UiProgram, UiShaderCount> _ui;
    std::array<unsigned, MeshCount> _meshVao{}, _meshVbo{}, _meshIbo{};
    std::array<int, MeshCount> _meshIndexCount{};
    std::array<DynamicBuffer, MeshCount> _instanceBuffers;
    unsigned _billboardVao = 0, _billboardCorners = 0;
    DynamicBuffer _billboardBuffer;
    unsigned _uiVao = 0;
    DynamicBuffer _uiBuffer;
    unsigned _fontTexture = 0;
    std::unique_ptr<FontAtlas> _font;

    // This frame's draw lists.
    std::array<std::vector<Instance>, MeshCount> _opaque, _transparent;
    std::vector<Billboard> _shadows, _alphaBillboards, _additiveBillboards;
    UiBatch _uiBatch;
    FrustumPlanes _frustum{};
    bool _cull = false;
    Vec3 _viewOrigin{0, 0, 0}, _viewForward{0, 0, 1};
    // Pixels a unit covers one unit in front of the camera (0 without one: every mesh in full detail).
    float _pixelsPerUnit = 0;
    bool _haveLight = false;
    Vec3 _lightDirection{0, -1, 0};
    // The screen's alpha means nothing, so it is cleared opaque; a picture keeps its clear alpha.
    bool _clearAlpha = false;
    std::map<std::string, std::unique_ptr<RenderTexture>, std::less<>> _textures;
    float _sceneScale = 1;
    std::unique_ptr<RenderTexture> _sceneTarget;
    bool _sceneTargetFailed = false;
    Color _lightColor, _ambient;
    const Vignette* _vignette = nullptr;
    Stats _stats;
};

} // namespace engine
