/*
 * Gives Bullet the tree and the edge information of a triangle mesh without working them out
 * afresh each time. A hash of the mesh's data, bounds and Bullet build settings names both; a
 * request looks under it first in memory, then in the cache folder. A file's bytes are decoded,
 * checked against what the mesh itself yields and copied into Bullet's own structures. TreeFor
 * builds and stores a missing tree itself, while LoadEdges only reports a miss and leaves its
 * caller to work the edges out and pass them to StoreEdges. The last functions compare a cached
 * tree with a freshly built one.
 */
#include "platform/physics/BvhCache.h"
#include "platform/physics/StaticMeshShape.h"

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Blake2b.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {
namespace {

// The CR LF pair makes a copy that had its line endings converted fail the magic comparison,
// before any number in it is read.
constexpr char kMagic[8] = {'V', 'X', 'B', 'V', 'H', '\r', '\n', '\x1a'};
// Numbers are written as they lie in memory, so a machine of the other byte order would read this
// one as 0x04030201.
constexpr uint32_t kByteOrderMark = 0x01020304;
// Sizes of the records in the file, not of Bullet's structs: btBvhSubtreeInfo carries padding that
// is never written. They must match what Encode writes, since Decode compares the file's length
// with them to the byte.
constexpr size_t kNodeBytes = 6 * 2 + 4;
constexpr size_t kHeaderBytes = 6 * 2 + 4 + 4;
// magic, format, Bullet's version, scalar size, byte order, key, triangles, nodes, headers, checksum
constexpr size_t kFileHeaderBytes = 8 + 4 * 4 + 32 + 3 * 4 + 32;
// Bullet keeps part and triangle in one int: 21 bits of triangle under 10 of part.
constexpr int kMaxTriangles = 1 << (31 - MAX_NUM_PARTS_IN_BITS);
// What the process keeps in memory at most, for the tree and for the edge information each: a
// track's road takes one to two megabytes, so the last few tracks played.
constexpr size_t kMaxBytesInMemory = 4u << 20;

// The tree's contents that the build decides; the quantisation comes from the bounds alone.
struct TreeData {
    // With n triangles, one to a leaf, the binary tree has 2n - 1 nodes; Decode relies on that
    // count.
    int triangles = 0;
    std::vector<btQuantizedBvhNode> nodes;  // the used ones, in Bullet's order
    std::vector<btBvhSubtreeInfo> headers;

    // The size KeptCopies charges against its limit: the contents of the two arrays, without spare
    // capacity or the struct itself.
    size_t bytes() const { return nodes.size() * sizeof(btQuantizedBvhNode) + headers.size() * sizeof(btBvhSubtreeInfo); }
};

// Bullet's tree with its fields in reach: they are protected, and filling them from checked data
// is what lets a cached tree stand in for a built one without Bullet's trusting in-place loader.
class Tree final : public btOptimizedBvh {
public:
    // Needs a tree that build() has filled, as it takes the address of the first node and the
    // first header.
    void Extract(TreeData& out, int triangles) const {
        out.triangles = triangles;
        // Stops at m_curNodeIndex and not at the array's size, because build() makes room for 2n
        // nodes and uses 2n - 1.
        out.nodes.assign(&m_quantizedContiguousNodes[0], &m_quantizedContiguousNodes[0] + m_curNodeIndex);
        out.headers.assign(&m_SubtreeHeaders[0], &m_SubtreeHeaders[0] + m_SubtreeHeaders.size());
    }

    // Has to come before any quantising: without it the tree has no bounds or scale to turn
    // positions into 16-bit steps. It leaves the nodes alone, so a Tree that is only prepared
    // serves ReadFile as a bare quantiser.
    void Prepare(const btVector3& aabbMin, const btVector3& aabbMax) {
        m_useQuantization = true;
        setQuantizationValues(aabbMin, aabbMax);  // as build() does, so the same values
    }

    // A leaf's box as its parent's is worked out from it: unquantised, then quantised again, which
    // may widen it by a step.
    void Requantize(const btQuantizedBvhNode& leaf, unsigned short* lo, unsigned short* hi) const {
        // The last argument picks the rounding: 0 rounds a lower corner down and 1 rounds an upper
        // corner up, so the quantised box never ends up smaller than the real one.
        quantize(lo, unQuantize(leaf.m_quantizedAabbMin), 0);
        quantize(hi, unQuantize(leaf.m_quantizedAabbMax), 1);
    }
    // What an inner node's box starts from before its leaves are merged in.
    void EmptyBox(unsigned short* lo, unsigned short* hi) const {
        // Deliberately inside out: the lower corner starts at the top of the bounds and the upper
        // one at the bottom, so that the first leaf merged in replaces both.
        quantize(lo, m_bvhAabbMax, 0);
        quantize(hi, m_bvhAabbMin, 1);
    }

    // As build() leaves it: room for 2n nodes (the unused ones zero), the headers, no leaf arrays.
    void Assign(const TreeData& data) {
        // btQuantizedBvhNode has no initial values of its own; the zeroes go into the slots past
        // the used nodes, which Difference compares as well.
        btQuantizedBvhNode zero;
        std::memset(&zero, 0, sizeof(zero));
        m_quantizedContiguousNodes.resize(2 * data.triangles, zero);
        std::memcpy(&m_quantizedContiguousNodes[0], data.nodes.data(), data.nodes.size() * sizeof(btQuantizedBvhNode));
        // Marks where the used nodes end. For 100 triangles the array has 200 slots and this is
        // 199.
        m_curNodeIndex = int(data.nodes.size());
        m_SubtreeHeaders.resize(int(data.headers.size()));
        std::memcpy(&m_SubtreeHeaders[0], data.headers.data(), data.headers.size() * sizeof(btBvhSubtreeInfo));
        // Bullet keeps this count beside the array, and the two have to agree.
        m_subtreeHeaderCount = m_SubtreeHeaders.size();
    }
};

// Each triangle's leaf exactly as btOptimizedBvh::build makes it (its callback, line for line).
class LeafCallback final : public btInternalTriangleIndexCallback {
public:
    // Holds references only, so the tree and the leaves must outlive it. The tree must be prepared
    // and `leaves` already sized to the triangle count, since leaves are stored by index and not
    // appended.
    LeafCallback(const Tree& tree, std::vector<btQuantizedBvhNode>& leaves) : tree_(tree), leaves_(leaves) {}
    void internalProcessTriangleIndex(btVector3* triangle, int partId, int triangleIndex) override {
        btVector3 aabbMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 aabbMax(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int i = 0; i < 3; ++i) {
            aabbMin.setMin(triangle[i]);
            aabbMax.setMax(triangle[i]);
        }
        // A flat triangle would have a box without thickness. One lying level at height 5 has an
        // extent of 0 there, below 0.002, and gets a box from 4.999 to 5.001. Other numbers here
        // would make Check refuse trees that Bullet built.
        const btScalar minDimension = btScalar(0.002), minHalfDimension = btScalar(0.001);
        for (int axis = 0; axis < 3; ++axis)
            if (aabbMax[axis] - aabbMin[axis] < minDimension) {
                aabbMax[axis] = aabbMax[axis] + minHalfDimension;
                aabbMin[axis] = aabbMin[axis] - minHalfDimension;
            }
        btQuantizedBvhNode node;
        tree_.quantize(&node.m_quantizedAabbMin[0], aabbMin, 0);
        tree_.quantize(&node.m_quantizedAabbMax[0], aabbMax, 1);
        // Part 0 leaves the upper bits clear, so the value is then the triangle's index itself. It
        // is never negative for a leaf, which is how leaves are told from inner nodes.
        node.m_escapeIndexOrTriangleIndex = (partId << (31 - MAX_NUM_PARTS_IN_BITS)) | triangleIndex;
        // Filed under the triangle's index so that Check can look a leaf up directly, whatever
        // order the tree has them in. A triangle that does not fit is dropped and remembered in
        // bad_, as a callback has no way to return an error.
        if (partId == 0 && triangleIndex >= 0 && size_t(triangleIndex) < leaves_.size()) leaves_[size_t(triangleIndex)] = node;
        else bad_ = true;
    }
    bool bad() const { return bad_; }

private:
    const Tree& tree_;
    std::vector<btQuantizedBvhNode>& leaves_;
    bool bad_ = false;
};

// One part of a mesh as Bullet hands it out, locked for reading while `use` runs.
struct MeshPart {
    // The pointers belong to the mesh and hold only until ForEachPart unlocks the part, so `use`
    // must not keep them.
    const unsigned char *vertices = nullptr, *indices = nullptr;
    int vertexCount = 0, stride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType type = PHY_FLOAT, indexType = PHY_INTEGER;
};

// Parts come in index order, which KeyOf depends on: the same parts hashed in another order would
// give another key.
template <class Use>
void ForEachPart(btStridingMeshInterface& mesh, Use use) {
    for (int part = 0; part < mesh.getNumSubParts(); ++part) {
        MeshPart p;
        mesh.getLockedReadOnlyVertexIndexBase(&p.vertices, p.vertexCount, p.type, p.stride, &p.indices,
                                              p.indexStride, p.faces, p.indexType, part);
        use(p);
        mesh.unLockReadOnlyVertexBase(part);
    }
}

int TriangleCount(btStridingMeshInterface& mesh) {
    int total = 0;
    ForEachPart(mesh, [&](const MeshPart& p) { total += p.faces; });
    return total;
}

// Everything the build depends on goes into the hash, so equal keys mean the same tree. As the key
// is also the file name, a change of format or of Bullet's version leads to a new file and the old
// one is no longer looked up.
Blake2b::Digest KeyOf(btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax) {
    Blake2b h;
    const uint32_t head[] = {BvhCache::kFormatVersion, uint32_t(BT_BULLET_VERSION), uint32_t(sizeof(btScalar)),
                             uint32_t(mesh.getNumSubParts())};
    // Sets these hashes apart from hashes of the same bytes made for another purpose.
    h.Update("braxel-voltrix collision tree");
    h.Update(head, sizeof(head));
    const btVector3 scale = mesh.getScaling();
    // Only three of the four floats: the fourth is padding whose value means nothing and could
    // change the key of an unchanged mesh.
    for (const btVector3* v : {&scale, &aabbMin, &aabbMax}) h.Update(v->m_floats, 3 * sizeof(btScalar));
    ForEachPart(mesh, [&](const MeshPart& p) {
        // The counts and strides go in ahead of the raw bytes, so the same bytes split differently
        // between vertices and indices cannot give the same key.
        const int layout[] = {p.vertexCount, int(p.type), p.stride, p.faces, int(p.indexType), p.indexStride};
        h.Update(layout, sizeof(layout));
        h.Update(p.vertices, size_t(p.vertexCount) * size_t(p.stride));
        // Bullet's index stride is the step from one triangle to the next, not from one index to
        // the next, so this covers all three indices of each face.
        h.Update(p.indices, size_t(p.faces) * size_t(p.indexStride));
    });
    return h.Finish();
}

// --- the file -------------------------------------------------------------------------------------

class Writer {
public:
    // Appends the bytes as they lie in memory; the byte order mark in the preamble is what tells a
    // reader which order that was.
    void Bytes(const void* data, size_t size) { out.append(static_cast<const char*>(data), size); }
    void U16(uint16_t v) { Bytes(&v, 2); }
    void U32(uint32_t v) { Bytes(&v, 4); }
    std::string out;
};

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    // All or nothing: when too few bytes are left it copies none and stays where it is. at_ never
    // passes the end, so the subtraction cannot wrap, whereas at_ + size could for a huge size.
    bool Bytes(void* data, size_t size) {
        if (in_.size() - at_ < size) return false;
        std::memcpy(data, in_.data() + at_, size);
        at_ += size;
        return true;
    }
    bool U16(uint16_t& v) { return Bytes(&v, 2); }
    bool U32(uint32_t& v) { return Bytes(&v, 4); }
    bool I32(int& v) { return Bytes(&v, 4); }
    size_t left() const { return in_.size() - at_; }
    // The unread bytes, without moving on. The decoders hash them here and then read the same
    // bytes as records.
    std::string_view rest() const { return in_.substr(at_); }

private:
    std::string_view in_;
    size_t at_ = 0;
};

// Lower corner first, then the upper, 12 bytes in all; GetBox has to read them in the same order.
void PutBox(Writer& w, const unsigned short* lo, const unsigned short* hi) {
    for (int i = 0; i < 3; ++i) w.U16(lo[i]);
    for (int i = 0; i < 3; ++i) w.U16(hi[i]);
}
bool GetBox(Reader& r, unsigned short* lo, unsigned short* hi) {
    for (int i = 0; i < 3; ++i)
        if (!r.U16(lo[i])) return false;
    for (int i = 0; i < 3; ++i)
        if (!r.U16(hi[i])) return false;
    return true;
}

// What both cache files begin with: what they are, who made them and for which triangles.
void PutPreamble(Writer& w, const char (&magic)[8], const Blake2b::Digest& key, int triangles) {
    // Field order and widths are the file format: GetPreamble reads them back one for one, and a
    // change to either needs a new kFormatVersion. The preamble comes to 8 + 16 + 32 + 4 = 60
    // bytes.
    w.Bytes(magic, sizeof(magic));
    w.U32(BvhCache::kFormatVersion);
    w.U32(uint32_t(BT_BULLET_VERSION));
    w.U32(uint32_t(sizeof(btScalar)));
    w.U32(kByteOrderMark);
    w.Bytes(key.data(), key.size());
    w.U32(uint32_t(triangles));
}

// Reads that beginning and says what is wrong with it (`what` names the kind of file), or
// nothing when the file is one of ours, of this build, for these triangles.
std::string GetPreamble(Reader& r, const char (&magic)[8], const char* what, const Blake2b::Digest& key,
                        int triangles) {
    char fileMagic[sizeof(magic)];
    uint32_t format = 0, bullet = 0, scalar = 0, order = 0, fileTriangles = 0;
    Blake2b::Digest fileKey{};
    // The results are ignored because both decoders have already refused anything shorter than
    // their fixed header, so these reads cannot run out.
    r.Bytes(fileMagic, sizeof(fileMagic));
    r.U32(format);
    r.U32(bullet);
    r.U32(scalar);
    r.U32(order);
    r.Bytes(fileKey.data(), fileKey.size());
    r.U32(fileTriangles);
    // The order of the tests matters for the message: the other numbers mean nothing until the
    // magic and then the byte order are known to be right.
    if (std::memcmp(fileMagic, magic, sizeof(magic)) != 0) return fmt::format("not {} file", what);
    if (order != kByteOrderMark) return "written on a machine of the other byte order";
    if (format != BvhCache::kFormatVersion) return fmt::format("format {} instead of {}", format, BvhCache::kFormatVersion);
    if (bullet != uint32_t(BT_BULLET_VERSION) || scalar != sizeof(btScalar))
        return fmt::format("made with Bullet {} ({}-byte scalars) instead of {} ({})", bullet, scalar,
                           BT_BULLET_VERSION, sizeof(btScalar));
    if (fileKey != key) return "made for other triangles";
    if (fileTriangles != uint32_t(triangles)) return fmt::format("{} triangles instead of {}", fileTriangles, triangles);
    return {};
}

std::string Encode(const TreeData& data, const Blake2b::Digest& key) {
    // Built apart from the header, because the header holds the checksum of the finished payload.
    Writer payload;
    for (const btQuantizedBvhNode& n : data.nodes) {
        PutBox(payload, n.m_quantizedAabbMin, n.m_quantizedAabbMax);
        payload.U32(uint32_t(n.m_escapeIndexOrTriangleIndex));
    }
    for (const btBvhSubtreeInfo& s : data.headers) {
        PutBox(payload, s.m_quantizedAabbMin, s.m_quantizedAabbMax);
        payload.U32(uint32_t(s.m_rootNodeIndex));
        payload.U32(uint32_t(s.m_subtreeSize));
    }
    Writer w;
    PutPreamble(w, kMagic, key, data.triangles);
    w.U32(uint32_t(data.nodes.size()));
    w.U32(uint32_t(data.headers.size()));
    // Covers the payload only. The preamble needs no checksum, as GetPreamble compares its fields
    // with the values it expects.
    const Blake2b::Digest sum = Blake2b::Of(payload.out);
    w.Bytes(sum.data(), sum.size());
    w.out += payload.out;
    // out is a member and not a local variable, so without the move it would be copied.
    return std::move(w.out);
}

// Fills `data` from a file's bytes, or says what is wrong with them. Only counts and checksums
// here; whether the tree fits the triangles is Check's business.
std::string Decode(std::string_view bytes, const Blake2b::Digest& key, int triangles, TreeData& data) {
    if (bytes.size() < kFileHeaderBytes) return fmt::format("{} bytes, shorter than the header", bytes.size());
    Reader r(bytes);
    uint32_t nodes = 0, headers = 0;
    Blake2b::Digest sum{};
    if (std::string why = GetPreamble(r, kMagic, "a collision tree", key, triangles); !why.empty()) return why;
    r.U32(nodes);
    r.U32(headers);
    r.Bytes(sum.data(), sum.size());
    // Worked out in 64 bits, so doubling the count cannot overflow. 100 triangles make 199 nodes.
    const uint64_t wantNodes = 2 * uint64_t(triangles) - 1;
    if (nodes != wantNodes) return fmt::format("{} nodes where {} triangles make {}", nodes, triangles, wantNodes);
    if (headers == 0 || headers > nodes) return fmt::format("{} subtree headers for {} nodes", headers, nodes);
    // 199 nodes and 3 headers make 199 * 16 + 3 * 20 = 3244 bytes. The match must be exact, so
    // trailing bytes are refused too, and the record reads below need no tests of their own.
    const uint64_t payload = uint64_t(nodes) * kNodeBytes + uint64_t(headers) * kHeaderBytes;
    if (r.left() != payload) return fmt::format("{} bytes of tree where its counts make {}", r.left(), payload);
    if (Blake2b::Of(r.rest()) != sum) return "its checksum does not match (damaged)";
    data.triangles = triangles;
    // Sized only now that the file has been shown to hold this many records, so a wrong count
    // cannot ask for a huge allocation.
    data.nodes.resize(nodes);
    for (btQuantizedBvhNode& n : data.nodes) {
        GetBox(r, n.m_quantizedAabbMin, n.m_quantizedAabbMax);
        r.I32(n.m_escapeIndexOrTriangleIndex);
    }
    data.headers.resize(headers);
    for (btBvhSubtreeInfo& s : data.headers) {
        GetBox(r, s.m_quantizedAabbMin, s.m_quantizedAabbMax);
        r.I32(s.m_rootNodeIndex);
        r.I32(s.m_subtreeSize);
    }
    return {};
}

// Boxes are compared as whole quantised steps, so equality is exact and needs no tolerance.
bool SameBox(const unsigned short* loA, const unsigned short* hiA, const unsigned short* loB, const unsigned short* hiB) {
    return std::equal(loA, loA + 3, loB) && std::equal(hiA, hiA + 3, hiB);
}

// Whether `data` is a tree over exactly these leaves that Bullet's walks can follow: checked node
// by node, since each node's own range, children and box decide everything a walk does there.
std::string Check(const TreeData& data, const std::vector<btQuantizedBvhNode>& leaves, const Tree& quantiser) {
    // Every box is held to the value build() would have given it, not merely to enclosing its
    // children.
    unsigned short emptyLo[3], emptyHi[3];
    quantiser.EmptyBox(emptyLo, emptyHi);
    // The box a node adds to its parent's: an inner node's own, a leaf's quantised again.
    auto contribution = [&](const btQuantizedBvhNode& n, unsigned short* lo, unsigned short* hi) {
        if (n.isLeafNode()) {
            quantiser.Requantize(n, lo, hi);
        } else {
            std::copy(n.m_quantizedAabbMin, n.m_quantizedAabbMin + 3, lo);
            std::copy(n.m_quantizedAabbMax, n.m_quantizedAabbMax + 3, hi);
        }
    };
    const int64_t count = int64_t(data.nodes.size());
    // In 64 bits: a hostile index such as INT_MIN must not overflow on its way to being refused.
    auto sizeOf = [&](int64_t i) -> int64_t {
        // Zero or more is a leaf and counts as one node; a negative value is an inner node holding
        // minus the size of its subtree, itself included. So -5 spans 5 nodes.
        const int raw = data.nodes[size_t(i)].m_escapeIndexOrTriangleIndex;
        return raw >= 0 ? 1 : -int64_t(raw);
    };
    // The root must account for all the nodes, or some would lie outside any subtree. Taking node
    // 0 needs a tree that is not empty, which Decode's counts ensure.
    if (sizeOf(0) != count) return fmt::format("the root spans {} of {} nodes", sizeOf(0), count);
    // Set when a triangle's leaf is met, so that a second leaf for it is refused here and a
    // triangle without one is found after the loop.
    std::vector<char> seen(leaves.size(), 0);
    for (int64_t i = 0; i < count; ++i) {
        const btQuantizedBvhNode& n = data.nodes[size_t(i)];
        if (n.isLeafNode()) {
            const int part = n.getPartId(), t = n.getTriangleIndex();
            if (part != 0 || t < 0 || size_t(t) >= leaves.size() || seen[size_t(t)])
                return fmt::format("node {}: part {} triangle {} is not a triangle of its own", i, part, t);
            seen[size_t(t)] = 1;
            // The leaf worked out from the mesh itself, so a well-formed tree with a box in the
            // wrong place is refused as well.
            const btQuantizedBvhNode& want = leaves[size_t(t)];
            if (!SameBox(n.m_quantizedAabbMin, n.m_quantizedAabbMax, want.m_quantizedAabbMin, want.m_quantizedAabbMax))
                return fmt::format("node {}: the box of triangle {} is not the triangle's", i, t);
            continue;
        }
        // An inner node: itself, then its first child's subtree, then its second's, filling
        // exactly the span it claims.
        const int64_t span = sizeOf(i);
        // Three is the least an inner node can span: itself and two leaves. The upper limit keeps
        // the whole span inside the array, which makes reading node i + 1 valid.
        if (span < 3 || span > count - i) return fmt::format("node {}: spans {} nodes", i, span);
        const int64_t left = i + 1;
        const int64_t leftSpan = sizeOf(left);
        // Has to come before the second child is looked at, as it leaves that child at least one
        // node within the span. With a span of 5 at node 0, a leaf at node 1 puts the second child
        // at node 2, which must then span 3: 1 + 1 + 3 = 5.
        if (leftSpan > span - 2) return fmt::format("node {}: its first child overruns it", i);
        const int64_t right = left + leftSpan;
        if (1 + leftSpan + sizeOf(right) != span) return fmt::format("node {}: its children do not fill it", i);
        unsigned short aLo[3], aHi[3], bLo[3], bHi[3];
        // Comparing with the two direct children is enough: those that are inner nodes get the
        // same test on their own turn of the loop.
        contribution(data.nodes[size_t(left)], aLo, aHi);
        contribution(data.nodes[size_t(right)], bLo, bHi);
        for (int k = 0; k < 3; ++k)
            if (n.m_quantizedAabbMin[k] != std::min({emptyLo[k], aLo[k], bLo[k]}) ||
                n.m_quantizedAabbMax[k] != std::max({emptyHi[k], aHi[k], bHi[k]}))
                return fmt::format("node {}: its box is not its children's", i);
    }
    if (std::count(seen.begin(), seen.end(), 0) != 0) return "some triangles have no leaf";
    // A header repeats the position, size and box of a subtree's root. The index is tested first
    // in the condition, so sizeOf is never asked about a node outside the array.
    for (size_t h = 0; h < data.headers.size(); ++h) {
        const btBvhSubtreeInfo& s = data.headers[h];
        if (s.m_rootNodeIndex < 0 || s.m_rootNodeIndex >= count || s.m_subtreeSize != sizeOf(s.m_rootNodeIndex))
            return fmt::format("subtree header {} names no subtree", h);
        const btQuantizedBvhNode& n = data.nodes[size_t(s.m_rootNodeIndex)];
        if (!SameBox(s.m_quantizedAabbMin, s.m_quantizedAabbMax, n.m_quantizedAabbMin, n.m_quantizedAabbMax))
            return fmt::format("subtree header {}: its box is not its root's", h);
    }
    return {};
}

// --- the process's own copies -----------------------------------------------------------------------

// The latest trees or edge tables this process worked out or read, most recent first, up to
// kMaxBytesInMemory in all (the newest is always kept, however big).
template <class Data>
class KeptCopies {
public:
    // The caller shares ownership, so a copy it holds stays valid after being dropped from the
    // list. A hit moves to the front, which puts off its being dropped.
    std::shared_ptr<const Data> Find(const Blake2b::Digest& key) {
        std::lock_guard lock(mutex_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->first == key) {
                // Relinks the list node in place; neither the key nor the pointer is copied.
                kept_.splice(kept_.begin(), kept_, it);
                return kept_.front().second;
            }
        return nullptr;
    }

    // An older entry under the same key is not replaced, but the new one goes in front of it, so
    // Find meets the new one first.
    void Keep(const Blake2b::Digest& key, std::shared_ptr<const Data> data) {
        std::lock_guard lock(mutex_);
        kept_.emplace_front(key, std::move(data));
        size_t total = 0;
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            total += it->second->bytes();
            // Drops the first entry that passes the limit and everything older. With copies of 2,
            // 1.5 and 1 megabytes, newest first, the sum reaches 4.5 at the third and only the
            // first two stay. The break is needed, as `it` is no longer valid after the erase.
            if (total > kMaxBytesInMemory && it != kept_.begin()) {
                kept_.erase(it, kept_.end());
                break;
            }
        }
    }

    // Frees only what nobody else still holds.
    void Clear() {
        std::lock_guard lock(mutex_);
        kept_.clear();
    }

private:
    std::mutex mutex_;
    std::list<std::pair<Blake2b::Digest, std::shared_ptr<const Data>>> kept_;
};

