#include "engine/graphics/particle_system.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Largest pool a content file may ask for; a typo of extra zeros must not eat the memory.
constexpr int MaxPoolSize = 4096;

} // namespace

void ParticleSystem::SetMaxParticles(int count) {
    _maxParticles = std::clamp(count, 1, MaxPoolSize);
    _aliveCount = std::min(_aliveCount, _maxParticles);
    _particles.resize(_maxParticles);
}

void ParticleSystem::EnsurePool() {
    if (static_cast<int>(_particles.size()) != _maxParticles) {
        SetMaxParticles(_maxParticles);
    }
}

void ParticleSystem::Awake() {
    EnsurePool();
    if (!_seeded) {
        // Each effect gets its own reproducible stream, so two lamps never flicker in step and the
        // game's own random sequence is never touched by visual effects.
        _random.Seed(0x5eed0000u + HandleIndex());
    }
}

void ParticleSystem::OnEnable() {
    if (_playOnAwake) {
        Play();
    }
}

// Switching an effect off and on restarts it where it now stands. Particles left from an earlier
// play (a burst emitted where the effect was made, at the origin) would otherwise wake with it and
// take the pool's places.
void ParticleSystem::OnDisable() {
    Clear();
}

void ParticleSystem::Play() {
    EnsurePool();
    _playing = true;
    _playTime = 0;
    _emitDebt = 0;
    Emit(_burstCount);
}

void ParticleSystem::Stop() {
    _playing = false;
}

void ParticleSystem::Clear() {
    _aliveCount = 0;
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    for (int i = 0; i < count && _aliveCount < _maxParticles; ++i) {
        Spawn();
    }
}

void ParticleSystem::Spawn() {
    const Transform& t = transform();
    const float ux = _random.Range(-1.0f, 1.0f);
    const float uy = _random.Range(-1.0f, 1.0f);
    const float uz = _random.Range(-1.0f, 1.0f);
    Vec3 randomUnit(ux, uy, uz);
    const float randomLength = glm::length(randomUnit);
    randomUnit = randomLength > 1e-4f ? randomUnit / randomLength : Vec3(0, 1, 0);
    Vec3 direction = glm::mix(t.Up(), randomUnit, Clamp01(_spread));
    const float directionLength = glm::length(direction);
    direction = directionLength > 1e-4f ? direction / directionLength : t.Up();

    Particle& p = _particles[_aliveCount++];
    p.position = t.Position() + randomUnit * (_radius * _random.Value());
    p.velocity = direction * _random.Range(_speed.x, _speed.y);
    p.age = 0;
    p.lifetime = std::max(_random.Range(_lifetime.x, _lifetime.y), 0.01f);
    p.startSize = std::max(_random.Range(_size.x, _size.y), 0.0f);
}

void ParticleSystem::Simulate(float deltaTime) {
    if (deltaTime <= 0) {
        return;
    }
    const float keep = std::max(1 - _damping * deltaTime, 0.0f);
    for (int i = 0; i < _aliveCount;) {
        Particle& p = _particles[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // Swap-remove keeps the live particles packed at the front of the pool.
            p = _particles[--_aliveCount];
            continue;
        }
        p.velocity.y += _gravity * deltaTime;
        p.velocity *= keep;
        p.position += p.velocity * deltaTime;
        ++i;
    }
    if (!_playing) {
        return;
    }
    _playTime += deltaTime;
    if (_rate > 0) {
        _emitDebt += _rate * deltaTime;
        const int count = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(count);
        Emit(count);
    }
    if (!_loop && _playTime >= _duration) {
        _playing = false;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

Color ParticleSystem::ColorAt(float t) const {
    return Color::Lerp(_startColor, _endColor, Clamp01(t));
}

float ParticleSystem::SizeAt(const Particle& particle) const {
    const float t = Clamp01(particle.age / particle.lifetime);
    return particle.startSize * Lerp(1, _endSize, t);
}

void ParticleSystem::Fields(FieldVisitor& visitor) {
    visitor.Field("maxParticles", _maxParticles);
    visitor.Field("duration", _duration);
    visitor.Field("loop", _loop);
    visitor.Field("playOnAwake", _playOnAwake);
    visitor.Field("burstCount", _burstCount);
    visitor.Field("rate", _rate);
    visitor.Field("lifetime", _lifetime);
    visitor.Field("speed", _speed);
    visitor.Field("size", _size);
    visitor.Field("endSize", _endSize);
    visitor.Field("startColor", _startColor);
    visitor.Field("endColor", _endColor);
    visitor.Field("gravity", _gravity);
    visitor.Field("spread", _spread);
    visitor.Field("radius", _radius);
    visitor.Field("damping", _damping);
    visitor.Field("material", _material);
    if (visitor.IsReading()) {
        _maxParticles = std::clamp(_maxParticles, 1, MaxPoolSize);
        _burstCount = std::max(_burstCount, 0);
        _rate = std::max(_rate, 0.0f);
    }
}

} // namespace engine

namespace engine {

void ParticleSystem::Submit(SceneSink& sink) const {
    const BlendMode blend = _material.Blend() == BlendMode::Opaque ? BlendMode::Additive : _material.Blend();
    for (int i = 0; i < _aliveCount; ++i) {
        const Particle& p = _particles[i];
        sink.AddBillboard(
            BillboardDraw{p.position, SizeAt(p), ColorAt(p.age / p.lifetime), BillboardShape::Glow, blend});
    }
}

} // namespace engine
