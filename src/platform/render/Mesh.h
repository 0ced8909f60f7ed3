#pragma once
// Geometry the renderer draws: a copy of MeshData plus its GPU buffers, uploaded on first draw
// and again after SetData. One submesh per material slot.
//
// When RenderSurface::dropCpuCopiesAfterUpload() is on (the game's window), a mesh made while
// the context is current uploads at once and frees its CPU copy: data() then holds only the
// name, while the counts and bounds stay right. The GPU copy is packed (normals in 10 bits a component, colours in half floats, 16-bit
// indices where they fit), a little over half the size of MeshData's floats.

#include "platform/geometry/MeshData.h"

#include <memory>

namespace Engine {

class Mesh {
public:
    explicit Mesh(MeshData data);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create(MeshData data) { return std::make_shared<Mesh>(std::move(data)); }

    const std::string& name() const { return data_.name; }
    const MeshData& data() const { return data_; }
    void SetData(MeshData data);
    size_t subMeshCount() const { return ranges_.size(); }
    size_t triangleCount() const { return triangles_; }
    size_t submeshTriangleCount(size_t index) const {
        return index < ranges_.size() ? ranges_[index].count / 3 : 0;
    }
    // True once the CPU copy has been freed after its upload.
    bool cpuDataReleased() const { return released_; }
    // Local-space bounds.
    const Vector3& boundsMin() const { return min_; }
    const Vector3& boundsMax() const { return max_; }

    // Renderer side: binds the vertex array (uploading first if needed) and draws one submesh.
    // False when there is nothing to draw.
    bool Bind();
    void DrawSubmesh(size_t index) const;

private:
    bool Upload();
    void UploadNow();
    void Release();
    void ReleaseCpuData();

    MeshData data_;
    Vector3 min_{0.0f}, max_{0.0f};
    struct Range {
        size_t first = 0;
        size_t count = 0;
    };
    std::vector<Range> ranges_;
    size_t vertices_ = 0;
    size_t triangles_ = 0;
    uint32_t vao_ = 0, vbo_ = 0, ebo_ = 0;
    uint32_t indexType_ = 0;
    uint64_t glGeneration_ = 0;
    bool dirty_ = true;
    bool released_ = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace Engine
