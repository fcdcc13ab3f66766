/*
 * Mirrors game objects into a Bullet world, runs that world one fixed step at a time and copies
 * the result back. Components register through the add and remove calls, which only update an
 * object's entry and mark it dirty; the Bullet objects are built later, when a sync reaches that
 * entry. A fixed step syncs the entries, ticks Bullet, reads dynamic bodies back, and only then
 * gathers, compares and dispatches contacts. Queries between steps use the same sync without the
 * tick. The entries are the shared state: each remembers the pose it last agreed on with its
 * transform, so that moves by game code can be told from moves by the simulation.
 */
#include "engine/physics/private/physics_internal.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Bullet multiplies the two frictions of a contact; this gives the usual 0.6 between two surfaces.
constexpr float SurfaceFriction = 0.7746f;

// The walk starts at the parent, so an object is not its own ancestor; a root object, whose parent
// is null, gives false at once.
bool IsAncestor(const GameObject& ancestor, const GameObject& object) {
    for (const Transform* t = object.transform().Parent(); t != nullptr; t = t->Parent()) {
        if (&t->gameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

// Layer matrix (the proxies' group and mask), then the body rules: solid contacts need a dynamic body
// on one side, trigger overlaps a Rigidbody on one side; an object never touches itself, its
// ancestors or its descendants (a weapon in a hand does not shove its holder).
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Both sides have to accept: if layer 3 lists layer 5 in its mask but layer 5 does not
        // list layer 3, the pair is refused.
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
            return false;
        }
        const ProxyInfo* ia = InfoOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const ProxyInfo* ib = InfoOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        // A proxy without a collision object has no record to judge by, so the layer test alone
        // decides.
        if (ia == nullptr || ib == nullptr) {
            return true;
        }
        if (ia->shapeless || ib->shapeless || ia->entry == ib->entry) {
            return false;
        }
        // A kinematic body counts here, because it has a rigid body without being dynamic: it sets
        // off a static trigger, yet makes no solid contact with a static wall.
        if (ia->trigger || ib->trigger) {
            if (ia->entry->rigid == nullptr && ib->entry->rigid == nullptr) {
                return false;
            }
        } else if (!ia->entry->dynamic && !ib->entry->dynamic) {
            return false;
        }
        const GameObject& oa = *ia->entry->object;
        const GameObject& ob = *ib->entry->object;
        return !IsAncestor(oa, ob) && !IsAncestor(ob, oa);
    }
};

btTransform MakeTransform(const Vec3& position, const Quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// Turns three neighbouring constraint bits into per-axis multipliers, 0 for a frozen axis and 1
// for a free one. Position bits start at 0 and rotation bits at 3: constraints of 5 (bits 0 and 2)
// give (0, 1, 0) from bit 0 and (1, 1, 1) from bit 3.
Vec3 Factors(uint32_t constraints, uint32_t firstBit) {
    return {(constraints >> firstBit) & 1u ? 0.0f : 1.0f, (constraints >> (firstBit + 1)) & 1u ? 0.0f : 1.0f,
            (constraints >> (firstBit + 2)) & 1u ? 0.0f : 1.0f};
}

// Bullet reads a mass of 0 as immovable, so a dynamic body must never get it. Zero, negative, NaN
// and infinite masses all become 1e-4.
float SafeMass(float mass) {
    return std::isfinite(mass) && mass > 1e-4f ? mass : 1e-4f;
}

// A negative or non-finite limit means no limit. A zero vector leaves by the early return, so the
// division below never sees a length of 0. Example: (3, 4, 0) with limit 2.5 has length 5 and
// becomes (1.5, 2, 0).
Vec3 ClampLength(const Vec3& v, float maxLength) {
    const float length = glm::length(v);
    if (!std::isfinite(maxLength) || maxLength < 0 || length <= maxLength) {
        return v;
    }
    return v * (maxLength / length);
}

} // namespace

// ---- the Bullet world ----

