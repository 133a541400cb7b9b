// The procedural shapes and OBJ models: outward faces in the left-handed world, unit sizes.
#include "platform/render/mesh_data.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace deuce {
namespace {

// Triangles must turn clockwise in right-handed terms seen from outside (the world is
// left-handed), and normals must point out.
void expect_outward(const Mesh_Data& m, const Vec3& centre) {
    // Without this an empty mesh would pass, since both loops would have nothing to count. A
    // failed ASSERT leaves only this helper, not the calling test.
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int wrong_winding = 0;
    int wrong_normals = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position;
        const Vec3 b = m.vertices[m.indices[i + 1]].position;
        const Vec3 c = m.vertices[m.indices[i + 2]].position;
        const Vec3 cross = glm::cross(b - a, c - a);
        if (glm::dot(cross, cross) < 1e-12f) continue;  // the poles' slivers
        const Vec3 out = (a + b + c) / 3.0f - centre;
        // Clockwise corners make the right-handed cross product point inward, so a good triangle
        // gives a negative dot product. Zero, a face edge-on to the centre, counts as wrong too.
        // The test holds only for shapes whose whole surface faces away from the centre.
        if (glm::dot(cross, out) >= 0.0f) ++wrong_winding;
    }
    for (const Mesh_Vertex& v : m.vertices)
        if (glm::dot(v.normal, v.position - centre) < -1e-4f) ++wrong_normals;
    EXPECT_EQ(wrong_winding, 0);
    EXPECT_EQ(wrong_normals, 0);
}

