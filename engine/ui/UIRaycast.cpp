/*
 * Maps UI transforms to screen pixels and finds the graphics that contain a screen point.
 * Placements flow downwards: each pairs a matrix to the screen with a rectangle in the object's
 * own space, and a child's is computed from its parent's, starting afresh at an enabled root
 * canvas. A query collects the canvases that sort themselves, orders them topmost first and walks
 * each tree depth first, carrying the placement and the blocking state of the groups above.
 * Topmost stops at the first canvas with a hit, while All visits every canvas.
 */
#include "engine/ui/UIRaycast.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// Screen placement of UI trees and the pointer hit test, kept in one unit so the walk inlines the geometry.

namespace Engine {

namespace UIGeometry {

namespace {

// The placement of a root canvas: its rectangle is the screen in canvas units around the centre, drawn offset
// by the canvas object's world position in canvas units.
Placement RootCanvasPlacement(const RectTransform* rt, const Canvas* canvas) {
    // With a 1920x1080 pixel rectangle at the origin and a scale factor of 2, the size is 960x540
    // canvas units and the rectangle starts at (-480, -270). If the object is at the world origin,
    // that corner lands on 960 - 480 * 2 = 0 pixels.
    const float sf = canvas->scaleFactor();
    const Rect px = canvas->pixelRect();
    const Vector2 size = px.size() / sf;
    const Vector3 world = rt->position();
    const Vector2 origin = px.center() + Vector2(world.x, world.y) * sf;
    Placement p;
    p.toScreen = Matrix4x4::Translate(Vector3(origin.x, origin.y, 0)) * Matrix4x4::Scale(Vector3(sf, sf, sf));
    p.rect = Rect(size * -0.5f, size);
    return p;
}

// A disabled root canvas does not count, so its object is then placed like an ordinary child. The
// out parameter is written even when the result is false.
bool IsRootCanvasHost(const RectTransform* rt, const Canvas*& canvas) {
    canvas = rt->canvasHere();
    return canvas != nullptr && canvas->enabled() && canvas->isRootCanvas();
}

// parent.toScreen * TRS(position, rotation, scale), without the full product for the common unrotated case.
Matrix4x4 Compose(const Matrix4x4& parent, const Vector3& position, const Quaternion& rotation,
                  const Vector3& scale) {
    // A pure move leaves the three axis columns as they are, so only the translation in elements
    // 12 to 14 changes. With a parent scaled by 2 and translated by 100 in x, a child at x = 5
    // ends up at 5 * 2 + 100 = 110.
    if (rotation == Quaternion::identity() && scale == Vector3::one()) {
        Matrix4x4 m = parent;
        for (int row = 0; row < 3; ++row) {
            m.data[12 + row] = parent.data[row] * position.x + parent.data[4 + row] * position.y +
                               parent.data[8 + row] * position.z + parent.data[12 + row];
        }
        return m;
    }
    // Both are affine (bottom row 0 0 0 1): only the upper three rows need computing.
    const Matrix4x4 local = Matrix4x4::TRS(position, rotation, scale);
    // The bottom row is never written below, so it has to come from the default matrix.
    Matrix4x4 m;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 3; ++row) {
            float v = parent.data[row] * local.data[col * 4] +
                      parent.data[4 + row] * local.data[col * 4 + 1] +
                      parent.data[8 + row] * local.data[col * 4 + 2];
            // Only the last column of an affine matrix has a 1 in its bottom row, so only there
            // does the parent's translation contribute.
            if (col == 3) v += parent.data[12 + row];
            m.data[col * 4 + row] = v;
        }
    }
    return m;
}

}  // namespace

// The pointer must not be null: typeid on a dereferenced null pointer throws. Null means that the
// transform has no rectangle.
const RectTransform* AsRect(const Transform* t) {
    // Most transforms are exactly one of the two; only subclasses need the full cast.
    const std::type_info& type = typeid(*t);
    if (type == typeid(RectTransform)) return static_cast<const RectTransform*>(t);
    if (type == typeid(Transform)) return nullptr;
    return dynamic_cast<const RectTransform*>(t);
}

Placement ResolveChild(const Placement& parent, const Transform* child) {
    return ResolveChild(parent, child, AsRect(child));
}