PhysicsSystem::Impl::Impl(const PhysicsSettings& physicsSettings) : settings(physicsSettings) {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    world->setGravity(ToBt(settings.gravity));
    // Static objects are kept asleep and their bounds updated when they are moved, so the step only
    // refreshes the bounds of what can move by itself.
    world->setForceUpdateAllAabbs(false);
    filter = std::make_unique<PairFilter>();
    // The pair cache asks the filter when two proxies start to overlap and does not ask again
    // while the pair lasts, which is why a changed layer or matrix needs ReAdd. The cache holds a
    // plain pointer; the filter belongs to this struct.
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    queryObject.setCollisionShape(&queryBox);
    // Contacts come and go all through a fight: the lists start at a busy fight's size, so a new
    // high of touching pairs does not grow them mid-fight.
    constexpr size_t ContactRoom = 256;
    previous.reserve(ContactRoom);
    current.reserve(ContactRoom);
    pending.reserve(ContactRoom);
    dispatching.reserve(ContactRoom);
}

// Components may outlive the system, so their back pointers are cleared before the entries are
// freed; otherwise they would point into released memory.
PhysicsSystem::Impl::~Impl() {
    for (auto& entry : entries) {
        TearDown(*entry);
        for (Collider* collider : entry->colliders) {
            collider->_entry = nullptr;
        }
        if (entry->body != nullptr) {
            entry->body->_entry = nullptr;
        }
    }
}

// Finds or creates the entry of an object. Entries live on the heap behind unique_ptr, so the
// returned reference and the pointers in byObject stay valid when the vector grows. A new entry
// starts dirty and gets its Bullet objects at the next Sync.
PhysicsEntry& PhysicsSystem::Impl::EntryFor(GameObject& object) {
    if (auto it = byObject.find(&object); it != byObject.end()) {
        return *it->second;
    }
    auto entry = std::make_unique<PhysicsEntry>();
    entry->object = &object;
    PhysicsEntry& ref = *entry;
    entries.push_back(std::move(entry));
    byObject[&object] = &ref;
    return ref;
}

// Frees the entry once neither a collider nor a body uses it. The reference may dangle afterwards,
// so callers must make this their last use of the entry.
void PhysicsSystem::Impl::EraseIfEmpty(PhysicsEntry& entry) {
    if (!entry.colliders.empty() || entry.body != nullptr) {
        return;
    }
    TearDown(entry);
    // The map goes first, since its key is read from the entry that the next line destroys.
    byObject.erase(entry.object);
    std::erase_if(entries, [&](const std::unique_ptr<PhysicsEntry>& e) { return e.get() == &entry; });
}

// Must run while the Bullet objects are still alive, since the world holds plain pointers to them.
// All layers are reported as changed rather than entry.layer alone: on a layer change SyncEntry
// has already stored the new number, and the old layer's kept rays would survive.
void PhysicsSystem::Impl::RemoveFromWorld(PhysicsEntry& entry) {
    rays.EverythingChanged();
    if (entry.rigid != nullptr) {
        world->removeRigidBody(entry.rigid);
    } else if (entry.solid) {
        world->removeCollisionObject(entry.solid.get());
    }
    for (auto& trigger : entry.triggers) {
        world->removeCollisionObject(trigger->object.get());
    }
}

void PhysicsSystem::Impl::AddToWorld(PhysicsEntry& entry) {
    rays.EverythingChanged();
    // The group is a single bit, layer 3 giving 8, so the layer has to be in range before the
    // shift; ValidLayer sees to that wherever entry.layer is set.
    const int group = static_cast<int>(1u << entry.layer);
    const int mask = static_cast<int>(settings.collisionMasks[entry.layer]);
    if (entry.rigid != nullptr) {
        // With group and mask 0 a shapeless body fails the filter's first test against everything.
        world->addRigidBody(entry.rigid, entry.solidInfo.shapeless ? 0 : group,
                            entry.solidInfo.shapeless ? 0 : mask);
        if (entry.body->_useGravity) {
            entry.rigid->setGravity(ToBt(settings.gravity));
        }
    } else if (entry.solid) {
        world->addCollisionObject(entry.solid.get(), group, mask);
    }
    for (auto& trigger : entry.triggers) {
        world->addCollisionObject(trigger->object.get(), group, mask);
    }
}

// Takes the entry out of the simulation but keeps its colliders and body, so the next Sync can
// build it again. The order matters: first out of the world, then the objects, then the compound,
// then the child shapes, because each holds plain pointers to what is freed after it.
void PhysicsSystem::Impl::TearDown(PhysicsEntry& entry) {
    RemoveFromWorld(entry);
    entry.triggers.clear();
    entry.solid.reset();
    // This is only an alias of the solid released just above and would dangle if it stayed set.
    entry.rigid = nullptr;
    entry.compound.reset();
    entry.shapes.clear();
    entry.solids.clear();
    entry.dynamic = false;
    entry.dirty = true;
}