KeptCopies<TreeData> gKeptTrees;
std::mutex gMutex;  // for the counts
BvhCache::Counts gCounts;

// Takes the counter as a pointer to member, so that all counting goes through this one lock.
void Count(int BvhCache::Counts::*field) {
    std::lock_guard lock(gMutex);
    ++(gCounts.*field);
}

std::filesystem::path FileForKey(const Blake2b::Digest& key) {
    return Paths::CacheDir() / "collision" / (Blake2b::Hex(key) + ".bvh");
}

// The checked tree from the cache folder, or null (logged) when there is none to use.
std::shared_ptr<const TreeData> ReadFile(const std::filesystem::path& path, const Blake2b::Digest& key,
                                         btStridingMeshInterface& mesh, int triangles, const btVector3& aabbMin,
                                         const btVector3& aabbMax) {
    // Allows for 2n nodes and as many headers, a little above the largest file Decode accepts: 100
    // triangles give 100 + 200 * 36 = 7300 bytes.
    const size_t most = kFileHeaderBytes + (2 * size_t(triangles)) * (kNodeBytes + kHeaderBytes);
    FileReadResult file = AtomicFile::Read(path, most);
    // A missing file is the normal first run, so it is logged as information and does not count as
    // rejected.
    if (file.status == FileStatus::NotFound) {
        Log::Info(fmt::format("No collision tree cached for this track ({}); building it", path.string()));
        return nullptr;
    }
    auto reject = [&](const std::string& why) {
        Log::Warning(fmt::format("Cached collision tree {} not used: {}; building it again", path.string(), why));
        Count(&BvhCache::Counts::rejected);
        return nullptr;
    };
    if (!file) return reject(file.error);
    auto data = std::make_shared<TreeData>();
    // Comes before the leaves are made, so a damaged file is refused without a pass over the whole
    // mesh.
    if (std::string why = Decode(file.contents, key, triangles, *data); !why.empty()) return reject(why);
    // Never built: it only lends its quantisation to LeafCallback and Check, and must get the same
    // bounds as the tree had.
    Tree quantiser;
    quantiser.Prepare(aabbMin, aabbMax);
    std::vector<btQuantizedBvhNode> leaves(static_cast<size_t>(triangles));
    LeafCallback callback(quantiser, leaves);
    mesh.InternalProcessAllTriangles(&callback, aabbMin, aabbMax);
    if (callback.bad()) return reject("the mesh has more than one part");
    if (std::string why = Check(*data, leaves, quantiser); !why.empty()) return reject(why);
    return data;
}