// Takes the already cast pointer so that the walk, which needs it as well, does not pay for the
// cast twice. It must be the result of AsRect for the same child.
Placement ResolveChild(const Placement& parent, const Transform* child, const RectTransform* rt) {
    // A plain transform keeps its own local position and has no rectangle to hand on, so anchors
    // of children below it resolve against the default Rect.
    if (rt == nullptr) {
        return {Compose(parent.toScreen, child->localPosition(), child->localRotation(), child->localScale()),
                Rect()};
    }
    const Canvas* canvas = nullptr;
    if (IsRootCanvasHost(rt, canvas)) return RootCanvasPlacement(rt, canvas);

    // Anchors are fractions of the parent's rectangle, and sizeDelta is added to the span between
    // them. In a 200x100 parent starting at (-100, -50), anchors (0, 0) and (1, 1) with a
    // sizeDelta of (-20, -20) give 180x80. With a centred pivot and no offset, the pivot falls on
    // (0, 0) and the rectangle starts at (-90, -40). Equal anchors leave sizeDelta alone as the
    // size.
    const Rect& pr = parent.rect;
    const Vector2 anchorMinPos = pr.min() + Vector2::Scale(rt->anchorMin(), pr.size());
    const Vector2 anchorMaxPos = pr.min() + Vector2::Scale(rt->anchorMax(), pr.size());
    const Vector2 size = (anchorMaxPos - anchorMinPos) + rt->sizeDelta();
    const Vector2 pivotPos =
        anchorMinPos + Vector2::Scale(anchorMaxPos - anchorMinPos, rt->pivot()) + rt->anchoredPosition();
    Placement p;
    // The layout decides x and y; only z is taken from the local position.
    p.toScreen = Compose(parent.toScreen, Vector3(pivotPos, child->localPosition().z), child->localRotation(),
                         child->localScale());
    p.rect = Rect(Vector2::Scale(rt->pivot(), size) * -1.0f, size);
    return p;
}

// Climbs recursively to the nearest enabled root canvas, or to the top of the hierarchy, and
// composes placements on the way back down. The cost grows with depth, which is why the walk calls
// this once per canvas and then goes on with ResolveChild.
Placement Resolve(const Transform* t) {
    if (t == nullptr) return {Matrix4x4::identity(), Rect()};
    if (const RectTransform* rt = AsRect(t)) {
        const Canvas* canvas = nullptr;
        if (IsRootCanvasHost(rt, canvas)) return RootCanvasPlacement(rt, canvas);
    }
    return ResolveChild(Resolve(t->parent()), t);
}

// Inverts the mapping for points with local z = 0. With a scale of 2 and a translation of (960,
// 540), the screen point (1000, 600) has offsets 40 and 60 and a determinant of 4, which gives
// (20, 30). The output is meaningful only when the result is true.
bool ScreenToLocal(const Matrix4x4& m, const Vector2& s, Vector2& local) {
    // The plane z = 0 of the own space seen straight on: solve the 2x2 part for (x, y).
    const float a = m.m(0, 0), b = m.m(0, 1), c = m.m(1, 0), d = m.m(1, 1);
    const float det = a * d - b * c;
    // The negated comparison also rejects a NaN determinant.
    if (!(std::fabs(det) > 1e-6f)) return false;  // edge-on or scaled to (almost) nothing
    const float sx = s.x - m.m(0, 3);
    const float sy = s.y - m.m(1, 3);
    local = Vector2((sx * d - b * sy) / det, (a * sy - c * sx) / det);
    return std::isfinite(local.x) && std::isfinite(local.y);
}

}  // namespace UIGeometry

// ---------------------------------------------------------------------------------------------------------------
// Hit test

namespace UIRaycast {

namespace {

struct SortingRoot {
    Canvas* canvas;
    std::int32_t order;
    std::vector<int> hierarchyKey;  // scene position, then sibling indices from the scene root down
};

// Collected from the object upwards, then reversed so that the index nearest the scene root is
// compared first.
std::vector<int> HierarchyKey(const Transform* t) {
    std::vector<int> key;
    for (; t != nullptr; t = t->parent())
        key.push_back(t->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

// Gives -1 for a scene that is not in the list, which places its canvases below those of listed
// scenes at equal order.
int ScenePosition(World& world, const GameObject* go) {
    const auto& scenes = world.scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].handle == go->scene()) return static_cast<int>(i);
    }
    return -1;
}

bool SceneLoaded(World& world, const GameObject* go) {
    const SceneInfo* s = world.GetScene(go->scene());
    return s != nullptr && s->loaded;
}

// Sorting roots of the world, topmost first.
void CollectRoots(World& world, std::vector<SortingRoot>& roots) {
    for (Canvas* c : Canvas::ActiveCanvases()) {
        GameObject* go = c->gameObject();
        if (go->world() != &world || !SceneLoaded(world, go)) continue;
        // A canvas that sorts with another one is reached through that canvas's walk; listing it
        // here too would test its graphics twice.
        if (c->rectTransform() == nullptr || c->sortingCanvas() != c) continue;
        if (c->rootCanvas()->renderMode() == RenderMode::WorldSpace) continue;  // not under the pointer
        roots.push_back({c, c->sortingOrder(), {}});
    }
    // The keys only break ties between canvases, so a single root does without them.
    if (roots.size() > 1) {
        for (SortingRoot& r : roots) {
            r.hierarchyKey = HierarchyKey(r.canvas->transform());
            r.hierarchyKey.insert(r.hierarchyKey.begin(), ScenePosition(world, r.canvas->gameObject()));
        }
        // Both comparisons are descending. At equal order the key {0, 2, 1} goes before {0, 2},
        // because a longer key beats its own prefix, so a nested canvas counts as above the one
        // that contains it.
        std::sort(roots.begin(), roots.end(), [](const SortingRoot& a, const SortingRoot& b) {
            if (a.order != b.order) return a.order > b.order;
            return a.hierarchyKey > b.hierarchyKey;
        });
    }
}

struct Walker {
    const Vector2 point;
    const Canvas* root;
    std::int32_t order;
    std::vector<RaycastResult>* all;  // every hit in draw order, or null for the topmost only
    RaycastResult top;
    int depth = 0;