// Renews the registration only: shapes, pose and velocities stay, so a body in flight keeps flying
// through a layer change.
void PhysicsSystem::Impl::ReAdd(PhysicsEntry& entry) {
    // A new broadphase proxy is the reliable way to have existing pairs judged by the new filter.
    RemoveFromWorld(entry);
    AddToWorld(entry);
}

// Builds the entry's Bullet objects from scratch at the transform's present pose and scale. Used
// for anything baked into them: the set of colliders, the scale, or the body's settings.
void PhysicsSystem::Impl::Rebuild(PhysicsEntry& entry) {
    TearDown(entry);
    // Cleared after TearDown, which sets it; the other way round the entry would be rebuilt at
    // every sync.
    entry.dirty = false;
    const Transform& transform = entry.object->transform();
    const Vec3 scale = transform.LossyScale();
    const Vec3 position = transform.Position();
    const Quat rotation = transform.Rotation();
    entry.syncedScale = scale;
    entry.syncedPosition = position;
    entry.syncedRotation = rotation;
    entry.layer = ValidLayer(entry.object->Layer());

    // Has to come before MakeSolidShape, which reads the list of solids filled here.
    MakeTriggers(entry, scale, position, rotation);
    btCollisionShape* shape = MakeSolidShape(entry, scale);
    // The offset is object-local, so it turns with the object. At (10, 0, 0) with offset (0, 1, 0)
    // and a quarter turn about z, the body's origin is (9, 0, 0).
    const btTransform pose = MakeTransform(position + rotation * entry.solidOffset, rotation);
    if (entry.body != nullptr) {
        MakeRigidBody(entry, shape, pose);
    } else if (shape != nullptr) {
        MakeStaticObject(entry, shape, pose);
    }
    // Set before AddToWorld: the filter may judge pairs while the proxy is being created, and
    // InfoOf asserts that the record is there.
    if (entry.solid) {
        entry.solid->setUserPointer(&entry.solidInfo);
    }
    AddToWorld(entry);
    if (entry.solid) {
        world->updateSingleAabb(entry.solid.get());
    }
    for (auto& trigger : entry.triggers) {
        world->updateSingleAabb(trigger->object.get());
    }
}

void PhysicsSystem::Impl::MakeTriggers(PhysicsEntry& entry, const Vec3& scale, const Vec3& position,
                                       const Quat& rotation) {
    for (Collider* collider : entry.colliders) {
        if (collider->IsTrigger()) {
            auto trigger = std::make_unique<TriggerProxy>();
            trigger->collider = collider;
            trigger->shape = MakeShape(*collider, scale);
            trigger->offset = collider->Center() * scale;
            trigger->object = std::make_unique<btCollisionObject>();
            trigger->object->setCollisionShape(trigger->shape.get());
            // Kinematic without contact response: overlaps are found but push nothing. With
            // deactivation off the object counts as active, so the step refreshes its bounds even
            // though forced updates are disabled.
            trigger->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
            trigger->object->setActivationState(DISABLE_DEACTIVATION);
            trigger->object->setWorldTransform(
                MakeTransform(position + rotation * trigger->offset, rotation));
            trigger->info = ProxyInfo{&entry, collider, true, false};
            // The record sits inside the heap-allocated proxy, so its address survives the move
            // into the vector.
            trigger->object->setUserPointer(&trigger->info);
            entry.triggers.push_back(std::move(trigger));
        } else {
            entry.solids.push_back(collider);
        }
    }
}