// --- the edge information ---------------------------------------------------------------------------

constexpr char kEdgesMagic[8] = {'V', 'X', 'E', 'D', 'G', '\r', '\n', '\x1a'};
// The triangle's key, its flags and three edge angles, 20 bytes in all, in the order EncodeEdges
// writes them.
constexpr size_t kEdgeBytes = 4 + 4 + 3 * 4;
// magic, format, Bullet's version, scalar size, byte order, key, triangles, entries, six
// thresholds, checksum
constexpr size_t kEdgesHeaderBytes = 8 + 4 * 4 + 32 + 2 * 4 + 6 * 4 + 32;
// A flag outside this set makes DecodeEdges refuse the file rather than pass on a bit of unknown
// meaning.
constexpr int kKnownEdgeFlags = TRI_INFO_V0V1_CONVEX | TRI_INFO_V1V2_CONVEX | TRI_INFO_V2V0_CONVEX |
                                TRI_INFO_V0V1_SWAP_NORMALB | TRI_INFO_V1V2_SWAP_NORMALB | TRI_INFO_V2V0_SWAP_NORMALB;

// keys[i] and infos[i] belong together, so the two arrays must stay the same length. Triangles
// without an entry in Bullet's map are simply absent, and there may be fewer entries than
// triangles.
struct EdgeData {
    int triangles = 0;
    std::array<float, 6> thresholds{};
    std::vector<int> keys;                // in the map's own order, so it is rebuilt as it was
    std::vector<btTriangleInfo> infos;

