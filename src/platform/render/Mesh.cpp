#include "platform/render/Mesh.h"

#include "platform/log/Log.h"
#include "platform/render/RenderSurface.h"

#include <epoxy/gl.h>
#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Engine {
namespace {
// 32 bytes where the floats took 48: lighting does not see the 10-bit normals, and half floats
// keep colours above 1 that an 8-bit colour would clip.
struct Vertex {
    float position[3];
    uint32_t normal;  // GL_INT_2_10_10_10_REV, normalised
    float uv[2];
    uint16_t color[4];  // half floats
};
static_assert(sizeof(Vertex) == 32);

uint32_t PackNormal(const Vector3& n) {
    auto q = [](float v) { return uint32_t(int(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f))) & 0x3FFu; };
    return q(n.x) | (q(n.y) << 10) | (q(n.z) << 20);
}

template <class Index>
std::vector<Index> JoinIndices(const std::vector<std::vector<uint32_t>>& submeshes, size_t count) {
    std::vector<Index> out;
    out.reserve(count);
    for (const auto& sub : submeshes)
        for (uint32_t i : sub) out.push_back(Index(i));
    return out;
}
}  // namespace

Mesh::Mesh(MeshData data) {
    SetData(std::move(data));
}

Mesh::~Mesh() {
    Release();
}

void Mesh::SetData(MeshData data) {
    data_ = std::move(data);
    if (data_.normals.size() != data_.positions.size()) data_.RecalculateNormals();
    if (data_.submeshes.empty() && !data_.positions.empty()) {
        // A plain triangle list without slots draws as one submesh.
        std::vector<uint32_t> all(data_.positions.size());
        for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
        data_.submeshes.push_back(std::move(all));
    }
    // Builders grow their arrays by appending; what is kept until the upload need not carry the
    // spare capacity of the last doubling.
    data_.positions.shrink_to_fit();
    data_.normals.shrink_to_fit();
    data_.uvs.shrink_to_fit();
    data_.colors.shrink_to_fit();
    for (auto& sub : data_.submeshes) sub.shrink_to_fit();
    data_.Bounds(min_, max_);
    vertices_ = data_.positions.size();
    triangles_ = data_.triangleCount();
    ranges_.clear();
    size_t first = 0;
    for (const auto& sub : data_.submeshes) {
        ranges_.push_back({first, sub.size()});
        first += sub.size();
    }
    released_ = false;
    dirty_ = true;
    // Where the copy goes once uploaded, it goes at once: a track's scenery is mostly out of
    // view at the start, and would otherwise be held twice, on the CPU now and on the GPU later.
    if (vertices_ > 0 && RenderSurface::dropCpuCopiesAfterUpload() && RenderSurface::contextGeneration() != 0)
        UploadNow();
}

void Mesh::UploadNow() {
    // Made between frames, while whoever draws next binds what it draws with; restore the
    // bindings anyway so an upload in the middle of someone else's setup changes nothing.
    GLint vao = 0, arrayBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    Upload();
    glBindVertexArray(GLuint(vao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
}

void Mesh::ReleaseCpuData() {
    MeshData kept;
    kept.name = std::move(data_.name);
    data_ = std::move(kept);
    released_ = true;
}

// Deletes the names just when the context that made them is still current; in a newer context the
// same numbers could belong to other objects.
void Mesh::Release() {
    if (glGeneration_ && glGeneration_ == RenderSurface::contextGeneration()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ebo_);
    }
    vao_ = vbo_ = ebo_ = 0;
    glGeneration_ = 0;
}

bool Mesh::Bind() {
    if (vertices_ == 0) return false;
    if (glGeneration_ != RenderSurface::contextGeneration()) {
        vao_ = vbo_ = ebo_ = 0;
        glGeneration_ = 0;
        dirty_ = true;
    }
    if (dirty_ && !Upload()) return false;
    glBindVertexArray(vao_);
    return true;
}

bool Mesh::Upload() {
    if (released_) {
        // Only a second context could ask for this; the one that had the data is gone.
        Log::Error("Mesh '" + data_.name +
                   "' was freed on the CPU after its upload and cannot be drawn in a new context; keep "
                   "RenderSurface::SetDropCpuCopiesAfterUpload off when contexts come and go");
        dirty_ = false;
        vertices_ = 0;
        return false;
    }
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glGeneration_ = RenderSurface::contextGeneration();
    }
    const size_t n = data_.positions.size();
    std::vector<Vertex> vertices(n);
    for (size_t i = 0; i < n; ++i) {
        Vertex& v = vertices[i];
        const Vector3& p = data_.positions[i];
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        v.normal = PackNormal(data_.normals[i]);
        Vector2 uv = i < data_.uvs.size() ? data_.uvs[i] : Vector2(0.0f);
        v.uv[0] = uv.x, v.uv[1] = uv.y;
        Color c = i < data_.colors.size() ? data_.colors[i] : Color();
        const uint64_t half = glm::packHalf4x16(glm::vec4(c.r, c.g, c.b, c.a));
        std::memcpy(v.color, &half, sizeof(v.color));
    }
    size_t indexCount = 0;
    for (const auto& sub : data_.submeshes) indexCount += sub.size();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    std::vector<Vertex>().swap(vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    if (n <= std::numeric_limits<uint16_t>::max()) {
        const auto indices = JoinIndices<uint16_t>(data_.submeshes, indexCount);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
        indexType_ = GL_UNSIGNED_SHORT;
    } else {
        const auto indices = JoinIndices<uint32_t>(data_.submeshes, indexCount);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        indexType_ = GL_UNSIGNED_INT;
    }
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_HALF_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, color));
    dirty_ = false;
    if (RenderSurface::dropCpuCopiesAfterUpload()) ReleaseCpuData();
    return true;
}

void Mesh::DrawSubmesh(size_t index) const {
    if (index >= ranges_.size() || ranges_[index].count == 0) return;
    const size_t indexSize = indexType_ == GL_UNSIGNED_SHORT ? sizeof(uint16_t) : sizeof(uint32_t);
    glDrawElements(GL_TRIANGLES, GLsizei(ranges_[index].count), GLenum(indexType_),
                   (void*)(ranges_[index].first * indexSize));
}

}  // namespace Engine