// Returns null only for an entry with neither solids nor a body, so MakeRigidBody can rely on
// having a shape. The entry keeps ownership of what is returned.
btCollisionShape* PhysicsSystem::Impl::MakeSolidShape(PhysicsEntry& entry, const Vec3& scale) {
    btCollisionShape* shape = nullptr;
    entry.solidOffset = Vec3(0);
    entry.solidInfo = ProxyInfo{&entry, nullptr, false, false};
    if (entry.solids.size() == 1) {
        entry.shapes.push_back(MakeShape(*entry.solids[0], scale));
        shape = entry.shapes.back().get();
        // A lone collider is centred on the body's origin and the offset moves the whole body
        // instead. For a compound the offset stays zero and the children are shifted, so the
        // body's origin is the object's own.
        entry.solidOffset = entry.solids[0]->Center() * scale;
        entry.solidInfo.collider = entry.solids[0];
    } else if (entry.solids.size() > 1) {
        entry.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(entry.solids.size()));
        // Children are added in the order of entry.solids, so a child index from Bullet is also an
        // index into that list; ColliderOf depends on it.
        for (Collider* collider : entry.solids) {
            entry.shapes.push_back(MakeShape(*collider, scale));
            entry.compound->addChildShape(MakeTransform(collider->Center() * scale, QuatIdentity),
                                          entry.shapes.back().get());
        }
        shape = entry.compound.get();
    } else if (entry.body != nullptr) {
        // A body with only triggers still falls and carries them; it just touches nothing itself.
        entry.shapes.push_back(std::make_unique<btSphereShape>(0.05f));
        shape = entry.shapes.back().get();
        entry.solidInfo.shapeless = true;
    }
    return shape;
}

void PhysicsSystem::Impl::MakeRigidBody(PhysicsEntry& entry, btCollisionShape* shape,
                                        const btTransform& pose) {
    Rigidbody& body = *entry.body;
    const bool kinematic = body._isKinematic;
    // Mass 0 gives a kinematic body infinite inertia in Bullet, so contacts cannot push it; it
    // moves only by the poses SyncEntry writes.
    const float mass = kinematic ? 0.0f : SafeMass(body._mass);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        shape->calculateLocalInertia(mass, inertia);
    }
    // No motion state is given: SyncEntry and ReadBack exchange poses with the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = SurfaceFriction;
    info.m_restitution = 0;
    info.m_linearDamping = 0; // drag is ours (see ApplyPending)
    info.m_angularDamping = 0;
    auto rigid = std::make_unique<btRigidBody>(info);
    entry.rigid = rigid.get();
    entry.dynamic = !kinematic;
    rigid->setActivationState(DISABLE_DEACTIVATION);
    if (kinematic) {
        rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        rigid->setLinearFactor(ToBt(Factors(body._constraints, 0)));
        rigid->setAngularFactor(ToBt(Factors(body._constraints, 3)));
        // The component holds the velocity from the last read-back or from game code, so a rebuild
        // in mid-flight does not stop the body.
        rigid->setLinearVelocity(ToBt(body._velocity));
        rigid->setAngularVelocity(ToBt(body._angularVelocity));
        // Thrown objects are fast and floors thin: sweep what moves more than a fraction of its size.
        btVector3 low, high;
        shape->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 extent = high - low;
        const float smallest = std::min({extent.x(), extent.y(), extent.z()});
        // With a smallest extent of 0.2, a body that moves more than 0.1 in one step is swept,
        // using a sphere of radius 0.04.
        rigid->setCcdMotionThreshold(0.5f * smallest);
        rigid->setCcdSweptSphereRadius(0.2f * smallest);
    }
    if (!body._useGravity) {
        // The flag is needed as well as the zero: Bullet otherwise hands out the world's gravity
        // again when the body is added and whenever the world's gravity is set.
        rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(btVector3(0, 0, 0));
    }
    if (entry.solidInfo.shapeless) {
        rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    entry.solid = std::move(rigid);
}

void PhysicsSystem::Impl::MakeStaticObject(PhysicsEntry& entry, btCollisionShape* shape,
                                           const btTransform& pose) {
    entry.solid = std::make_unique<btCollisionObject>();
    entry.solid->setCollisionShape(shape);
    entry.solid->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    entry.solid->setWorldTransform(pose);
    entry.solid->setFriction(SurfaceFriction);
    // Asleep, the object is passed over when the step refreshes bounds, so whatever moves it must
    // call updateSingleAabb, as SyncEntry does.
    entry.solid->setActivationState(ISLAND_SLEEPING);
}

// ---- keeping the simulation in step with the scene ----

void PhysicsSystem::Impl::Sync(float dt, bool stepping) {
    const bool refilter = allFiltersDirty;
    allFiltersDirty = false;
    for (auto& entry : entries) {
        // A dirty entry is about to be rebuilt, which gives it new proxies and so a fresh filter
        // verdict anyway.
        if (refilter && !entry->dirty) {
            ReAdd(*entry);
        }
        SyncEntry(*entry, dt, stepping);
    }
}

