/*
 * Turns a track's obstacle list into scene objects under one "Obstacles" parent.
 * BuildTrackObstacles makes a short-lived Builder, which walks the list in order: prop entries go
 * straight to Props, and other entries have their model checked before a switch hands them to the
 * method for their kind. Those methods share the same steps: a root at the entry's placement, the
 * model, the gameplay component with its tuning, then effect, sound and start trigger. The centre
 * line and the trigger map are shared by the whole run, so obstacles that name the same distance
 * wait for the same trigger.
 */
#include "content/obstacles/TrackObstacleBuilder.h"

#include "content/obstacles/ObstacleModels.h"
#include "content/rigs/GameLayers.h"
#include "content/sounds/GameSounds.h"
#include "content/track/TrackCenterLine.h"
#include "gameplay/obstacles/BouncingObstacles.h"
#include "gameplay/obstacles/InteractableObstacles.h"
#include "gameplay/obstacles/MovingObstacle.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "gameplay/obstacles/PathFollowingBall.h"
#include "gameplay/obstacles/RollerObstacleSpawner.h"
#include "gameplay/obstacles/RollingObstacles.h"
#include "gameplay/obstacles/RotatingObstacles.h"
#include "gameplay/obstacles/StaticObstacles.h"
#include "gameplay/track/ObstaclesStartTrigger.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

#include <cmath>
#include <map>

namespace Content::Obstacles {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector3;
using TorvaneArcadeRacing::Content::TrackCenterLine;
using TorvaneArcadeRacing::Content::TrackData;
using TorvaneArcadeRacing::Content::TrackObstacleData;
using TorvaneArcadeRacing::Content::TrackObstacleKind;
namespace Obs = TorvaneArcadeRacing::Gameplay::Obstacles;
namespace Math = Engine::Math;

// Effects wake within this distance of the player's sphere; sounds within the components' 100 m.
constexpr float kEffectDistance = 90.0f;
constexpr float kRollerTilt = 55.0f;  // degrees; see Roller

// The obstacle's offset from the centre line seen along its own x axis (a model turned round
// sees the road's edges swapped).
float AcrossInOwnFrame(const TrackObstacleData& o) {
    // With across = 3, a yaw of 0 gives 3, a yaw of 180 gives -3 and a yaw of 60 gives 1.5. At 90
    // degrees the result is about 0, because the model's x axis then runs along the road.
    return o.across * std::cos(o.yaw * Math::Deg2Rad);
}

// Holds the state of one build. It keeps references to the track data and the parent transform, so
// both must outlive it, while the centre line is its own. The trigger map starts empty and fills
// as obstacles ask for triggers, which is why one Builder has to handle the whole list.
class Builder {
public:
    // The members are initialised in the order they are declared, and line_ is built from the
    // parameter, so it does not depend on the other members.
    Builder(const TrackData& track, Transform& root)
        : track_(track), line_(track.SplinePointDatas(), 1.0f), root_(root) {}

    // Adds to the counts in stats, except for triggers, which it overwrites at the end. An
    // obstacle entry counts once however many bodies it has, so a roller with four balls adds 1,
    // while a prop entry adds each copy it places.
    void Build(ObstacleBuildStats& stats) {
        for (size_t i = 0; i < track_.obstacles.size(); ++i) {
            const TrackObstacleData& o = track_.obstacles[i];
            // The number is the entry's index in the track's list, not a running count of what was
            // built. An entry that is left out keeps its number, so a name still leads back to its
            // entry in the data.
            const std::string name = std::string(KindName(o.kind)) + "_" + std::to_string(i);
            if (o.kind == TrackObstacleKind::Prop) {
                // Props leave the loop before the model check below, because they have their own
                // default model and are made by BuildProp instead of BuildModel.
                stats.props += Props(o, name);
                continue;
            }
            const std::string model = o.model.empty() ? DefaultModel(o.kind) : o.model;
            // The check comes before anything is created, so a bad entry leaves no half-built
            // object behind and is not counted. The rest of the track is still built.
            if (!HasModel(model)) {
                Engine::Log::Warning("track obstacles: " + name + " has an unknown model \"" + model + "\"; left out");
                continue;
            }
            Build(o, model, name);
            ++stats.obstacles;
        }
        // Read after the loop, since triggers are made on demand while obstacles are built. Three
        // obstacles that share a trigger count as one here.
        stats.triggers = int(triggers_.size());
    }

private:
    // Finds the segment under this distance and returns the band half width of that segment.
    // Obstacles ask with their own distance and triggers with theirs, so the two can get different
    // widths on a road that changes width.
    float HalfWidthAt(float along) const {
        const auto s = line_.At(along);
        return track_.BandHalfWidth(s.segment);
    }