    size_t bytes() const { return keys.size() * (sizeof(int) + sizeof(btTriangleInfo)); }
};

// The order is part of the file format, since DecodeEdges compares all six as one block of bytes.
std::array<float, 6> ThresholdsOf(const btTriangleInfoMap& m) {
    return {float(m.m_convexEpsilon),         float(m.m_planarEpsilon),        float(m.m_equalVertexThreshold),
            float(m.m_edgeDistanceThreshold), float(m.m_maxEdgeAngleThreshold), float(m.m_zeroAreaThreshold)};
}

void PutFloat(Writer& w, float v) {
    w.Bytes(&v, 4);
}

std::string EncodeEdges(const EdgeData& data, const Blake2b::Digest& key) {
    Writer payload;
    for (size_t i = 0; i < data.keys.size(); ++i) {
        const btTriangleInfo& info = data.infos[i];
        payload.U32(uint32_t(data.keys[i]));
        payload.U32(uint32_t(info.m_flags));
        PutFloat(payload, float(info.m_edgeV0V1Angle));
        PutFloat(payload, float(info.m_edgeV1V2Angle));
        PutFloat(payload, float(info.m_edgeV2V0Angle));
    }
    Writer w;
    PutPreamble(w, kEdgesMagic, key, data.triangles);
    w.U32(uint32_t(data.keys.size()));
    for (float t : data.thresholds) PutFloat(w, t);
    const Blake2b::Digest sum = Blake2b::Of(payload.out);
    w.Bytes(sum.data(), sum.size());
    w.out += payload.out;
    // Moved for the same reason as in Encode: a member is not moved out by a plain return.
    return std::move(w.out);
}