// Brings one entry up to date in a fixed order: rebuild, layer, pose, then forces. Rebuilding
// comes first because the later steps write to the objects it creates.
void PhysicsSystem::Impl::SyncEntry(PhysicsEntry& entry, float dt, bool stepping) {
    const Transform& transform = entry.object->transform();
    // Most objects keep still between one query and the next: their synced pose is still the pose.
    const bool unchanged = !entry.dirty && transform.WorldChanges() == entry.syncedChanges;
    // Scale is baked into the shapes, so a change of scale cannot be written as a pose and takes a
    // full rebuild.
    if (!unchanged && !entry.dirty && transform.LossyScale() != entry.syncedScale) {
        entry.dirty = true;
    }
    if (entry.dirty) {
        Rebuild(entry);
    }
    // Checked on every sync, also when the pose is unchanged, because the layer is not part of
    // what the transform's change count covers here.
    if (const int layer = ValidLayer(entry.object->Layer()); layer != entry.layer) {
        entry.layer = layer;
        ReAdd(entry);
    }

    bool moved = false;
    // This also runs after a rebuild. The pose then matches what Rebuild stored, so nothing counts
    // as moved, but the change count still has to be recorded, which Rebuild leaves to this block.
    if (!unchanged) {
        const Vec3 position = transform.Position();
        const Quat rotation = transform.Rotation();
        moved = position != entry.syncedPosition || rotation != entry.syncedRotation;
        entry.syncedPosition = position;
        entry.syncedRotation = rotation;
        entry.syncedChanges = transform.WorldChanges();
    }
    const Vec3& position = entry.syncedPosition;
    const Quat& rotation = entry.syncedRotation;
    if (entry.solid && (moved || (stepping && entry.rigid != nullptr && !entry.dynamic))) {
        rays.LayerChanged(entry.layer);
        const btTransform pose = MakeTransform(position + rotation * entry.solidOffset, rotation);
        entry.solid->setWorldTransform(pose);
        if (entry.dynamic) {
            // A dynamic body moved by game code is teleported, not swept. Kinematic bodies keep their
            // previous pose as the interpolation start, which is how the step learns their velocity.
            entry.solid->setInterpolationWorldTransform(pose);
        }
        if (entry.rigid == nullptr || !stepping) {
            // The step refreshes only the bounds of what moves by itself; static objects, and queries
            // between steps, need fresh bounds now.
            world->updateSingleAabb(entry.solid.get());
        }
    }
    if ((moved || !stepping) && !entry.triggers.empty()) {
        rays.LayerChanged(entry.layer);
        for (auto& trigger : entry.triggers) {
            trigger->object->setWorldTransform(
                MakeTransform(position + rotation * trigger->offset, rotation));
            if (!stepping) {
                world->updateSingleAabb(trigger->object.get());
            }
        }
    }
    if (stepping && entry.dynamic) {
        ApplyPending(entry, dt);
    } else if (stepping && entry.body != nullptr) {
        // Without this, pushes given while kinematic would pile up and all land in the first step
        // after the body turns dynamic.
        entry.body->ClearPending(); // kinematic bodies are not pushed
    }
}

// Turns everything game code asked for since the last step into Bullet velocities and forces. It
// starts from the component's velocity, not Bullet's, so a velocity written by game code takes
// effect here.
void PhysicsSystem::Impl::ApplyPending(PhysicsEntry& entry, float dt) {
    Rigidbody& body = *entry.body;
    btRigidBody& rigid = *entry.rigid;
    const Vec3 linearFactor = Factors(body._constraints, 0);
    const Vec3 angularFactor = Factors(body._constraints, 3);

    // Drag takes a share of the speed: drag 5 at a step of 0.02 leaves 0.9 of it. The floor at 0
    // keeps a huge drag from reversing the motion: drag 60 would give -0.2 and stops the body
    // instead.
    Vec3 velocity = body._velocity * std::max(0.0f, 1.0f - body._drag * dt);
    Vec3 spin = body._angularVelocity * std::max(0.0f, 1.0f - body._angularDrag * dt);
    velocity += (body._pendingVelocityChange + body._pendingAcceleration * dt) * linearFactor;
    // Torques become a spin change here (as the step would integrate them) so the spin limit holds at once.
    rigid.updateInertiaTensor();
    // Impulses act in full and torques in proportion to the step, so both can be summed as one
    // angular impulse.
    const Vec3 torqueImpulse = body._pendingTorqueImpulse + body._pendingTorque * dt;
    spin += (body._pendingAngularVelocityChange + body._pendingAngularAcceleration * dt +
             FromBt(rigid.getInvInertiaTensorWorld() * ToBt(torqueImpulse))) *
            angularFactor;
    // The factor is applied to the whole sum, so spin the body already had about a frozen axis
    // goes too, and before the clamp, so that it does not use up the limit.
    spin = ClampLength(spin * angularFactor, body._maxAngularVelocity);
    rigid.setLinearVelocity(ToBt(velocity * linearFactor));
    rigid.setAngularVelocity(ToBt(spin));
    // Must follow setLinearVelocity, which would overwrite it. The impulse changes the velocity at
    // once; the force is only integrated during the tick, so preStepVelocity includes the first
    // but neither the second nor gravity.
    rigid.applyCentralImpulse(ToBt(body._pendingImpulse));
    rigid.applyCentralForce(ToBt(body._pendingForce));
    body.ClearPending();
    body._velocityWritten = false;
    entry.preStepVelocity = FromBt(rigid.getLinearVelocity());
}

