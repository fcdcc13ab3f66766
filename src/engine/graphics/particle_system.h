#pragma once

#include "engine/core/random.h"
#include "engine/graphics/material.h"
#include "engine/graphics/scene_drawable.h"

#include <vector>

namespace engine {

// One live billboard particle, in world space.
struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
};

// Billboard particles for hit sparks, dust and glows: bursts or a steady rate, each particle with a
// random lifetime, speed and size and a colour and size that follow its life. The pool is sized
// once (maxParticles) so that effects never allocate during play; extra particles are dropped.
class ParticleSystem : public SceneDrawable {
    KA_COMPONENT(ParticleSystem)
public:
    // Starts emitting (a burst at once, then the rate) for `duration` seconds, or forever when looping.
    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear();
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);
    bool IsPlaying() const { return _playing; }
    // Playing or with particles still alive.
    bool IsAlive() const { return _playing || _aliveCount > 0; }
    int AliveCount() const { return _aliveCount; }
    const Particle& ParticleAt(int index) const { return _particles[index]; }

    // Colour and size at a particle's life fraction t in [0, 1].
    Color ColorAt(float t) const;
    float SizeAt(const Particle& particle) const;

    // Advances by `deltaTime` seconds (Update does this with scaled time; tests call it directly).
    void Simulate(float deltaTime);

    int MaxParticles() const { return _maxParticles; }
    void SetMaxParticles(int count);
    void SetBurstCount(int count) { _burstCount = count; }
    void SetRate(float perSecond) { _rate = perSecond; }
    void SetLifetime(const Vec2& range) { _lifetime = range; }
    void SetSpeed(const Vec2& range) { _speed = range; }
    void SetSize(const Vec2& range) { _size = range; }
    void SetColors(const Color& start, const Color& end) { _startColor = start, _endColor = end; }
    void SetGravity(float gravity) { _gravity = gravity; }
    void SetLooping(bool looping) { _loop = looping; }
    void SetDuration(float seconds) { _duration = seconds; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    void SetSeed(uint64_t seed) {
        _random.Seed(seed);
        _seeded = true;
    }

    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Content: "maxParticles", "duration", "loop", "playOnAwake", "burstCount", "rate", "lifetime",
    // "speed", "size", "endSize" (multiplier at the end of life), "startColor", "endColor",
    // "gravity", "spread" (0 = straight up along the object's +y, 1 = every direction),
    // "radius" (spawn sphere), "damping", "material".
    void Fields(FieldVisitor& visitor) override;
    void Submit(SceneSink& sink) const override;

private:
    void Spawn();
    void EnsurePool();

    int _maxParticles = 64;
    float _duration = 1;
    bool _loop = false;
    bool _playOnAwake = true;
    int _burstCount = 16;
    float _rate = 0;
    Vec2 _lifetime{0.3f, 0.6f};
    Vec2 _speed{2, 5};
    Vec2 _size{0.05f, 0.15f};
    float _endSize = 0.2f;
    Color _startColor{1, 0.9f, 0.5f, 1};
    Color _endColor{1, 0.3f, 0.1f, 0};
    float _gravity = -9.81f;
    float _spread = 1;
    float _radius = 0;
    float _damping = 0;
    Material _material;

    std::vector<Particle> _particles; // [0, _aliveCount) are alive
    int _aliveCount = 0;
    bool _playing = false;
    float _playTime = 0;
    float _emitDebt = 0;
    Random _random{0x5eed};
    bool _seeded = false;
};

} // namespace engine