// The finite test refuses NaN and infinities, and the small factor leaves room for rounding at
// exactly 2 pi, putting the limit near 6.2838.
bool Plausible(float angle) {
    // Bullet's angles lie within a turn either way; an edge without a neighbour keeps 2 pi.
    return std::isfinite(angle) && std::fabs(angle) <= float(SIMD_2_PI) * 1.0001f;
}

// Fills `data` from a file's bytes or says what is wrong with them, down to every entry.
std::string DecodeEdges(std::string_view bytes, const Blake2b::Digest& key, int triangles,
                        const std::array<float, 6>& thresholds, EdgeData& data) {
    if (bytes.size() < kEdgesHeaderBytes) return fmt::format("{} bytes, shorter than the header", bytes.size());
    Reader r(bytes);
    uint32_t entries = 0;
    Blake2b::Digest sum{};
    std::array<float, 6> fileThresholds{};
    if (std::string why = GetPreamble(r, kEdgesMagic, "an edge information", key, triangles); !why.empty())
        return why;
    r.U32(entries);
    r.Bytes(fileThresholds.data(), sizeof(fileThresholds));
    r.Bytes(sum.data(), sum.size());
    // Other thresholds would have given other flags and angles, so a file made with them is of no
    // use even for the same mesh.
    if (std::memcmp(fileThresholds.data(), thresholds.data(), sizeof(thresholds)) != 0)
        return "worked out with other thresholds";
    // Each triangle may have one entry at most, so a larger count must be wrong.
    if (entries > uint32_t(triangles)) return fmt::format("{} entries for {} triangles", entries, triangles);
    if (r.left() != uint64_t(entries) * kEdgeBytes)
        return fmt::format("{} bytes of entries where its count makes {}", r.left(), uint64_t(entries) * kEdgeBytes);
    if (Blake2b::Of(r.rest()) != sum) return "its checksum does not match (damaged)";
    data.triangles = triangles;
    data.thresholds = thresholds;
    data.keys.resize(entries);
    data.infos.resize(entries);
    // Guards against a repeated key: inserting it would overwrite the earlier entry and leave the
    // map shorter than the file claims.
    std::vector<char> seen(size_t(triangles), 0);
    for (uint32_t i = 0; i < entries; ++i) {
        int k = 0, flags = 0;
        float angles[3];
        r.I32(k);
        r.I32(flags);
        r.Bytes(angles, sizeof(angles));
        if (k < 0 || k >= triangles || seen[size_t(k)]) return fmt::format("entry {}: triangle {} is not a triangle of its own", i, k);
        seen[size_t(k)] = 1;
        if ((flags & ~kKnownEdgeFlags) != 0) return fmt::format("entry {}: unknown flags {}", i, flags);
        for (float a : angles)
            if (!Plausible(a)) return fmt::format("entry {}: an angle of {}", i, a);
        data.keys[i] = k;
        btTriangleInfo& info = data.infos[i];
        info.m_flags = flags;
        info.m_edgeV0V1Angle = angles[0];
        info.m_edgeV1V2Angle = angles[1];
        info.m_edgeV2V0Angle = angles[2];
    }
    return {};
}