    // The placement comes ready-made from the track data. Props and triggers instead work theirs
    // out from the centre line.
    GameObject* Root(const TrackObstacleData& o, const std::string& name) {
        GameObject* go = GameObject::CreateChild(root_, name);
        go->transform().SetPositionAndRotation(o.placement.position, o.placement.rotation);
        return go;
    }

    // One trigger across the whole road per distance along it, shared by the obstacles that name it.
    Engine::Ref<GameObject> Trigger(const std::optional<float>& along) {
        // An obstacle that names no trigger gets an empty reference, which the callers turn into
        // "do not wait".
        if (!along) return {};
        // Distances are compared in tenths of a metre, so float noise does not make two triggers
        // in one place: 119.96 and 120.04 both give key 1200. The trigger stands at the distance
        // of whichever obstacle asked first.
        const int key = int(std::lround(*along * 10.0f));
        auto found = triggers_.find(key);
        if (found != triggers_.end()) return found->second;
        // The name drops the fraction, so triggers at 120.0 and 120.5 are separate objects with
        // the same name. Tell them apart by the map key, not by name.
        GameObject* go = GameObject::CreateChild(root_, "ObstaclesStart_" + std::to_string(int(*along)));
        const auto p = line_.PlacementAt(*along, 0.0f, 0.0f, 0.0f);
        go->transform().SetPositionAndRotation(p.position, p.rotation);
        go->SetLayer(GameLayers::Trigger);
        auto* box = go->AddComponent<Engine::BoxCollider>();
        // The extra 6 m puts 3 m beyond each edge of the road: a half width of 7 gives a box 20 m
        // wide. A car near or just over the edge still passes through it.
        box->SetSize({2.0f * HalfWidthAt(*along) + 6.0f, 10.0f, 3.0f});
        // With a height of 10 and its centre at 4, the box reaches from 1 m below the road to 9 m
        // above it, so it also catches a car in the air.
        box->SetCenter({0.0f, 4.0f, 0.0f});
        box->SetIsTrigger(true);
        go->AddComponent<TorvaneArcadeRacing::Gameplay::ObstaclesStartTrigger>();
        triggers_[key] = go;
        return go;
    }

    // Builds one of two particle effects and leaves it stopped, for the obstacle's component to
    // play. A burst throws 40 particles at once and does not loop. The other kind emits 12 a
    // second that live 1.6 s, about 19 alive at a time, so both stay under the limit of 80.
    static Engine::ParticleSystem* Effect(Transform& parent, const std::string& name, const Color& color, bool burst) {
        GameObject* go = GameObject::CreateChild(parent, name);
        auto* ps = go->AddComponent<Engine::ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startColor = color;
        ps->main.startSize = burst ? 0.9f : 0.35f;
        ps->main.startLifetime = burst ? 1.2f : 1.6f;
        ps->main.startSpeed = burst ? 6.0f : 1.5f;
        // The negative value makes the steady particles drift slowly upwards, while burst
        // particles fall back.
        ps->main.gravityModifier = burst ? 0.6f : -0.05f;
        // In world space, particles already emitted stay where they were born instead of being
        // dragged along by a moving parent.
        ps->main.simulationSpace = Engine::ParticleSystemSimulationSpace::World;
        ps->main.maxParticles = 80;
        ps->shape.shapeType = Engine::ParticleSystemShapeType::Sphere;
        ps->shape.radius = burst ? 1.5f : 2.5f;
        if (burst) {
            ps->main.loop = false;
            ps->main.duration = 0.3f;
            ps->emission.rateOverTime = 0.0f;
            ps->emission.bursts = {{0.0f, 40}};
        } else {
            ps->emission.rateOverTime = 12.0f;
        }
        // Comes last so that the system is left stopped and empty, whatever it did between being
        // added and being set up.
        ps->Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        return ps;
    }