// Copies a dynamic body's result into its component and transform. Static and kinematic entries
// are skipped, since their transform is the source and not the result.
void PhysicsSystem::Impl::ReadBack(PhysicsEntry& entry) {
    if (!entry.dynamic) {
        return;
    }
    Rigidbody& body = *entry.body;
    btRigidBody& rigid = *entry.rigid;
    const btTransform& pose = rigid.getWorldTransform();
    Quat rotation = FromBt(pose.getRotation());
    if (body.FreezesRotation()) {
        rotation = entry.syncedRotation; // no solver drift: a locked body keeps its exact rotation
    }
    // Undoes the offset added when the pose was written. It uses the final rotation, so the
    // frozen-rotation case has to be settled before this line.
    Vec3 position = FromBt(pose.getOrigin()) - rotation * entry.solidOffset;
    Vec3 velocity = FromBt(rigid.getLinearVelocity());
    for (int axis = 0; axis < 3; ++axis) {
        // A frozen axis returns to its position from before the tick, which removes whatever the
        // solver shifted along it.
        if ((body._constraints >> axis) & 1u) {
            position[axis] = entry.syncedPosition[axis];
            velocity[axis] = 0;
        }
    }
    const Vec3 spin = ClampLength(FromBt(rigid.getAngularVelocity()) * Factors(body._constraints, 3),
                                  body._maxAngularVelocity);
    rigid.setLinearVelocity(ToBt(velocity));
    rigid.setAngularVelocity(ToBt(spin));
    body._velocity = velocity;
    body._angularVelocity = spin;

    Transform& transform = entry.object->transform();
    transform.SetPosition(position);
    if (!body.FreezesRotation()) {
        transform.SetRotation(rotation);
    }
    // Compare later against what the transform reports, not what was written, so round-off through a
    // parent's matrix does not count as a move.
    entry.syncedPosition = transform.Position();
    entry.syncedRotation = transform.Rotation();
    entry.syncedChanges = transform.WorldChanges();
    const btTransform settled =
        MakeTransform(entry.syncedPosition + entry.syncedRotation * entry.solidOffset, entry.syncedRotation);
    // The corrected pose has to reach Bullet here: the synced pose now equals the transform's, so
    // the next sync sees no move and would not write it. The interpolation pose follows, so that
    // the correction is not left as a difference between the two.
    rigid.setWorldTransform(settled);
    rigid.setInterpolationWorldTransform(settled);
}

// ---- the system ----

PhysicsSystem::PhysicsSystem(const PhysicsSettings& settings) : _impl(std::make_unique<Impl>(settings)) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::FixedStep(World& world, float fixedDeltaTime) {
    (void)world;
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(fixedDeltaTime > 0)) {
        return;
    }
    Impl& impl = *_impl;
    impl.lastStep = fixedDeltaTime;
    impl.Sync(fixedDeltaTime, true);
    // The step moves bodies and refreshes the bounds of everything that is not static.
    for (auto& entry : impl.entries) {
        if (entry->rigid != nullptr || !entry->triggers.empty()) {
            impl.rays.LayerChanged(entry->layer);
        }
    }
    // With 0 as the maximum number of substeps Bullet advances by exactly the given time in one
    // tick, without saving up leftover time or interpolating.
    impl.world->stepSimulation(fixedDeltaTime, 0);
    // All bodies are read back before any contact is delivered, so a callback sees every object
    // where this step left it, not just its own.
    for (auto& entry : impl.entries) {
        impl.ReadBack(*entry);
    }
    impl.GatherContacts();
    impl.DiffContacts();
    impl.Dispatch();
}