// Shares its key, and so its name, with the tree of the same mesh; only the extension differs. The
// thresholds are not in the key, so a file made with others is refused and later overwritten by
// StoreEdges.
std::filesystem::path EdgesFileForKey(const Blake2b::Digest& key) {
    return Paths::CacheDir() / "collision" / (Blake2b::Hex(key) + ".edges");
}

KeptCopies<EdgeData> gKeptEdges;

std::shared_ptr<const EdgeData> ReadEdgesFile(const Blake2b::Digest& key, int triangles,
                                              const std::array<float, 6>& thresholds) {
    const std::filesystem::path path = EdgesFileForKey(key);
    FileReadResult file = AtomicFile::Read(path, kEdgesHeaderBytes + size_t(triangles) * kEdgeBytes);
    if (file.status == FileStatus::NotFound) {
        Log::Info(fmt::format("No edge information cached for this track ({}); working it out", path.string()));
        return nullptr;
    }
    auto data = std::make_shared<EdgeData>();
    // Either the read error or the decoder's verdict, with empty meaning usable. Whatever a failed
    // decode has half filled is dropped with `data`.
    std::string why = file ? DecodeEdges(file.contents, key, triangles, thresholds, *data) : file.error;
    if (why.empty()) return data;
    Log::Warning(fmt::format("Cached edge information {} not used: {}; working it out again", path.string(), why));
    Count(&BvhCache::Counts::edgesRejected);
    return nullptr;
}

}  // namespace