    // `clip` names the sound library's clip ("obstacle/whirr"); its length replaces `length`.
    static Obs::ObstacleSound* Sound(Transform& parent, bool loop, float length, std::string_view clip) {
        // The sound gets a child object of its own, so it follows the parent it is given. Moving
        // obstacles pass the part that moves, not the root.
        auto* s = GameObject::CreateChild(parent, "Sound")->AddComponent<Obs::ObstacleSound>();
        s->loop = loop;
        s->clipLength = length;
        // Has to follow the assignment of clipLength, or the fallback length would overwrite the
        // clip's real one.
        Content::Sounds::BindObstacleSound(*s, clip);
        return s;
    }

    // Picks the tint by model name. A model that is not listed gets the sandy colour at the end,
    // so a new model works without an entry here.
    static Color EffectColor(const std::string& model) {
        if (model == "neonGate" || model == "neonCube") return Color(0.3f, 1.0f, 1.0f, 0.9f);
        if (model == "satellite" || model == "meteor") return Color(1.0f, 0.7f, 0.3f, 0.9f);
        if (model == "windmill" || model == "floatingRock") return Color(0.95f, 0.97f, 1.0f, 0.7f);
        return Color(0.95f, 0.85f, 0.5f, 0.8f);
    }

    void Build(const TrackObstacleData& o, const std::string& model, const std::string& name) {
        GameObject* root = Root(o, name);
        const float hw = HalfWidthAt(o.along);
        switch (o.kind) {
            case TrackObstacleKind::FullyRotating:
            case TrackObstacleKind::SemiRotating:
            case TrackObstacleKind::ShutOpen:
                Rotating(o, model, *root, hw);
                break;
            case TrackObstacleKind::Moving:
                Moving(o, model, *root, hw);
                break;
            case TrackObstacleKind::Bouncing:
                Bouncing(o, model, *root, hw);
                break;
            case TrackObstacleKind::Static:
                Static(o, model, *root, hw);
                break;
            case TrackObstacleKind::Roller:
                Roller(o, model, *root, hw);
                break;
            case TrackObstacleKind::PathBall:
                PathBall(o, model, *root, hw);
                break;
            // The public Build has already taken props out of the list, so this case only keeps
            // the switch complete.
            case TrackObstacleKind::Prop:
                break;
        }
    }

    // Serves three kinds with one component. The component sits on a child pivot, and the particle
    // effects hang from the root, so they do not turn with it.
    void Rotating(const TrackObstacleData& o, const std::string& model, GameObject& root, float hw) {
        GameObject* pivot = GameObject::CreateChild(root.transform(), "Pivot");
        BuildModel(model, root.transform(), pivot->transform(), o.scale, hw, AcrossInOwnFrame(o));
        auto* r = pivot->AddComponent<Obs::RotatingObstacles>();
        r->obstacleType = o.kind == TrackObstacleKind::FullyRotating  ? Obs::ObstacleType::FullyRotating
                          : o.kind == TrackObstacleKind::SemiRotating ? Obs::ObstacleType::SemiRotating
                                                                      : Obs::ObstacleType::ShutOpen;
        r->rotationAxis = o.rotationAxis.value_or(ModelInfo(model).rotationAxis);
        r->alwaysAnimate = o.Flag("alwaysAnimate", false);
        // The component's own value is passed as the fallback, so a setting missing from the track
        // data keeps the component's default. The same pattern is used for the other kinds.
        r->rotateSpeed = o.Number("rotateSpeed", r->rotateSpeed);
        r->rotateDirection = int(o.Number("rotateDirection", 1.0f));
        r->smoothTime = o.Number("smoothTime", r->smoothTime);
        r->minAngleToRotate = o.Number("minAngleToRotate", r->minAngleToRotate);
        r->maxAngleToRotate = o.Number("maxAngleToRotate", r->maxAngleToRotate);
        r->shouldLoop = o.Flag("shouldLoop", true);
        r->initialDelay = o.Number("initialDelay", r->initialDelay);
        r->fastRotateSpeed = o.Number("fastRotateSpeed", r->fastRotateSpeed);
        r->slowRotateSpeed = o.Number("slowRotateSpeed", r->slowRotateSpeed);
        r->isClockwiseFast = o.Flag("isClockwiseFast", true);
        r->pauseTime = o.Number("pauseTime", r->pauseTime);
        r->triggerToStart = Trigger(o.trigger);
        // Derived from the reference, so the flag cannot ask for a trigger that was not made.
        r->dontStartUnlessTriggered = bool(r->triggerToStart);
        if (o.kind == TrackObstacleKind::FullyRotating) {
            r->obsParticle = Effect(root.transform(), "Shimmer", EffectColor(model), false);
            r->obsParticleDistance = kEffectDistance;
            r->obsSound = Sound(pivot->transform(), true, 2.0f, model == "windmill" ? "obstacle/swoosh" : "obstacle/whirr");
        } else {
            const bool hammer = model == "toyHammer";
            r->obsSound = Sound(pivot->transform(), false, 0.8f,
                                o.kind == TrackObstacleKind::SemiRotating ? "obstacle/swoosh"
                                : hammer                                  ? "obstacle/hammer"
                                                                          : "obstacle/clang");
            r->obsSoundAtHalf = o.kind == TrackObstacleKind::SemiRotating;
            r->onFallParticle = Effect(root.transform(), "Dust", EffectColor(model), true);
            r->soundType = model == "container" ? Obs::InteractableSoundType::Container : Obs::InteractableSoundType::Metal;
        }
    }

