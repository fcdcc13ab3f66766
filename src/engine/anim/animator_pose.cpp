// The pose half of Animator: binding bones and property targets, blending the layers' states into
// bone rotations and property values, and root motion.

#include "engine/anim/animator.h"
#include "engine/anim/private/animator_runtime.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"

#include <cmath>

namespace engine {

using namespace animator_detail;

namespace {

// Capacities that Bind reserves, not limits. Growth past BindingsRoom moves the bindings and ends
// every reference BindingFor has handed out.
constexpr size_t BindingsRoom = 128;
constexpr size_t CurveTargetsRoom = 512;
constexpr size_t PropertyTargetsRoom = 32;

// Searches depth first and never tests the root itself. With duplicate names the first in that
// order wins, so a match deep under an earlier child beats a later direct child.
Transform* FindDescendant(const Transform& root, const std::string& name) {
    for (Transform* child : root.Children()) {
        if (child->gameObject().Name() == name) {
            return child;
        }
        if (Transform* found = FindDescendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

Vec3 RootDisplacement(const AnimationClip& clip, double from, double to) {
    if (!clip.Loop()) {
        return clip.RootPosition(SampleTime(clip, to)) - clip.RootPosition(SampleTime(clip, from));
    }
    const double length = clip.Length();
    // Counts the loop ends passed between the two times. With length 1, from 0.9 to 1.2 gives 1 -
    // 0 = 1, so one whole loop's travel makes up for the jump from the clip's end back to its
    // start. Backwards from 0.2 to -0.1 gives -1 and takes a loop away.
    const double loops = std::floor(to / length) - std::floor(from / length);
    const Vec3 perLoop = clip.RootPosition(clip.Length()) - clip.RootPosition(0);
    return clip.RootPosition(SampleTime(clip, to)) - clip.RootPosition(SampleTime(clip, from)) +
           static_cast<float>(loops) * perLoop;
}

// Transform channels: position xyz, scale xyz, Euler xyz.
int TransformChannel(const std::string& property) {
    // The name must not be empty, as back() needs a last character. "localPosition.y" gives 1 and
    // "localScale.z" gives 5; a name with neither prefix lands in the Euler range 6 to 8.
    const char axis = property.back();
    const int offset = axis == 'x' ? 0 : axis == 'y' ? 1 : 2;
    if (property.rfind("localPosition.", 0) == 0) {
        return offset;
    }
    if (property.rfind("localScale.", 0) == 0) {
        return 3 + offset;
    }
    return 6 + offset;
}

// The caller must have checked TargetAlive and, for a target that is not a Transform channel, that
// access is set. Channel 5 splits into 5 / 3 = 1 (scale) and 5 % 3 = 2 (z).
float ReadProperty(const PropertyTarget& p) {
    if (p.transformChannel >= 0) {
        const Transform& t = p.object->transform();
        const int axis = p.transformChannel % 3;
        switch (p.transformChannel / 3) {
        case 0:
            return t.LocalPosition()[axis];
        case 1:
            return t.LocalScale()[axis];
        default:
            return t.LocalEulerAngles()[axis];
        }
    }
    return p.access->get(*p.target);
}

void WriteProperty(const PropertyTarget& p, float value) {
    if (p.transformChannel >= 0) {
        Transform& t = p.object->transform();
        const int axis = p.transformChannel % 3;
        switch (p.transformChannel / 3) {
        case 0: {
            // The setter takes the whole vector, so the present one is read first and the two
            // other axes keep their values.
            Vec3 v = t.LocalPosition();
            v[axis] = value;
            t.SetLocalPosition(v);
            break;
        }
        case 1: {
            Vec3 v = t.LocalScale();
            v[axis] = value;
            t.SetLocalScale(v);
            break;
        }
        default: {
            Vec3 v = t.LocalEulerAngles();
            v[axis] = value;
            t.SetLocalEulerAngles(v);
            break;
        }
        }
        return;
    }
    p.access->set(*p.target, value);
}

// A Transform channel needs only its object; other properties also need the component found at
// binding. access is not tested here, so callers check it themselves.
bool TargetAlive(const PropertyTarget& p) {
    return p.object && (p.transformChannel >= 0 || p.target);
}

} // namespace

void Animator::Rebind() {
    // Bind clears lists that the pose code walks during an advance, so here only the request is
    // noted; Bind resets the flag.
    if (_runtime && _runtime->advancing) {
        _runtime->rebindPending = true;
        return;
    }
    Bind();
}

void Animator::Bind() {
    Runtime& r = EnsureRuntime();
    r.bound = true;
    r.rebindPending = false;
    // Bindings hold offsets into curveTargets, which holds indices into properties, so the three
    // lists must be emptied together. BindingFor fills them again clip by clip.
    r.clipBindings.clear();
    // Room for every clip a fighter plays, so binding one more mid-fight does not move the list.
    r.clipBindings.reserve(BindingsRoom);
    r.curveTargets.clear();
    r.curveTargets.reserve(CurveTargetsRoom);
    r.properties.reserve(PropertyTargetsRoom);
    r.properties.clear();
    const Skeleton* skeleton = r.controller ? r.controller->GetSkeleton() : nullptr;
    // Runs only when the controller names no skeleton, and stops at the first slot clip that
    // brings one.
    for (size_t s = 0; skeleton == nullptr && r.controller && s < r.controller->Slots().size(); ++s) {
        if (const AnimationClip* clip = r.controller->Slots()[s].clip) {
            skeleton = clip->GetSkeleton();
        }
    }
    BindBones(skeleton);
}

void Animator::BindBones(const Skeleton* skeleton) {
    Runtime& r = *_runtime;
    r.skeleton = skeleton;
    // Without a skeleton the count is 0 and all bone buffers become empty, so the bone loops do
    // nothing.
    const size_t count = skeleton ? static_cast<size_t>(skeleton->BoneCount()) : 0;
    r.bones.assign(count, nullptr);
    r.rest.assign(count, QuatIdentity);
    r.pose.assign(count, QuatIdentity);
    r.accumulated.assign(count, Quat(0, 0, 0, 0));
    r.covered.assign(count, 0);
    for (size_t b = 0; b < count; ++b) {
        if (Transform* bone = FindDescendant(transform(), skeleton->Bones()[b].name)) {
            r.bones[b] = &bone->gameObject();
            // The rest rotation is what the child holds at binding time. A bone without a matching
            // child keeps identity and a null entry, which WritePose skips.
            r.rest[b] = r.pose[b] = bone->LocalRotation();
        }
    }
    for (size_t i = 0; r.controller && i < r.layers.size(); ++i) {
        const AnimatorLayer& layer = r.controller->Layers()[i];
        LayerRuntime& l = r.layers[i];
        l.mask.clear();
        // An empty mask means every bone, whereas a mask whose names match no bone becomes all
        // zeros and blocks every bone.
        if (!layer.mask.empty()) {
            l.mask.assign(count, 0);
            for (const std::string& name : layer.mask) {
                if (const int b = skeleton ? skeleton->BoneIndex(name) : -1; b >= 0) {
                    l.mask[static_cast<size_t>(b)] = 1;
                }
            }
        }
    }
}

// Finds a clip's binding by address or creates it on first use. The returned reference holds only
// until the next binding is added or the list is cleared.
ClipBinding& Animator::BindingFor(const AnimationClip& clip) {
    Runtime& r = *_runtime;
    for (ClipBinding& binding : r.clipBindings) {
        if (binding.clip == &clip) {
            return binding;
        }
    }
    if (r.skeleton == nullptr && clip.GetSkeleton() != nullptr) {
        // Without a skeleton on the controller, the first skeleton met decides which bones are driven.
        BindBones(clip.GetSkeleton());
    }
    ClipBinding binding;
    binding.clip = &clip;
    if (r.skeleton != nullptr) {
        binding.bones = &clip.MappingOnto(*r.skeleton);
    }
    // Curve c of this clip finds its target at curveTargets[firstProperty + c]. If the first clip
    // has 3 curves, the second starts at 3 and its curve 1 sits at index 4.
    binding.firstProperty = r.curveTargets.size();
    for (const PropertyCurve& curve : clip.Properties()) {
        int index = -1;
        // Clips that animate the same property share one target, so their values are blended in
        // one sum instead of overwriting each other.
        for (size_t i = 0; i < r.properties.size() && index < 0; ++i) {
            const PropertyTarget& p = r.properties[i];
            if (p.path == curve.path && p.component == curve.component && p.property == curve.property) {
                index = static_cast<int>(i);
            }
        }
        if (index < 0) {
            PropertyTarget target{curve.path, curve.component, curve.property};
            Transform* at = curve.path.empty() ? &transform() : transform().Find(curve.path);
            if (at != nullptr) {
                target.object = &at->gameObject();
                if (curve.component == "Transform") {
                    target.transformChannel = TransformChannel(curve.property);
                } else {
                    target.access = AnimatedProperties::Find(curve.component, curve.property);
                    for (const auto& component : at->gameObject().Components()) {
                        if (curve.component == component->GetTypeName()) {
                            target.target = component.get();
                            break;
                        }
                    }
                }
            }
            if (!TargetAlive(target) || (target.transformChannel < 0 && target.access == nullptr)) {
                ReportOnce("%" + curve.path + "/" + curve.component,
                           "Animator on '" + gameObject().Path() + "': clip '" + clip.ResourcePath() +
                               "' animates '" + curve.component + "' at '" + curve.path +
                               "', which is not there");
            }
            // A target that was not found is stored too: it keeps the curve offsets aligned and
            // saves looking it up again. Reading and writing skip it.
            r.properties.push_back(std::move(target));
            index = static_cast<int>(r.properties.size() - 1);
        }
        r.curveTargets.push_back(index);
    }
    r.clipBindings.push_back(binding);
    return r.clipBindings.back();
}

void Animator::EvaluatePose() {
    BindClipsBeforeFirstPose();
    // Must come before the layers, because each p.value is the base that the first layer blends
    // from and then carries the result up to the next layer.
    ReadAnimatedProperties();
    for (size_t li = 0; li < _runtime->layers.size(); ++li) {
        BlendLayer(li);
    }
    WritePose();
}

void Animator::BindClipsBeforeFirstPose() {
    Runtime& r = *_runtime;
    if (r.skeleton != nullptr) {
        return;
    }
    // Bind the clips now, so that a skeleton they bring sizes the buffers before the blend.
    for (const LayerRuntime& l : r.layers) {
        for (const AnimationClip* clip : l.current.clips) {
            if (clip != nullptr) {
                BindingFor(*clip);
            }
        }
    }
}

void Animator::ReadAnimatedProperties() {
    for (PropertyTarget& p : _runtime->properties) {
        // A property that no layer covers this frame stays untouched and is not written back, so
        // values set by other code survive.
        p.touched = false;
        if (TargetAlive(p) && (p.transformChannel >= 0 || p.access)) {
            p.value = ReadProperty(p);
        }
    }
}

void Animator::BlendLayer(size_t li) {
    Runtime& r = *_runtime;
    LayerRuntime& l = r.layers[li];
    const float layerWeight = li == 0 ? 1.0f : l.weight;
    if (!l.started || layerWeight <= 0) {
        return;
    }
    std::fill(r.accumulated.begin(), r.accumulated.end(), Quat(0, 0, 0, 0));
    std::fill(r.covered.begin(), r.covered.end(), 0.0f);
    for (PropertyTarget& p : r.properties) {
        p.layerValue = p.layerCovered = 0;
    }
    // The share of the current state: 0.1 s into a 0.4 s blend gives 0.25, leaving 0.75 to the
    // previous one. A zero duration gives 1, so the previous state adds nothing.
    const float blend = l.inTransition && l.duration > 0 ? Clamp01(l.elapsed / l.duration) : 1.0f;
    AccumulateState(li, l.current, blend);
    if (l.inTransition) {
        AccumulateState(li, l.previous, 1 - blend);
    }

    // The mask of the base layer is ignored; it writes every bone.
    const bool masked = li > 0 && !l.mask.empty();
    for (size_t b = 0; b < r.pose.size(); ++b) {
        if (masked && !l.mask[b]) {
            continue;
        }
        const float covered = r.covered[b];
        if (li > 0 && covered <= 0) {
            continue; // an upper layer leaves the bones its clips do not animate to the layers below
        }
        // The base layer starts from the rest rotation each frame, so bones no clip drives return
        // to it. Upper layers start from the result below them.
        const Quat base = li == 0 ? r.rest[b] : r.pose[b];
        // Weight the clips leave open is filled with the base: covered 0.25 adds 0.75 of base. The
        // sum is then normalized, unless rotations cancelled out to almost zero length, where
        // dividing would fail and the base is used.
        Quat sum = r.accumulated[b] + base * std::max(0.0f, 1 - covered);
        const float length2 = glm::dot(sum, sum);
        const Quat blended = length2 > 1e-12f ? sum * (1.0f / std::sqrt(length2)) : base;
        r.pose[b] = layerWeight >= 1 ? blended : glm::slerp(base, blended, layerWeight);
    }
    for (PropertyTarget& p : r.properties) {
        if (p.layerCovered > 0) {
            // The open share is filled from the current value. With value 10 and a curve giving 20
            // at weight 0.25, this is 5 + 0.75 * 10 = 12.5; layer weight 0.5 then gives 11.25.
            const float layerValue = p.layerValue + std::max(0.0f, 1 - p.layerCovered) * p.value;
            p.value = Lerp(p.value, layerValue, layerWeight);
            p.touched = true;
        }
    }
}

// Adds one state's clips, by `weight`, to the layer's bone and property sums and (base layer) the root
// motion.
void Animator::AccumulateState(size_t li, const StateInstance& instance, float weight) {
    Runtime& r = *_runtime;
    const LayerRuntime& l = r.layers[li];
    const bool masked = li > 0 && !l.mask.empty();
    const AnimatorState& state = r.controller->Layers()[li].states[static_cast<size_t>(instance.state)];
    for (size_t m = 0; m < instance.clips.size(); ++m) {
        const float w = weight * instance.weights[m];
        const AnimationClip* clip = instance.clips[m];
        if (w <= 0 || clip == nullptr) {
            continue;
        }
        const ClipBinding& binding = BindingFor(*clip);
        // The unwrapped time is kept beside the sample time because RootDisplacement needs it to
        // count loops.
        const double unwrapped = MotionTime(*clip, state.motions[m], instance.time);
        const float time = SampleTime(*clip, unwrapped);
        const auto& tracks = clip->BoneTracks();
        for (size_t t = 0; t < tracks.size(); ++t) {
            // A negative index marks a track without a bone on this skeleton. A mirrored state
            // writes to the bone given by the mirrored table instead.
            const int b = binding.bones == nullptr ? -1
                          : instance.mirror        ? binding.bones->mirrored[t]
                                                   : binding.bones->bones[t];
            if (b < 0 || (masked && !l.mask[static_cast<size_t>(b)])) {
                continue;
            }
            Quat q = clip->SampleBone(tracks[t], time);
            if (instance.mirror) {
                // Reflection through the figure's left-right plane (x = 0).
                q = Quat(q.w, q.x, -q.y, -q.z);
            }
            const Quat& reference = li == 0 ? r.rest[static_cast<size_t>(b)] : r.pose[static_cast<size_t>(b)];
            // q and -q are the same rotation, but summing them with opposite signs would cancel.
            // Each sample is flipped to the side of the reference first.
            if (glm::dot(q, reference) < 0) {
                q = -q;
            }
            r.accumulated[static_cast<size_t>(b)] += q * w;
            r.covered[static_cast<size_t>(b)] += w;
        }
        const auto& curves = clip->Properties();
        for (size_t c = 0; c < curves.size(); ++c) {
            if (const int target = r.curveTargets[binding.firstProperty + c]; target >= 0) {
                PropertyTarget& p = r.properties[static_cast<size_t>(target)];
                // Property curves are neither masked nor mirrored, unlike the bone tracks.
                p.layerValue += w * curves[c].curve.Evaluate(time);
                p.layerCovered += w;
            }
        }
        if (li == 0 && _applyRootMotion && clip->HasRootMotion()) {
            // Covers the stretch from the previous state time to the present one, both turned into
            // clip time the same way, so successive frames join without gaps.
            Vec3 delta = RootDisplacement(*clip, MotionTime(*clip, state.motions[m], instance.previousTime),
                                          unwrapped);
            if (instance.mirror) {
                delta.x = -delta.x;
            }
            // Weighted like the bones, so a 0.25 / 0.75 blend moves by that mix of both
            // displacements.
            r.rootDelta += delta * w;
        }
    }
}

void Animator::WritePose() {
    Runtime& r = *_runtime;
    for (size_t b = 0; b < r.pose.size(); ++b) {
        if (GameObject* bone = r.bones[b].Get()) {
            bone->transform().SetLocalRotation(r.pose[b]);
        }
    }
    // Written after the bones, so a Euler curve on a bone's object has the last word on its axis.
    for (const PropertyTarget& p : r.properties) {
        if (p.touched && TargetAlive(p) && (p.transformChannel >= 0 || p.access)) {
            WriteProperty(p, p.value);
        }
    }
    if (r.rootDelta != Vec3(0)) {
        Transform& t = transform();
        // The local rotation turns the displacement into the parent's space. Adding it after the
        // properties keeps a position curve on this object from overwriting the root motion.
        t.SetLocalPosition(t.LocalPosition() + t.LocalRotation() * r.rootDelta);
    }
}

} // namespace engine