    void Visit(const Transform* t, const RectTransform* rt, const UIGeometry::Placement& p, bool blocks) {
        // Group state is updated before the graphic is tested, since a group also governs the
        // object it sits on.
        const CanvasGroup* g = rt ? rt->canvasGroupHere() : t->gameObject()->GetComponent<CanvasGroup>();
        // A group that ignores its parents can turn blocking back on, so a subtree cannot be
        // skipped merely because blocking is off at its top.
        if (g != nullptr && g->enabled())
            blocks = g->ignoreParentGroups() ? g->blocksRaycasts() : blocks && g->blocksRaycasts();
        if (rt != nullptr) {
            if (Graphic* graphic = rt->graphic(); graphic != nullptr && graphic->isActiveAndEnabled()) {
                // Counted for every active graphic, hit or not, so the depth is the draw position
                // within this canvas.
                const int d = depth++;
                Vector2 local;
                if (blocks && graphic->raycastTarget() &&
                    UIGeometry::ScreenToLocal(p.toScreen, point, local) &&
                    UIGeometry::RectContainsInclusive(p.rect, local)) {
                    RaycastResult hit;
                    hit.gameObject = graphic->gameObject();
                    hit.graphic = graphic;
                    hit.canvas = const_cast<Canvas*>(root);
                    hit.sortingOrder = order;
                    hit.depth = d;
                    hit.screenPosition = point;
                    if (all != nullptr) all->push_back(hit);
                    // Later graphics are drawn on top, so each hit replaces the previous one and
                    // the last one stands. The move has to follow the copy into the list.
                    top = std::move(hit);
                }
            }
        }
        for (const Transform* child : t->children()) {
            if (!child->gameObject()->activeInHierarchy()) continue;
            const RectTransform* crt = UIGeometry::AsRect(child);
            if (crt != nullptr) {
                // A nested canvas that sorts itself is walked as its own root.
                const Canvas* c = crt->canvasHere();
                if (c != nullptr && c->isActiveAndEnabled() && c->overrideSorting()) continue;
            }
            Visit(child, crt, UIGeometry::ResolveChild(p, child, crt), blocks);
        }
    }
};

bool WalkRoot(const SortingRoot& r, const Vector2& point, std::vector<RaycastResult>* all,
              RaycastResult& top) {
    const Transform* t = r.canvas->transform();
    const Transform* parent = t->parent();
    // The walk starts at the canvas's own object and applies that object's group itself, so only
    // the groups above it are combined here.
    const bool blocks = parent == nullptr || CanvasGroup::Combined(parent).blocksRaycasts;
    Walker w{point, r.canvas, r.order, all, {}, 0};
    w.Visit(t, r.canvas->rectTransform(), UIGeometry::Resolve(t), blocks);
    if (!w.top.isValid()) return false;
    // Written only on a hit, so the caller's result is left alone by canvases that were missed.
    top = std::move(w.top);
    return true;
}

}  // namespace

RaycastResult Topmost(World& world, const Vector2& screenPosition) {
    std::vector<SortingRoot> roots;
    CollectRoots(world, roots);
    RaycastResult top;
    for (const SortingRoot& r : roots) {
        // The roots are sorted topmost first, so a hit here cannot be covered by a later canvas.
        if (WalkRoot(r, screenPosition, nullptr, top)) return top;
    }
    return top;
}

void All(World& world, const Vector2& screenPosition, std::vector<RaycastResult>& out) {
    out.clear();
    std::vector<SortingRoot> roots;
    CollectRoots(world, roots);
    std::vector<RaycastResult> hits;
    for (const SortingRoot& r : roots) {
        hits.clear();
        RaycastResult top;
        WalkRoot(r, screenPosition, &hits, top);
        // Hits arrive in draw order, bottom first, and are appended reversed: A, B, C becomes C,
        // B, A. The canvases themselves are already in the right order.
        out.insert(out.end(), hits.rbegin(), hits.rend());
    }
}

}  // namespace UIRaycast

}  // namespace Engine