    // Needs at least two points, the backward end first and the forward end second. Both are
    // multiplied by the obstacle's scale, so a model built at double scale also travels twice as
    // far.
    void Moving(const TrackObstacleData& o, const std::string& model, GameObject& root, float hw) {
        auto* m = root.AddComponent<Obs::MovingObstacle>();
        GameObject* back = GameObject::CreateChild(root.transform(), "Backward");
        GameObject* front = GameObject::CreateChild(root.transform(), "Forward");
        back->transform().SetLocalPosition(o.points[0] * o.scale);
        front->transform().SetLocalPosition(o.points[1] * o.scale);
        GameObject* body = GameObject::CreateChild(root.transform(), "Body");
        m->isForward = o.Flag("isForward", true);
        // The body starts at the end it is about to leave: the backward point when it heads
        // forward, otherwise the forward point.
        body->transform().SetLocalPosition(m->isForward ? back->transform().localPosition()
                                                        : front->transform().localPosition());
        // The model sits on its own child so that it can be hidden alone. The sound and dust hang
        // from the body and are not switched off with it.
        GameObject* mesh = GameObject::CreateChild(body->transform(), "Mesh");
        BuildModel(model, root.transform(), mesh->transform(), o.scale, hw, AcrossInOwnFrame(o));
        m->obstacleTransform = &body->transform();
        m->forwardPoint = &front->transform();
        m->backwardPoint = &back->transform();
        m->maxMoveSpeed = o.Number("maxMoveSpeed", m->maxMoveSpeed);
        m->minMoveSpeed = o.Number("minMoveSpeed", m->minMoveSpeed);
        m->shouldWrap = o.Flag("shouldWrap", false);
        m->shouldLoop = o.Flag("shouldLoop", true);
        m->shouldStopAtEnd = o.Flag("shouldStopAtEnd", true);
        m->stopTime = o.Number("stopTime", m->stopTime);
        m->alwaysAnimate = o.Flag("alwaysAnimate", false);
        m->triggerToStart = Trigger(o.trigger);
        // A triggered slider arrives with its trigger: until then there is nothing in the road.
        if (m->triggerToStart) m->meshGO = mesh;
        m->obsSound = Sound(body->transform(), false, 1.2f, model == "boulder" ? "obstacle/roll" : "obstacle/swoosh");
        m->obsSoundOnShiftOnly = true;
        m->onFallParticle = Effect(body->transform(), "Dust", EffectColor(model), true);
        m->soundType = Obs::InteractableSoundType::Wood;
    }

    void Bouncing(const TrackObstacleData& o, const std::string& model, GameObject& root, float hw) {
        GameObject* body = GameObject::CreateChild(root.transform(), "Body");
        BuildModel(model, root.transform(), body->transform(), o.scale, hw, AcrossInOwnFrame(o));
        auto* b = body->AddComponent<Obs::BouncingObstacles>();
        b->bounceHeight = o.Number("bounceHeight", b->bounceHeight);
        b->bounceSpeed = o.Number("bounceSpeed", b->bounceSpeed);
        b->delay = o.Number("delay", b->delay);
        b->alwaysAnimate = o.Flag("alwaysAnimate", false);
        b->triggerToStart = Trigger(o.trigger);
        b->dontStartUnlessTriggered = bool(b->triggerToStart);
        b->obsSound = Sound(body->transform(), false, 0.6f, model == "neonCube" ? "obstacle/bounce" : "obstacle/thud");
    }