void PhysicsSystem::SyncTransforms() {
    // Pending forces stay queued for the next step, because only a stepping sync consumes them.
    _impl->Sync(_impl->lastStep, false);
}

Vec3 PhysicsSystem::Gravity() const {
    return _impl->settings.gravity;
}

// Needed in both places: the world passes the value on to bodies already in it, and the settings
// supply it when AddToWorld registers a body later.
void PhysicsSystem::SetGravity(const Vec3& gravity) {
    _impl->settings.gravity = gravity;
    _impl->world->setGravity(ToBt(gravity));
}

bool PhysicsSystem::LayersCollide(int a, int b) const {
    return _impl->settings.LayersCollide(a, b);
}

void PhysicsSystem::SetLayersCollide(int a, int b, bool collide) {
    if (_impl->settings.LayersCollide(a, b) != collide) {
        _impl->settings.SetLayersCollide(a, b, collide);
        // The work waits for the next Sync, so several changes to the matrix cost a single pass of
        // re-adding.
        _impl->allFiltersDirty = true;
    }
}

int PhysicsSystem::ContactCount() const {
    return static_cast<int>(_impl->previous.size());
}

void PhysicsSystem::StepSimulationOnly(float fixedDeltaTime) {
    // The bodies move without their transforms. A later FixedStep goes on from these poses, since
    // it rewrites a dynamic body only when its transform has moved.
    _impl->rays.EverythingChanged();
    _impl->world->stepSimulation(fixedDeltaTime, 0);
}

void PhysicsSystem::AddCollider(Collider& collider) {
    if (collider._entry != nullptr) {
        return;
    }
    PhysicsEntry& entry = _impl->EntryFor(collider.gameObject());
    auto& list = entry.colliders;
    // Keeps the list in creation order whatever the order of enabling: with serials 3 and 7
    // present, 5 goes between them. Compound child order follows from this.
    list.insert(
        std::upper_bound(list.begin(), list.end(), &collider,
                         [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); }),
        &collider);
    collider._entry = &entry;
    entry.dirty = true;
}

void PhysicsSystem::RemoveCollider(Collider& collider) {
    PhysicsEntry* entry = collider._entry;
    if (entry == nullptr) {
        return;
    }
    collider._entry = nullptr;
    // Pairs are ended while the collider is still in the entry's list and its shape is still in
    // the world.
    _impl->DropPairsOf(collider);
    std::erase(entry->colliders, &collider);
    // Its shape goes now: nothing in the simulation may point at a collider that left.
    _impl->TearDown(*entry);
    // If colliders or a body remain, the entry stays, and TearDown has left it dirty, so the next
    // Sync rebuilds it from them.
    _impl->EraseIfEmpty(*entry);
}

void PhysicsSystem::AddBody(Rigidbody& body) {
    if (body._entry != nullptr) {
        return;
    }
    PhysicsEntry& entry = _impl->EntryFor(body.gameObject());
    // The refused body keeps a null _entry, so removing it later does nothing and leaves the first
    // one's entry alone.
    if (entry.body != nullptr && entry.body != &body) {
        Log::Error("Physics: " + body.gameObject().Path() +
                   " has a second Rigidbody; only the first one counts");
        return;
    }
    entry.body = &body;
    body._entry = &entry;
    entry.dirty = true;
}

void PhysicsSystem::RemoveBody(Rigidbody& body) {
    PhysicsEntry* entry = body._entry;
    if (entry == nullptr) {
        return;
    }
    body._entry = nullptr;
    // Cleared before EraseIfEmpty, which would otherwise keep the entry. Colliders left behind
    // become a static object at the next Sync.
    entry->body = nullptr;
    _impl->TearDown(*entry);
    _impl->EraseIfEmpty(*entry);
}

// The old Bullet objects stay in the world until the next Sync, and any number of edits before
// then costs one rebuild.
void PhysicsSystem::MarkChanged(PhysicsEntry& entry) {
    entry.dirty = true;
}

} // namespace engine