// The map's thresholds must be set before the call, as they decide which stored copy fits. On
// false the map is unchanged, and the caller has to work the entries out.
bool BvhCache::LoadEdges(const Key& key, int triangles, btTriangleInfoMap& edges) {
    // Entries already there would be mixed with the stored ones, so only an empty map is filled.
    if (edges.size() != 0) return false;
    const std::array<float, 6> thresholds = ThresholdsOf(edges);
    std::shared_ptr<const EdgeData> data = gKeptEdges.Find(key);
    // A copy made with other thresholds counts as a miss, and the file still gets its chance.
    if (data && (data->triangles != triangles || data->thresholds != thresholds)) data = nullptr;
    if (data) {
        Count(&Counts::edgesFromMemory);
    } else {
        data = ReadEdgesFile(key, triangles, thresholds);
        if (!data) return false;
        Count(&Counts::edgesFromFile);
        gKeptEdges.Keep(key, data);
    }
    for (size_t i = 0; i < data->keys.size(); ++i) edges.insert(btHashInt(data->keys[i]), data->infos[i]);
    return true;
}

// Expects the key that TreeFor handed out for the same mesh and a map that is already complete.
void BvhCache::StoreEdges(const Key& key, int triangles, const btTriangleInfoMap& edges) {
    Count(&Counts::edgesBuilt);
    auto data = std::make_shared<EdgeData>();
    data->triangles = triangles;
    data->thresholds = ThresholdsOf(edges);
    data->keys.reserve(size_t(edges.size()));
    data->infos.reserve(size_t(edges.size()));
    for (int i = 0; i < edges.size(); ++i) {
        const int k = edges.getKeyAtIndex(i).getUid1();
        const btTriangleInfo* info = edges.getAtIndex(i);
        // Only what a reader would accept is kept: a mesh of several parts has other keys.
        if (k < 0 || k >= triangles || !info) return;
        data->keys.push_back(k);
        data->infos.push_back(*info);
    }
    const std::filesystem::path path = EdgesFileForKey(key);
    // A failed write costs only the work next time the program runs: the copy in memory is kept
    // all the same. The encoding has to come before `data` is moved away below.
    if (FileResult written = AtomicFile::Write(path, EncodeEdges(*data, key)); !written)
        Log::Warning(fmt::format("Could not cache the edge information: {}", written.error));
    gKeptEdges.Keep(key, std::move(data));
}

