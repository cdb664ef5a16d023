#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "framework/core/Rendering/Components/FloorReflection.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace Engine;
using TessaroPlatform::Rendering::Components::FloorReflection;

namespace {

void ExpectMatrixNear(const Matrix4x4& got, const Matrix4x4& want, float tol) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got.m(r, c), want.m(r, c), tol) << "row " << r << ", column " << c;
    }
}

Matrix4x4 Rows(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3) {
    Matrix4x4 m;
    m.SetRow(0, r0);
    m.SetRow(1, r1);
    m.SetRow(2, r2);
    m.SetRow(3, r3);
    return m;
}

// A floor of 20 x 20 m in the local XZ plane with upward normals.
std::shared_ptr<Mesh> FloorMesh(float vertexHeight = 0.0f) {
    auto mesh = std::make_shared<Mesh>("Floor");
    mesh->SetVertices({{-10, vertexHeight, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetIndices({0, 1, 2, 3}, MeshTopology::Quads);
    return mesh;
}

class FloorReflectionTest : public ::testing::Test {
  protected:
    FloorReflectionTest() : world(std::make_unique<ManualRealClock>()) {
        Application::ResetForTests();
        main = Testing::MakeCamera("Main", Vector3(0, 3, -10), Quaternion::Euler(15, 0, 0));
        main->gameObject()->SetTag("MainCamera");
        main->SetFieldOfView(50);
        main->SetBackgroundColor(Color(0.25f, 0.5f, 0.75f, 1));
        floorMaterial = Material::Create(Shader::kFloorReflection);
        floor = MakeFloor("Floor", Vector3::zero());
    }
    ~FloorReflectionTest() override { Application::ResetForTests(); }

    FloorReflection* MakeFloor(const std::string& name, const Vector3& at,
                               std::shared_ptr<Mesh> mesh = FloorMesh()) {
        MeshRenderer* r = Testing::MakeRenderer(name, at, floorMaterial, std::move(mesh));
        return r->gameObject()->AddComponent<FloorReflection>();
    }
    static std::vector<std::string> Names(const CameraDrawList& list) {
        std::vector<std::string> names;
        for (const DrawItem& item : list.opaque)
            names.push_back(item.renderer->gameObject()->name());
        return names;
    }
    static std::vector<const CameraDrawList*> Nested() {
        std::vector<const CameraDrawList*> found;
        for (const CameraDrawList& list : Testing::Headless().lists()) {
            if (list.nesting > 0) found.push_back(&list);
        }
        return found;
    }

    World world;
    Camera* main = nullptr;
    std::shared_ptr<Material> floorMaterial;
    FloorReflection* floor = nullptr;
};

TEST(FloorReflectionMathTest, ReflectionMatrixMatchesTheValuesWorkedByHand) {
    Matrix4x4 r;
    FloorReflection::CalculateReflectionMatrix(r, Vector4(0, 1, 0, 0));
    ExpectMatrixNear(r, Matrix4x4::Scale(Vector3(1, -1, 1)), 0);

    // The plane y = 2: heights mirror about 2.
    FloorReflection::CalculateReflectionMatrix(r, Vector4(0, 1, 0, -2));
    ExpectMatrixNear(r, Rows({1, 0, 0, 0}, {0, -1, 0, 4}, {0, 0, 1, 0}, {0, 0, 0, 1}), 0);
    EXPECT_VEC3_NEAR(r.MultiplyPoint(Vector3(1, 5, 3)), Vector3(1, -1, 3), 0);

    // A tilted plane 0.6 x + 0.8 y = 1.
    FloorReflection::CalculateReflectionMatrix(r, Vector4(0.6f, 0.8f, 0, -1));
    ExpectMatrixNear(r, Rows({0.28f, -0.96f, 0, 1.2f}, {-0.96f, -0.28f, 0, 1.6f}, {0, 0, 1, 0}, {0, 0, 0, 1}),
                     1e-6f);
    EXPECT_VEC3_NEAR(r.MultiplyPoint(Vector3(0.6f, 0.8f, 7)), Vector3(0.6f, 0.8f, 7), 1e-6f);  // on the plane
    EXPECT_VEC3_NEAR(r.MultiplyPoint(Vector3(0, 0, 0)), Vector3(1.2f, 1.6f, 0), 1e-6f);
}

TEST(FloorReflectionMathTest, ObliqueProjectionMatchesTheValuesWorkedByHand) {
    // A 90-degree square projection from 1 to 100, and the view-space plane y = -2 (normal up):
    // q = inverse(P) (0, 1, 1, 1) = (0, 1, -1, 0.01), C . q = 1.02, c = C x 2 / 1.02, row 2 = c - row 3.
    Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 100);
    const Matrix4x4 before = p;
    FloorReflection::CalculateObliqueMatrix(p, Vector4(0, 1, 0, 2));
    EXPECT_NEAR(p.m(2, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(p.m(2, 1), 2.0f / 1.02f, 1e-5f);
    EXPECT_NEAR(p.m(2, 2), 1.0f, 1e-5f);
    EXPECT_NEAR(p.m(2, 3), 4.0f / 1.02f, 1e-5f);
    for (int row : {0, 1, 3})
        EXPECT_EQ(p.GetRow(row), before.GetRow(row));
    // Points of the clip plane now lie on the near plane (clip depth -1).
    for (const Vector3& onPlane : {Vector3(0, -2, -5), Vector3(3, -2, -40), Vector3(-1, -2, -2.5f)})
        EXPECT_NEAR(p.MultiplyPoint(onPlane).z, -1.0f, 1e-4f);

    EXPECT_EQ(FloorReflection::sgn(-3), -1.0f);
    EXPECT_EQ(FloorReflection::sgn(0), 0.0f);
    EXPECT_EQ(FloorReflection::sgn(0.1f), 1.0f);
}

TEST_F(FloorReflectionTest, CameraSpacePlaneIsThePlaneInTheCamerasView) {
    Camera* cam = Testing::MakeCamera("Probe", Vector3(0, 2, 0));
    // Before any render the clip offset is 0. View space flips Z; heights stay.
    const Vector4 plane = floor->CameraSpacePlane(cam, Vector3(0, -1, 0), Vector3(0, 1, 0), 1);
    EXPECT_NEAR(plane.x, 0, 1e-6f);
    EXPECT_NEAR(plane.y, 1, 1e-6f);
    EXPECT_NEAR(plane.z, 0, 1e-6f);
    EXPECT_NEAR(plane.w, 3, 1e-6f);
    const Vector4 flipped = floor->CameraSpacePlane(cam, Vector3(0, -1, 0), Vector3(0, 1, 0), -1);
    EXPECT_NEAR(flipped.y, -1, 1e-6f);
    EXPECT_NEAR(flipped.w, -3, 1e-6f);
}

TEST_F(FloorReflectionTest, RendersTheMirroredSceneIntoItsTextureForTheMaterials) {
    RenderSettings::SetPixelLightCount(3);
    auto plain = Material::Create(Shader::kUnlitVertexColor);
    floor->GetComponent<MeshRenderer>()->SetSharedMaterials({floorMaterial, plain});
    world.Tick(0.02f);

    // One render of the mirrored scene, before the camera's own.
    const auto& lists = Testing::Headless().lists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].camera, main);
    const CameraDrawList& mirror = lists[0];
    EXPECT_EQ(mirror.nesting, 1);
    EXPECT_TRUE(mirror.invertCulling);
    EXPECT_EQ(mirror.pixelLightCount, 0);
    EXPECT_FALSE(lists[1].invertCulling);
    EXPECT_EQ(lists[1].pixelLightCount, 3);
    EXPECT_EQ(RenderSettings::pixelLightCount(), 3);  // restored
    EXPECT_FALSE(RenderSettings::invertCulling());
    EXPECT_FALSE(FloorReflection::InsideRendering());

    // The texture and the camera, named after this component and the source camera.
    RenderTexture* texture = floor->ReflectionTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name(), "__SurfaceReflection" + std::to_string(floor->GetInstanceID()));
    EXPECT_EQ(texture->width(), 256);
    EXPECT_EQ(texture->height(), 256);
    EXPECT_EQ(texture->depth(), 16);
    EXPECT_TRUE(texture->isPowerOfTwo());
    EXPECT_EQ(texture->hideFlags(), HideFlags::DontSave);
    EXPECT_EQ(mirror.target, texture);
    Camera* rc = floor->ReflectionCameraFor(main);
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(mirror.camera, rc);
    EXPECT_EQ(rc->gameObject()->name(), "Surface Refl Camera id" + std::to_string(floor->GetInstanceID()) +
                                            " for " + std::to_string(main->GetInstanceID()));
    EXPECT_FALSE(rc->enabled());
    EXPECT_NE(rc->GetComponent<Skybox>(), nullptr);
    // It took the source camera's modes.
    EXPECT_EQ(rc->fieldOfView(), 50.0f);
    EXPECT_EQ(rc->backgroundColor(), main->backgroundColor());
    EXPECT_EQ(rc->aspect(), main->aspect());
    EXPECT_EQ(rc->cullingMask(), ~0x10u);

    // It looks from the source camera mirrored in the plane 0.07 above the floor, and is back at the
    // source camera's position afterwards.
    EXPECT_FLOAT_EQ(floor->FinalClipPlaneOffset(), 0.07f);
    EXPECT_VEC3_NEAR(rc->cameraToWorldMatrix().GetPosition(), Vector3(0, 0.14f - 3, -10), 1e-4f);
    EXPECT_VEC3_NEAR(rc->transform()->position(), main->transform()->position(), 0);
    Matrix4x4 reflection;
    FloorReflection::CalculateReflectionMatrix(reflection, Vector4(0, 1, 0, -0.07f));
    ExpectMatrixNear(rc->worldToCameraMatrix(), main->worldToCameraMatrix() * reflection, 1e-5f);

    // The materials: the texture where the shader reads it, and the surface-to-texture matrix on every one.
    EXPECT_EQ(floorMaterial->GetTexture("_ReflectionTex"), texture);
    EXPECT_EQ(plain->GetTexture("_ReflectionTex"), nullptr);
    const Matrix4x4 proj = floorMaterial->GetMatrix("_ProjMatrix");
    EXPECT_EQ(plain->GetMatrix("_ProjMatrix"), proj);
    for (const Vector3& local : {Vector3(2, 0, 5), Vector3(-3, 0, 8)}) {
        const Vector4 p = proj * Vector4(local, 1);
        const Vector3 v = main->WorldToViewportPoint(local);  // the floor sits at the origin
        EXPECT_NEAR(p.x / p.w, v.x, 1e-4f);
        EXPECT_NEAR(p.y / p.w, v.y, 1e-4f);
    }
}

TEST_F(FloorReflectionTest, TheObliqueNearPlaneAndLayerFourKeepThingsOutOfTheReflection) {
    auto plain = Material::Create(Shader::kUnlitVertexColor);
    Testing::MakeRenderer("Above", Vector3(0, 2, 5), plain);
    Testing::MakeRenderer("Below", Vector3(0, -2, 5), plain);
    Testing::MakeRenderer("OnLayer4", Vector3(1, 2, 5), plain, Testing::QuadMesh(), 4);
    Testing::MakeRenderer("OnLayer2", Vector3(-1, 2, 5), plain, Testing::QuadMesh(), 2);
    world.Tick(0.02f);
    const auto nested = Nested();
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(Names(*nested[0]), (std::vector<std::string>{"Above", "OnLayer2"}));
    EXPECT_EQ(Names(*Testing::Headless().LastListOf(main)).size(), 5u);  // the camera sees all of them

    floor->SetReflectLayers(LayerMask::kEverything & ~LayerMask::Of(2));
    world.Tick(0.02f);
    EXPECT_EQ(Names(*Nested().at(0)), (std::vector<std::string>{"Above"}));
}

TEST_F(FloorReflectionTest, EachSourceCameraGetsItsOwnReflectionCamera) {
    Camera* side = Testing::MakeCamera("Side", Vector3(5, 3, -10), Quaternion::Euler(15, -10, 0));
    world.Tick(0.02f);
    EXPECT_EQ(floor->ReflectionCameraCount(), 2u);
    Camera* forMain = floor->ReflectionCameraFor(main);
    Camera* forSide = floor->ReflectionCameraFor(side);
    ASSERT_NE(forMain, nullptr);
    ASSERT_NE(forSide, nullptr);
    EXPECT_NE(forMain, forSide);
    const std::string prefix = "Surface Refl Camera id" + std::to_string(floor->GetInstanceID()) + " for ";
    EXPECT_EQ(forSide->gameObject()->name(), prefix + std::to_string(side->GetInstanceID()));
    EXPECT_VEC3_NEAR(forSide->transform()->position(), side->transform()->position(), 0);
    world.Tick(0.02f);
    EXPECT_EQ(floor->ReflectionCameraFor(main), forMain);  // kept and reused
    EXPECT_EQ(floor->ReflectionCameraCount(), 2u);
    // A reflection camera whose object went (with its scene, say) is made again at the next render.
    DestroyImmediate(forSide->gameObject());
    world.Tick(0.02f);
    ASSERT_NE(floor->ReflectionCameraFor(side), nullptr);
    EXPECT_EQ(floor->ReflectionCameraFor(side)->gameObject()->name(),
              prefix + std::to_string(side->GetInstanceID()));
    EXPECT_EQ(floor->ReflectionCameraCount(), 2u);

    // A main camera set on the component is used whichever camera renders.
    floor->SetMainCamera(side);
    Testing::Headless().Clear();
    main->Render();
    ASSERT_EQ(Nested().size(), 1u);
    EXPECT_EQ(Nested()[0]->camera, floor->ReflectionCameraFor(side));
}

TEST_F(FloorReflectionTest, ANewTextureSizeReplacesTheTextureAtTheNextRender) {
    world.Tick(0.02f);
    const Ref<RenderTexture> old(floor->ReflectionTexture());
    ASSERT_TRUE(old);
    world.Tick(0.02f);
    EXPECT_EQ(floor->ReflectionTexture(), old.get());  // kept while the size stays

    floor->SetTextureSize(512);
    world.Tick(0.02f);
    EXPECT_FALSE(old);  // destroyed at once
    ASSERT_NE(floor->ReflectionTexture(), nullptr);
    EXPECT_EQ(floor->ReflectionTexture()->width(), 512);
    EXPECT_EQ(floorMaterial->GetTexture("_ReflectionTex"), floor->ReflectionTexture());
}

TEST_F(FloorReflectionTest, AReflectionSeenInAnotherIsNotRenderedDuringThatRender) {
    // A second floor 1 m up, which the first one's reflection sees.
    FloorReflection* upper = MakeFloor("Upper", Vector3(0, 1, 30));
    world.Tick(0.02f);
    const auto nested = Nested();
    // One reflection render per floor for the main camera, none inside another.
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(nested[0]->camera, floor->ReflectionCameraFor(main));
    EXPECT_EQ(nested[1]->camera, upper->ReflectionCameraFor(main));
    for (const CameraDrawList* list : nested)
        EXPECT_EQ(list->nesting, 1);
    const auto names = Names(*nested[0]);
    EXPECT_NE(std::find(names.begin(), names.end(), "Upper"), names.end());
    EXPECT_EQ(upper->ReflectionCameraFor(floor->ReflectionCameraFor(main)), nullptr);
    EXPECT_FALSE(FloorReflection::InsideRendering());
}

TEST_F(FloorReflectionTest, DisablingDestroysTheTextureAndTheCamerasAtOnce) {
    world.Tick(0.02f);
    const Ref<RenderTexture> texture(floor->ReflectionTexture());
    const Ref<Camera> rc(floor->ReflectionCameraFor(main));
    ASSERT_TRUE(texture);
    ASSERT_TRUE(rc);
    floor->SetEnabled(false);
    EXPECT_FALSE(texture);
    EXPECT_FALSE(rc);
    EXPECT_EQ(floor->ReflectionCameraCount(), 0u);
    EXPECT_EQ(floor->ReflectionTexture(), nullptr);
    EXPECT_EQ(floorMaterial->GetTexture("_ReflectionTex"), nullptr);
    world.Tick(0.02f);
    EXPECT_TRUE(Nested().empty());  // a disabled reflection renders nothing

    floor->SetEnabled(true);
    world.Tick(0.02f);
    EXPECT_NE(floor->ReflectionTexture(), nullptr);
    EXPECT_NE(floor->ReflectionCameraFor(main), nullptr);
}

TEST_F(FloorReflectionTest, MeshOptionsMoveTheClipPlaneAndTurnTheNormal) {
    // Vertex 0 lies 0.2 above the origin of its object... and 10 m away sideways, so the offset is the
    // full distance: use a mesh whose first vertex is straight above the origin.
    auto mesh = FloorMesh();
    std::vector<Vector3> v = mesh->vertices();
    v[0] = Vector3(0, 0.2f, 0);
    mesh->SetVertices(v);
    floor->GetComponent<MeshFilter>()->SetSharedMesh(mesh);
    floor->SetBaseClipOffsetFromMesh(true);
    world.Tick(0.02f);
    EXPECT_FLOAT_EQ(floor->FinalClipPlaneOffset(), 0.27f);
    // The mirror plane passes 0.27 above the plane's point.
    EXPECT_VEC3_NEAR(floor->ReflectionCameraFor(main)->cameraToWorldMatrix().GetPosition(),
                     Vector3(0, 0.54f - 3, -10), 1e-4f);

    floor->SetBaseClipOffsetFromMesh(false);
    floor->SetBaseClipOffsetFromMeshInverted(true);
    world.Tick(0.02f);
    EXPECT_FLOAT_EQ(floor->FinalClipPlaneOffset(), 0.07f - 0.2f);

    // The normal from the mesh, turned by the object: up turned a quarter about Z.
    floor->SetBaseClipOffsetFromMeshInverted(false);
    floor->SetNormalsFromMesh(true);
    floor->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    world.Tick(0.02f);
    EXPECT_VEC3_NEAR(floor->CalculatedNormal(), Quaternion::Euler(0, 0, 90) * Vector3::up(), 1e-6f);

    // An index outside the mesh leaves the mesh options out (with one warning), and nothing breaks.
    LogCapture log;
    floor->SetVertexIndex(99);
    floor->SetBaseClipOffsetFromMesh(true);
    world.Tick(0.02f);
    world.Tick(0.02f);
    EXPECT_FLOAT_EQ(floor->FinalClipPlaneOffset(), 0.07f);
    EXPECT_EQ(log.CountContaining(LogType::Warning, "vertex index"), 1u);
}

}  // namespace