    void Static(const TrackObstacleData& o, const std::string& model, GameObject& root, float hw) {
        BuildModel(model, root.transform(), root.transform(), o.scale, hw, AcrossInOwnFrame(o));
        auto* s = root.AddComponent<Obs::StaticObstacles>();
        s->obsParticle = Effect(root.transform(), "Shimmer", EffectColor(model), false);
        s->obsParticleDistance = kEffectDistance;
        s->obsSound = Sound(root.transform(), true, 2.0f, "obstacle/whirr");
    }

    // Rolling bodies are released beside the road and blown across it: each body's up is tilted
    // away from the side it starts on, and the extra weight along its initial down carries it over.
    void Roller(const TrackObstacleData& o, const std::string& model, GameObject& root, float hw) {
        auto* spawner = root.AddComponent<Obs::RollerObstacleSpawner>();
        for (size_t i = 0; i < o.points.size(); ++i) {
            GameObject* p = GameObject::CreateChild(root.transform(), "Release" + std::to_string(i));
            p->transform().SetLocalPosition(o.points[i]);
            spawner->spawnPositions.push_back(&p->transform());
        }
        // Only the first release point decides the side, and every body gets the same tilt: x = 8
        // gives -55 degrees, while x = -8 or 0 gives +55. All release points of one obstacle
        // should therefore lie on the same side.
        const float side = o.points.front().x > 0.0f ? -1.0f : 1.0f;
        const float mass = o.Number("mass", 0.9f);
        // A count of zero or less still builds one body, so the spawner's list is never empty.
        for (int i = 0; i < std::max(1, o.count); ++i) {
            GameObject* ball = GameObject::CreateChild(root.transform(), "Roller" + std::to_string(i));
            // Must be set before RollingObstacles is added below, because that component reads the
            // tilt as it is added.
            ball->transform().SetRotation(o.placement.rotation * Math::Euler(0.0f, 0.0f, side * kRollerTilt));
            BuildModel(model, root.transform(), ball->transform(), o.scale, hw, AcrossInOwnFrame(o));
            auto* body = ball->AddComponent<Engine::Rigidbody>();
            body->SetMass(mass);
            // A kinematic body ignores gravity and forces, so a body waiting for its release stays
            // put.
            body->SetIsKinematic(true);
            body->SetCollisionDetectionMode(Engine::CollisionDetectionMode::Continuous);
            auto* roller = ball->AddComponent<Obs::RollingObstacles>();  // takes its tilt now, then hides
            roller->obstacleType = Obs::ObstacleType::Roller;
            roller->obsSound = Sound(ball->transform(), true, 2.0f, "obstacle/roll");
            spawner->rollingObstacles.push_back(roller);
        }
        spawner->rollerSpawnTime = o.Number("rollerSpawnTime", 2.5f);
        spawner->obstacleAliveTime = o.Number("obstacleAliveTime", 5.0f);
        spawner->triggerToStart = Trigger(o.trigger);
        spawner->dontStartUnlessTriggered = bool(spawner->triggerToStart);
    }

    // Needs four points in the order P1, R1, R2, P2, taken unscaled in the root's frame. Without a
    // trigger in the data, a ball at 200 m gets one at 120 m, and one at 50 m gets it at 0, since
    // the distance is not allowed to go below the start of the track.
    void PathBall(const TrackObstacleData& o, const std::string& model, GameObject& root, float hw) {
        auto* path = root.AddComponent<Obs::PathFollowingBall>();
        const char* names[] = {"P1", "R1", "R2", "P2"};
        Transform* points[4];
        for (int i = 0; i < 4; ++i) {
            GameObject* p = GameObject::CreateChild(root.transform(), names[i]);
            p->transform().SetLocalPosition(o.points[size_t(i)]);
            points[i] = &p->transform();
        }
        path->p1Trans = points[0];
        path->r1Trans = points[1];
        path->r2Trans = points[2];
        path->p2Trans = points[3];
        GameObject* ball = GameObject::CreateChild(root.transform(), "Ball");
        BuildModel(model, root.transform(), ball->transform(), o.scale, hw, AcrossInOwnFrame(o));
        auto* body = ball->AddComponent<Engine::Rigidbody>();
        body->SetMass(1.0f);
        body->SetUseGravity(false);  // pressed to the road by the path's own push
        ball->AddComponent<Obs::PathBallRoadContact>()->path = path;
        path->ballRB = body;
        path->ballTrans = &ball->transform();
        path->moveSpeed = o.Number("moveSpeed", path->moveSpeed);
        path->respawnDelay = o.Number("respawnDelay", path->respawnDelay);
        path->alwaysAnimate = o.Flag("alwaysAnimate", false);
        // Every path ball waits for a trigger: by default 80 m before its start.
        path->startTrigger = Trigger(o.trigger ? o.trigger : std::optional<float>(std::max(0.0f, o.along - 80.0f)));
        path->obsSound = Sound(ball->transform(), true, 2.0f, "obstacle/roll");
    }

