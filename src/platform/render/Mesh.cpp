/*
 * Turns MeshData into one interleaved vertex buffer and one index buffer, and draws ranges of the
 * latter. SetData changes the CPU copy and marks it dirty; Bind does the upload later, when a GL
 * context is in use. DrawSubmesh relies on a preceding successful Bind for both the bound vertex
 * array and up-to-date ranges. The context generation stored at upload tells whether the GL names
 * still belong to the live context.
 */
#include "platform/render/Mesh.h"

#include "platform/render/RenderSurface.h"

#include <epoxy/gl.h>

namespace Engine {
namespace {
// Twelve floats, 48 bytes, with offsets 0, 12, 24 and 32; the attribute setup in Upload must match
// this layout.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};
}  // namespace

Mesh::Mesh(MeshData data) {
    SetData(std::move(data));
}

Mesh::~Mesh() {
    Release();
}

void Mesh::SetData(MeshData data) {
    data_ = std::move(data);
    // Upload reads one normal per position, so a differing count is dealt with here.
    if (data_.normals.size() != data_.positions.size()) data_.RecalculateNormals();
    if (data_.submeshes.empty() && !data_.positions.empty()) {
        // A plain triangle list without slots draws as one submesh.
        std::vector<uint32_t> all(data_.positions.size());
        // Six positions give indices 0 to 5, which is two triangles.
        for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
        data_.submeshes.push_back(std::move(all));
    }
    data_.Bounds(min_, max_);
    dirty_ = true;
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
    if (data_.positions.empty()) return false;
    if (glGeneration_ != RenderSurface::contextGeneration()) {
        // These names came from another context, so they are dropped without deletion, and Upload
        // then generates new ones.
        vao_ = vbo_ = ebo_ = 0;
        glGeneration_ = 0;
        dirty_ = true;
    }
    if (dirty_) Upload();
    glBindVertexArray(vao_);
    return true;
}

void Mesh::Upload() {
    // After SetData in the same context the names are kept and glBufferData replaces their
    // contents.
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
        const Vector3& nr = data_.normals[i];
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        v.normal[0] = nr.x, v.normal[1] = nr.y, v.normal[2] = nr.z;
        // UVs and colours may be shorter than positions; the missing ones get defaults.
        Vector2 uv = i < data_.uvs.size() ? data_.uvs[i] : Vector2(0.0f);
        v.uv[0] = uv.x, v.uv[1] = uv.y;
        Color c = i < data_.colors.size() ? data_.colors[i] : Color();
        v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
    }
    std::vector<uint32_t> indices;
    ranges_.clear();
    for (const auto& sub : data_.submeshes) {
        // Submeshes of 6 and 3 indices become ranges {0, 6} and {6, 3}, so the second starts at
        // byte 24 in DrawSubmesh.
        ranges_.push_back({indices.size(), sub.size()});
        indices.insert(indices.end(), sub.begin(), sub.end());
    }
    // Bound first because the vertex array records the element buffer and the attribute pointers,
    // which is why Bind needs nothing else.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, color));
    dirty_ = false;
}

void Mesh::DrawSubmesh(size_t index) const {
    if (index >= ranges_.size() || ranges_[index].count == 0) return;
    glDrawElements(GL_TRIANGLES, GLsizei(ranges_[index].count), GL_UNSIGNED_INT,
                   (void*)(ranges_[index].first * sizeof(uint32_t)));
}

}  // namespace Engine