TEST(Mesh_Data, ClosedShapesFaceOutwardAndHaveUnitSizes) {
    struct Case {
        const char* name;
        Mesh_Data mesh;
        Vec3 size;
    };
    const Case cases[] = {
        {"box", make_box(), Vec3(1.0f)},
        {"sphere", make_sphere(24, 12), Vec3(1.0f)},
        {"cylinder", make_cylinder(24), Vec3(1.0f)},
        {"capsule", make_capsule(24, 12), Vec3(1.0f, 2.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_outward(c.mesh, Vec3(0.0f));
        // Taken from the bounds stored in the mesh, so this checks that each maker fills them in
        // as well as the size it builds.
        const Vec3 size = c.mesh.bounds_max - c.mesh.bounds_min;
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
    }
}

TEST(Mesh_Data, TorusTubeFacesAwayFromItsCentreLine) {
    const float thickness = 0.2f;
    // expect_outward does not fit here: the inner half of the tube faces the hole, so its outward
    // side points toward the torus's centre.
    const Mesh_Data torus = make_torus(thickness, 32, 12);
    int wrong = 0;
    for (std::size_t i = 0; i < torus.indices.size(); i += 3) {
        const Vec3 a = torus.vertices[torus.indices[i]].position;
        const Vec3 b = torus.vertices[torus.indices[i + 1]].position;
        const Vec3 c = torus.vertices[torus.indices[i + 2]].position;
        const Vec3 mid = (a + b + c) / 3.0f;
        // The nearest point of the tube's centre circle (radius 0.5 in xz).
        const Vec3 ring = glm::normalize(Vec3(mid.x, 0.0f, mid.z)) * 0.5f;
        // The outward direction is measured from the nearest ring point. On the inner side, a
        // middle near (0.4, 0, 0) has its ring point at (0.5, 0, 0), so outward is -x there.
        if (glm::dot(glm::cross(b - a, c - a), mid - ring) >= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // The ring's radius plus half the tube: 0.5 + 0.1 = 0.6 in x, and 0.1 in y.
    EXPECT_NEAR(torus.bounds_max.x, 0.5f + thickness / 2.0f, 1e-3f);
    EXPECT_NEAR(torus.bounds_max.y, thickness / 2.0f, 1e-3f);
}

TEST(Mesh_Data, FlatShapesFaceTheirDocumentedWayWithThePictureUpright) {
    struct Case {
        const char* name;
        Mesh_Data mesh;
        Vec3 normal;
        Vec3 up;  // toward the picture's top row (v = 0)
    };
    const Case cases[] = {
        {"plane", make_plane(), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {"quad", make_quad(), Vec3(0, 0, -1), Vec3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            const Vec3 a = c.mesh.vertices[c.mesh.indices[i]].position;
            const Vec3 b = c.mesh.vertices[c.mesh.indices[i + 1]].position;
            const Vec3 cc = c.mesh.vertices[c.mesh.indices[i + 2]].position;
            // Same winding rule as in expect_outward, but a flat shape has no inside, so the
            // expected normal stands in for the outward direction.
            EXPECT_LT(glm::dot(glm::cross(b - a, cc - a), c.normal), 0.0f);
        }
        // Both shapes are one unit tall around the origin: the top edge lies 0.5 along up and
        // gives v = 0, the bottom edge lies at -0.5 and gives v = 1.
        for (const Mesh_Vertex& v : c.mesh.vertices) {
            EXPECT_NEAR(glm::dot(v.normal, c.normal), 1.0f, 1e-5f);
            // v = 0 on the top edge, 1 on the bottom edge.
            EXPECT_NEAR(v.uv.y, 0.5f - glm::dot(v.position, c.up), 1e-5f);
        }
    }
}

TEST(Mesh_Data, ObjModelsAreReadFannedAndTurnedIntoTheLeftHandedWorld) {
    Temp_Dir dir;
    const std::filesystem::path file = dir.path() / "square.obj";
    {
        // A square in xy facing +z in the file's right-handed frame, one polygon with four corners.
        std::ofstream out(file);
        // Each corner is a position and a picture index, both counted from 1. There are no normals
        // in the text, so the loader has to work them out. The stream closes at the end of this
        // block, which puts the text on disk before load_obj reads it.
        out << "# square\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
               "f 1/1 2/2 3/3 4/4\n";
    }
    Mesh_Data m;
    std::string error;
    ASSERT_TRUE(load_obj(file, m, error)) << error;
    // A fan cuts four corners into two triangles, hence six indices.
    EXPECT_EQ(m.indices.size(), 6u);
    // Flat normals from the file's winding (+z), and the picture's bottom row at the bottom.
    for (const Mesh_Vertex& v : m.vertices) {
        // From the first three corners in file order, (2, 0, 0) x (2, 2, 0) = (0, 0, 4), which is
        // +z.
        EXPECT_NEAR(v.normal.z, 1.0f, 1e-5f);
        // The file's v grows upward and the mesh's grows downward, so the corners at y = -1,
        // written with v = 0, must come back with 1.
        EXPECT_NEAR(v.uv.y, v.position.y < 0.0f ? 1.0f : 0.0f, 1e-5f);
    }
    const Vec3 a = m.vertices[m.indices[0]].position;
    const Vec3 b = m.vertices[m.indices[1]].position;
    const Vec3 c = m.vertices[m.indices[2]].position;
    // The normal stays +z while the cross product turns to -z, so the corner order must have been
    // reversed without flipping the normal.
    EXPECT_LT(glm::cross(b - a, c - a).z, 0.0f) << "wound for the left-handed world";
}

TEST(Mesh_Data, BadObjFilesAreRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Lines count from 1, so the face on the third line is reported as 3. A model without faces
    // has no single line to blame, and only the message is expected.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", ":3: face refers to a missing vertex"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", ":3: a face needs three corners"},
        {"v 0 0 0\n", "the model has no faces"},
    };
    Temp_Dir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::filesystem::path file = dir.path() / "bad.obj";
        // The unnamed stream is destroyed at the end of this statement, so the text is written out
        // before the load. Opening it also empties the file left by the previous row.
        std::ofstream(file) << c.text;
        Mesh_Data m;
        std::string error;
        EXPECT_FALSE(load_obj(file, m, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    Mesh_Data m;
    std::string error;
    EXPECT_FALSE(load_obj(dir.path() / "missing.obj", m, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace deuce