    // Places count copies in a row and returns how many it built; a count of zero builds none.
    // Each copy is a direct child of the "Obstacles" object, with no shared root for the row.
    int Props(const TrackObstacleData& o, const std::string& name) {
        const std::string model = o.model.empty() ? "crate" : o.model;
        int built = 0;
        for (int i = 0; i < o.count; ++i) {
            const Vector3 offset = o.spacing * float(i);
            // The spacing is applied in track coordinates, so a row follows the bends: from 100 m
            // with a z spacing of 2, three copies stand at 100, 102 and 104 m. The first copy has
            // no offset.
            auto place = line_.PlacementAt(o.along + offset.z, o.across + offset.x, o.height + offset.y, o.yaw);
            PropParts parts = BuildProp(model, root_, o.scale);
            parts.root->SetName(name + "_" + model + std::to_string(i));
            // The 2 cm lift along the road's up keeps the prop from starting in contact with the
            // surface.
            parts.root->transform().SetPositionAndRotation(place.position + place.up() * 0.02f, place.rotation);
            GameObject* t = GameObject::CreateChild(parts.root->transform(), "Trigger");
            t->SetTag("Interactables");
            auto* trigger = t->AddComponent<Engine::BoxCollider>();
            // BuildProp must have put a box collider on the prop's root, because its size sets the
            // trigger and the expansion limits below.
            const Vector3 size = parts.root->GetComponent<Engine::BoxCollider>()->size();
            // The trigger is 0.2 m larger on each side than the solid box, so a car meets it
            // before it hits the prop itself.
            trigger->SetSize(size + Vector3(0.4f));
            trigger->SetCenter({0.0f, size.y * 0.5f, 0.0f});
            trigger->SetIsTrigger(true);
            auto* prop = parts.root->AddComponent<Obs::InteractableObstacles>();
            prop->groundLayer = GameLayers::GroundMask;
            prop->triggerBoxCollider = trigger;
            prop->thisCollider = parts.root->GetComponent<Engine::BoxCollider>();
            prop->destroyable = o.Flag("destroyable", parts.destroyable);
            prop->bodyType = int(o.Number("bodyType", float(parts.bodyType)));
            prop->shootForce = o.Number("shootForce", prop->shootForce);
            prop->shardsShootForce = o.Number("shardsShootForce", prop->shardsShootForce);
            // Keeps the limit above the trigger's starting width: a prop 2 m wide has a 2.4 m
            // trigger and a limit of at least 3.2 m. A larger default in the component is kept.
            prop->maxExpansionX = std::max(prop->maxExpansionX, size.x + 1.2f);
            prop->maxExpansionZ = std::max(prop->maxExpansionZ, size.z + 1.2f);
            for (GameObject* shard : parts.shards) prop->breakableObjects.push_back(shard);
            ++built;
        }
        return built;
    }

    const TrackData& track_;
    TrackCenterLine line_;
    Transform& root_;
    // Keyed by distance in tenths of a metre. The map goes away with the Builder, while the
    // trigger objects stay in the scene under root_.
    std::map<int, Engine::Ref<GameObject>> triggers_;
};

}  // namespace

// Each call adds a new "Obstacles" child and does not remove an earlier one. The stats are
// gathered in a local and copied out at the end, so a caller may pass null, and old values in its
// struct are replaced, not added to.
GameObject* BuildTrackObstacles(const TrackData& track, Transform& trackRoot, ObstacleBuildStats* stats) {
    GameLayers::Define();
    GameObject* root = GameObject::CreateChild(trackRoot, "Obstacles");
    ObstacleBuildStats s;
    Builder(track, root->transform()).Build(s);
    if (stats) *stats = s;
    return root;
}

}  // namespace Content::Obstacles