// Fills keyOut only when the mesh goes through the cache; for the others it is left as it was,
// which tells the caller that there is no key to use for the edges.
std::unique_ptr<btOptimizedBvh> BvhCache::TreeFor(btStridingMeshInterface& mesh, const btVector3& aabbMin,
                                                  const btVector3& aabbMax, std::optional<Key>* keyOut) {
    auto tree = std::make_unique<Tree>();
    const int triangles = TriangleCount(mesh);
    // These are built directly, neither counted nor kept: small meshes, those whose triangle
    // indices would not fit the leaf's bits, and those of several parts, whose leaves LeafCallback
    // could not file by triangle alone.
    if (triangles < kMinTriangles || triangles >= kMaxTriangles || mesh.getNumSubParts() != 1) {
        tree->build(&mesh, true, aabbMin, aabbMax);
        return tree;
    }
    const Blake2b::Digest key = KeyOf(mesh, aabbMin, aabbMax);
    if (keyOut) *keyOut = key;
    std::shared_ptr<const TreeData> data = gKeptTrees.Find(key);
    if (data) {
        Count(&Counts::fromMemory);
    } else {
        const std::filesystem::path path = FileForKey(key);
        data = ReadFile(path, key, mesh, triangles, aabbMin, aabbMax);
        if (data) {
            Count(&Counts::fromFile);
        } else {
            tree->build(&mesh, true, aabbMin, aabbMax);
            Count(&Counts::built);
            auto built = std::make_shared<TreeData>();
            // Copied out before the tree is handed over, so the kept data shares nothing with what
            // the caller may do to its tree.
            tree->Extract(*built, triangles);
            if (FileResult written = AtomicFile::Write(path, Encode(*built, key)); !written)
                Log::Warning(fmt::format("Could not cache the collision tree: {}", written.error));
            gKeptTrees.Keep(key, std::move(built));
            return tree;
        }
        // Only data read from the file gets here to be kept; a hit in memory was already moved to
        // the front by Find.
        gKeptTrees.Keep(key, data);
    }
    // The data holds no bounds of its own. They are part of the key, so the ones passed in are
    // those the nodes were quantised with.
    tree->Prepare(aabbMin, aabbMax);
    tree->Assign(*data);
    return tree;
}

// Works the path out from the mesh alone; the file need not exist, and a mesh that TreeFor would
// not cache still gets a path.
std::filesystem::path BvhCache::FileFor(btStridingMeshInterface& mesh, const btVector3& aabbMin,
                                        const btVector3& aabbMax) {
    return FileForKey(KeyOf(mesh, aabbMin, aabbMax));
}

const BvhCache::Counts& BvhCache::counts() {
    return gCounts;
}

void BvhCache::ForgetInMemory() {
    // The files stay, so the next request for the same mesh reads them instead of building. The
    // counts start again from zero.
    gKeptEdges.Clear();
    gKeptTrees.Clear();
    std::lock_guard lock(gMutex);
    gCounts = {};
}

}  // namespace Engine

// --- the check ------------------------------------------------------------------------------------

namespace Engine {
namespace {

// Returns the first difference found, or nothing when the trees match.
std::string Difference(btOptimizedBvh& got, btOptimizedBvh& want) {
    if (!got.isQuantized()) return "not quantised";
    // The arrays are compared over their full size, unused slots included, so Assign has to leave
    // those as build() does.
    const auto &a = got.getQuantizedNodeArray(), &b = want.getQuantizedNodeArray();
    if (a.size() != b.size()) return fmt::format("room for {} nodes instead of {}", a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(btQuantizedBvhNode)) != 0) return fmt::format("node {} differs", i);
    // Compared field by field and not as raw memory, because the padding in a header may differ
    // between equal ones.
    const auto &ha = got.getSubtreeInfoArray(), &hb = want.getSubtreeInfoArray();
    if (ha.size() != hb.size()) return fmt::format("{} subtree headers instead of {}", ha.size(), hb.size());
    for (int i = 0; i < ha.size(); ++i)
        if (ha[i].m_rootNodeIndex != hb[i].m_rootNodeIndex || ha[i].m_subtreeSize != hb[i].m_subtreeSize ||
            !SameBox(ha[i].m_quantizedAabbMin, ha[i].m_quantizedAabbMax, hb[i].m_quantizedAabbMin, hb[i].m_quantizedAabbMax))
            return fmt::format("subtree header {} differs", i);
    // The quantisation, as two corners of the quantised space come back.
    for (unsigned short corner : {0, 40000}) {
        // Unquantising is linear along each axis: step 0 shows the offset and step 40000 the
        // scale, so two points settle it.
        const unsigned short q[3] = {corner, corner, corner};
        if (!(got.unQuantize(q) == want.unQuantize(q))) return "another quantisation";
    }
    return {};
}

}  // namespace

CollisionTreeComparison LoadCollisionTreeAndCompare(const MeshData& mesh) {
    CollisionTreeComparison out;
    auto triangles = TriangleMeshOf(mesh);
    out.triangles = triangles->getNumTriangles();
    // An empty mesh has no tree to compare; the count of 0 tells this result from a real match.
    if (out.triangles == 0) return out;
    // The shape's own bounds, which the tree is quantised over.
    btBvhTriangleMeshShape shape(triangles.get(), true, false);
    // The shape is told not to build a tree of its own, so it costs no more than finding the
    // bounds.
    btVector3 lo = shape.getLocalAabbMin(), hi = shape.getLocalAabbMax();
    btOptimizedBvh want;
    // Built by Bullet without touching the cache, as the measure for the other.
    want.build(triangles.get(), true, lo, hi);
    // The tree lives until the end of this statement, long enough for Difference to read it.
    out.difference = Difference(*BvhCache::TreeFor(*triangles, lo, hi), want);
    return out;
}

std::filesystem::path CollisionTreeFile(const MeshData& mesh) {
    auto triangles = TriangleMeshOf(mesh);
    btBvhTriangleMeshShape shape(triangles.get(), true, false);
    // The bounds must come from the same kind of shape as for the tree itself, since they go into
    // the key: others would give the path of another file.
    return BvhCache::FileFor(*triangles, shape.getLocalAabbMin(), shape.getLocalAabbMax());
}

const CollisionTreeCounts& CollisionTreeCacheCounts() {
    return BvhCache::counts();
}

void ForgetCollisionTreesInMemory() {
    BvhCache::ForgetInMemory();
}

}  // namespace Engine
